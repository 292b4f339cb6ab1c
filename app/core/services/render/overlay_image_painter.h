#pragma once

#include "core/services/render/overlay_caption_plan.h"
#include "core/utils/caption_painter.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace quillet {

// Paints one transparent overlay image of a fixed size, with or without a caption, and encodes
// it as PNG. Holds no mutable state, so one painter serves many pool threads at once.
class OverlayImagePainter
{
public:
    OverlayImagePainter(CaptionStyle style, QSize frameSize, QString encodeFailureMessage);

    QSize frameSize() const { return m_frameSize; }

    // The frame as an image; an absent caption or an empty text gives a transparent image.
    QImage paint(const std::optional<OverlayCaptionPlan::FrameCaption> &caption) const;
    // The frame as PNG bytes with its alpha channel; throws RenderingException when the encoder
    // yields nothing.
    QByteArray renderFrame(const std::optional<OverlayCaptionPlan::FrameCaption> &caption) const;

    // PNG tuned for overlay frames: they are read once by FFmpeg and then deleted.
    static QByteArray encodePng(const QImage &image);

private:
    CaptionPainter m_painter;
    QSize m_frameSize;
    QString m_encodeFailureMessage;
};

} // namespace quillet
