#include "presentation/features/video_editor/caption_pictures.h"

#include <QPainter>

namespace quillet {

namespace {

constexpr int kMemoryKilobytes = 24 * 1024;

// The smallest rectangle holding every pixel that is not fully transparent.
QRect drawnBounds(const QImage &image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (line[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

CaptionPictures::CaptionPictures(QObject *parent) : QObject(parent), m_pictures(kMemoryKilobytes)
{
    // One picture per turn of the event loop, so frames and input are never held up for long.
    m_aheadTimer.setInterval(0);
    connect(&m_aheadTimer, &QTimer::timeout, this, &CaptionPictures::makeNextAhead);
}

void CaptionPictures::setCanvas(const CaptionStyle &style, const QSize &size, qreal devicePixelRatio,
                                quint64 generation)
{
    const Canvas canvas{style, size, devicePixelRatio, generation};
    if (canvas == m_canvas)
        return;
    m_canvas = canvas;
    m_pictures.clear();
    m_ahead.clear();
    m_aheadTimer.stop();
}

CaptionPictures::Picture CaptionPictures::picture(const Key &key, const CaptionContent &content)
{
    if (const Picture *made = m_pictures.object(key))
        return *made;
    const Picture made = draw(m_canvas, content);
    ++m_layoutCount;
    keep(key, made);
    return made;
}

void CaptionPictures::keep(const Key &key, const Picture &picture)
{
    m_pictures.insert(key, new Picture(picture), int(picture.image.sizeInBytes() / 1024) + 1);
}

void CaptionPictures::prepare(const QList<Request> &requests)
{
    m_ahead.clear();
    for (const Request &request : requests) {
        if (!m_pictures.contains(request.key))
            m_ahead.append(request);
    }
    if (m_ahead.isEmpty())
        m_aheadTimer.stop();
    else if (!m_aheadTimer.isActive())
        m_aheadTimer.start();
}

void CaptionPictures::makeNextAhead()
{
    while (!m_ahead.isEmpty()) {
        const Request request = m_ahead.takeFirst();
        if (!m_pictures.contains(request.key)) {
            keep(request.key, draw(m_canvas, request.content));
            break;
        }
    }
    if (m_ahead.isEmpty())
        m_aheadTimer.stop();
}

CaptionPictures::Picture CaptionPictures::draw(const Canvas &canvas, const CaptionContent &content)
{
    if (canvas.size.isEmpty())
        return {};
    const CaptionPainter captionPainter(canvas.style, CaptionWidthRule::LimitBox);
    const std::optional<QRectF> area = captionPainter.paintedArea(QSizeF(canvas.size), content);
    if (!area)
        return {};
    // Drawn on the part of the overlay the caption can reach, not on all of it: a picture the
    // size of the overlay costs more to clear and search than the caption does to draw. The part
    // starts on a whole pixel of the device, so the caption lands on the pixels it would on the
    // whole overlay.
    const qreal ratio = canvas.devicePixelRatio;
    const QRect part = QRectF(area->topLeft() * ratio, area->size() * ratio).toAlignedRect()
                       & QRect(QPoint(0, 0), canvas.size * ratio);
    if (part.isEmpty())
        return {};
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(-QPointF(part.topLeft()) / ratio);
        captionPainter.paint(painter, QSizeF(canvas.size), content);
    }
    // Kept cropped: it is copied onto every video frame.
    const QRect drawn = drawnBounds(image);
    if (drawn.isEmpty())
        return {};
    QImage cropped = image.copy(drawn);
    cropped.setDevicePixelRatio(ratio);
    return {std::move(cropped), QPointF(part.topLeft() + drawn.topLeft()) / ratio};
}

} // namespace quillet
