#pragma once

#include <QString>

namespace quillet {

// How a render lays out its session folder: one new folder per render in the documents folder,
// the frame sequence in a subfolder and the composed video beside it.
class RenderSession
{
public:
    static constexpr char kFolderPrefix[] = "overlay_session_";
    static constexpr char kFramesFolderName[] = "frames";
    static constexpr char kOutputName[] = "output_overlay.mp4";

    static QString framesFolder(const QString &session);
    static QString outputPath(const QString &session);
};

} // namespace quillet
