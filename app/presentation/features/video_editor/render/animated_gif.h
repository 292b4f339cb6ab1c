#pragma once

#include <QLabel>

class QMovie;

namespace quillet {

// The render animation, 120 x 120 with its aspect kept. Every view shows the one animation of
// the process, so it never restarts when the overlay's content changes.
class AnimatedGif : public QLabel
{
    Q_OBJECT
public:
    explicit AnimatedGif(QWidget *parent = nullptr);

    static constexpr int kSize = 120;
    static constexpr char kAsset[] = ":/assets/gifs/run.gif";

    // The process-wide animation, created on first use.
    static QMovie *sharedMovie();
};

} // namespace quillet
