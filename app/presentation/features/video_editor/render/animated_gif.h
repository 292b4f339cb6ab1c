#pragma once

#include "presentation/shared/shared_movie_picture.h"

namespace quillet {

// The render animation, 120 x 120 with its aspect kept. Every view shows the one animation of
// the process, so it never restarts when the overlay's content changes, and it rests while no
// view of it is visible.
class AnimatedGif : public SharedMoviePicture
{
    Q_OBJECT
public:
    explicit AnimatedGif(QWidget *parent = nullptr);

    static constexpr int kSize = 120;
    static constexpr char kAsset[] = ":/assets/gifs/run.gif";
};

} // namespace quillet
