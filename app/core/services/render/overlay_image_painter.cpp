/*
 * Paints one caption with CaptionPainter, wrapping its text, onto a transparent image of the fixed
 * frame size, then encodes it as PNG. An empty encoder result throws RenderingException with the
 * message given at construction.
 */
#include "core/services/render/overlay_image_painter.h"

#include "core/errors/app_exception.h"

#include "core/services/render/fast_png_encoder.h"

#include <QPainter>

namespace quillet {

OverlayImagePainter::OverlayImagePainter(CaptionStyle style, QSize frameSize, QString encodeFailureMessage)
    : m_painter(std::move(style), CaptionWidthRule::WrapText), m_frameSize(frameSize),
      m_encodeFailureMessage(std::move(encodeFailureMessage))
{
}

QImage OverlayImagePainter::paint(const std::optional<OverlayCaptionPlan::FrameCaption> &caption) const
{
    // The transparent fill keeps everything outside the caption see-through when FFmpeg lays the
    // frame over the video.
    QImage image(m_frameSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (caption && !caption->text.isEmpty()) {
        QPainter painter(&image);
        m_painter.paint(painter, QSizeF(m_frameSize),
                        CaptionContent{caption->text, caption->words, caption->activeWordIndex});
    }
    return image;
}

QByteArray OverlayImagePainter::encodePng(const QImage &image)
{
    return FastPngEncoder::encode(image);
}

QByteArray OverlayImagePainter::renderFrame(const std::optional<OverlayCaptionPlan::FrameCaption> &caption) const
{
    QByteArray bytes = encodePng(paint(caption));
    if (bytes.isEmpty())
        throw RenderingException(m_encodeFailureMessage);
    return bytes;
}

} // namespace quillet
