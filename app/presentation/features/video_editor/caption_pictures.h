#pragma once

#include "core/utils/caption_painter.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QTimer>

namespace quillet {

// Caption pictures for the preview overlay. Each caption, with its highlighted word, is laid
// out once for the overlay's style and size and afterwards only copied. While the video plays
// the captions just ahead are laid out in the gaps between frames, one per turn of the event
// loop, so that showing the next one is a copy as well: with short captions or word
// highlighting a new picture is due almost every frame.
class CaptionPictures : public QObject
{
    Q_OBJECT
public:
    struct Key
    {
        int index = -1;
        int word = -1; // -1: no word highlighted
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.index, key.word); }
    };
    struct Picture
    {
        QImage image;   // cropped to what was drawn; null when nothing was
        QPointF offset; // where the image's top-left corner lies in the overlay
    };
    struct Request
    {
        Key key;
        CaptionContent content;
    };

    explicit CaptionPictures(QObject *parent = nullptr);

    // What every picture depends on besides its caption. A change drops the pictures made so
    // far and those still wished for.
    void setCanvas(const CaptionStyle &style, const QSize &size, qreal devicePixelRatio, quint64 generation);
    // The picture for key, laid out now unless it was made before.
    Picture picture(const Key &key, const CaptionContent &content);
    bool contains(const Key &key) const { return m_pictures.contains(key); }
    // Lays these out ahead, in order, unless they are made already. Replaces the earlier wish.
    void prepare(const QList<Request> &requests);
    // Pictures laid out by picture() because they were not made ahead.
    int layoutCount() const { return m_layoutCount; }

private:
    struct Canvas
    {
        // Until the first setCanvas call: a style the editor never starts with.
        CaptionStyle style{.fontFamily = QString(),
                           .fontSize = 48.0,
                           .textColor = 0xFFFFFFFF,
                           .backgroundColor = 0xFF000000,
                           .activeWordColor = std::nullopt,
                           .verticalPosition = 0.5};
        QSize size;
        qreal devicePixelRatio = 1.0;
        quint64 generation = 0;
        friend bool operator==(const Canvas &, const Canvas &) = default;
    };

    static Picture draw(const Canvas &canvas, const CaptionContent &content);
    void makeNextAhead();
    void keep(const Key &key, const Picture &picture);

    Canvas m_canvas;
    QCache<Key, Picture> m_pictures; // cost: kilobytes
    QList<Request> m_ahead;          // still to be made, soonest first
    QTimer m_aheadTimer;
    int m_layoutCount = 0;
};

} // namespace quillet
