/*
 * Builds the render animation view by passing its resource path and size to the shared movie
 * picture.
 */
#include "presentation/features/video_editor/render/animated_gif.h"

namespace quillet {

AnimatedGif::AnimatedGif(QWidget *parent) : SharedMoviePicture(QString::fromLatin1(kAsset), kSize, parent)
{
    // Gives the widget an object name so code can look it up with findChild.
    setObjectName(QStringLiteral("renderAnimation"));
}

} // namespace quillet
