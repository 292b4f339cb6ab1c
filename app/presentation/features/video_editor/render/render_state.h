#pragma once

#include <QString>

#include <optional>

namespace quillet {

// What the rendering overlay shows of a render: its stage flags, progress and outcome.
struct RenderState
{
    bool isRendering = false;
    bool isDownloadingVideo = false;
    bool isCompositing = false;
    bool isSaving = false;
    double downloadProgress = 0.0;
    double compositeProgress = 0.0;
    double pendingCompositeProgress = 0.0; // the latest fraction, shown at the next repaint
    int lastLoggedProgressPercent = -1;
    std::optional<QString> renderError;
    std::optional<QString> renderSuccessMessage;
};

} // namespace quillet
