#include "presentation/features/video_editor/render/animated_gif.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMovie>

namespace quillet {

AnimatedGif::AnimatedGif(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("renderAnimation"));
    setFixedSize(kSize, kSize);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setMovie(sharedMovie());
}

QMovie *AnimatedGif::sharedMovie()
{
    static QMovie *movie = [] {
        auto *m = new QMovie(QString::fromLatin1(kAsset), QByteArray(), QCoreApplication::instance());
        QSize size = QImageReader(QString::fromLatin1(kAsset)).size();
        if (size.isValid())
            m->setScaledSize(size.scaled(kSize, kSize, Qt::KeepAspectRatio));
        m->start();
        return m;
    }();
    return movie;
}

} // namespace quillet
