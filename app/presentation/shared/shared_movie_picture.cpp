/*
 * Shares one QMovie per file across all pictures, through a process-wide table that also counts
 * each file's shown pictures. Showing, hiding and destruction move that count through setShown.
 * setShown pauses the movie at zero and otherwise resumes or starts it.
 */
#include "presentation/shared/shared_movie_picture.h"

#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QPointer>

namespace quillet {
namespace {

struct SharedMovie
{
    QPointer<QMovie> movie;
    int shownPictures = 0;
};

QHash<QString, SharedMovie> &sharedMovies()
{
    static QHash<QString, SharedMovie> movies;
    return movies;
}

} // namespace

SharedMoviePicture::SharedMoviePicture(const QString &file, int box, QWidget *parent) : QLabel(parent), m_file(file)
{
    setFixedSize(box, box);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setMovie(sharedMovie(file, box));
}

SharedMoviePicture::~SharedMoviePicture()
{
    setShown(false);
}

QMovie *SharedMoviePicture::sharedMovie(const QString &file, int box)
{
    SharedMovie &shared = sharedMovies()[file];
    if (!shared.movie) {
        // Parented to the application object so it outlives every picture; the QPointer turns null
        // once it is deleted.
        shared.movie = new QMovie(file, QByteArray(), QCoreApplication::instance());
        // Read from the file: when the reader cannot tell the size, the movie keeps its own size.
        const QSize size = QImageReader(file).size();
        if (size.isValid())
            shared.movie->setScaledSize(size.scaled(box, box, Qt::KeepAspectRatio));
    }
    return shared.movie;
}

void SharedMoviePicture::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    setShown(true);
}

void SharedMoviePicture::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    setShown(false);
}

void SharedMoviePicture::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    SharedMovie &shared = sharedMovies()[m_file];
    shared.shownPictures += shown ? 1 : -1;
    QMovie *movie = shared.movie;
    if (!movie)
        return; // the application is going away
    // Example: with two pictures shown, hiding one leaves 1 and the movie runs on; hiding the
    // other gives 0 and it pauses.
    if (shared.shownPictures == 0)
        movie->setPaused(true);
    else if (movie->state() == QMovie::Paused)
        movie->setPaused(false);
    else if (movie->state() == QMovie::NotRunning)
        movie->start();
}

} // namespace quillet
