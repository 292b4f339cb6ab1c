/*
 * Builds the two pages the projects screen pushes: the processing page from the texts and video
 * path, and the editor page from its arguments.
 */
#include "presentation/features/home/home_routes.h"

#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_processing/video_processing_page.h"

namespace quillet {

QWidget *makeVideoProcessingPage(const AppLocalizations &texts, const QString &videoPath)
{
    return new VideoProcessingPage(texts, videoPath);
}

QWidget *makeVideoEditorPage(const VideoEditorArguments &arguments)
{
    // The three argument fields are copied one by one into the editor's inputs.
    VideoEditorInputs inputs;
    inputs.thumbnail = arguments.thumbnail;
    inputs.videoUrl = arguments.videoUrl;
    inputs.trackingKey = arguments.trackingKey;
    return new VideoEditorPage(inputs);
}

} // namespace quillet
