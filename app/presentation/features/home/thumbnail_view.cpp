#include "presentation/features/home/thumbnail_view.h"

#include "presentation/shared/network_image_cache.h"
#include "presentation/theme/app_theme.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <QBuffer>

namespace quillet {
namespace {

// The picture formats a thumbnail may come in, told by their first bytes. The reader is never
// left to guess: probing arbitrary bytes with every image plug-in is neither quick nor safe.
QByteArray pictureFormat(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith("BM"))
        return "bmp";
    return {};
}

// Decodes at no more than the size it is shown at: a thumbnail is a whole video frame.
QImage readPicture(QIODevice &device, const QSize &bound)
{
    const QByteArray format = pictureFormat(device.peek(16));
    if (format.isEmpty())
        return {};
    QImageReader reader(&device, format);
    reader.setDecideFormatFromContent(false);
    const QSize full = reader.size();
    if (full.isValid() && bound.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

void paintPlaceholder(QPainter &painter, const QRectF &area)
{
    painter.fillRect(area, AppTheme::color(AppTheme::Color::RowHover));
    static QSvgRenderer icon(QStringLiteral(":/assets/svgs/video.svg"));
    if (!icon.isValid())
        return;
    const double side = std::min({32.0, area.width() / 3, area.height() / 3});
    painter.save();
    painter.setOpacity(0.3);
    icon.render(&painter, QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    painter.restore();
}

} // namespace

QByteArray ThumbnailImages::bytes(const QString &base64)
{
    const auto found = m_bytes.constFind(base64);
    if (found != m_bytes.constEnd())
        return *found;
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray bytes = decoded ? *decoded : QByteArray();
    m_bytes.insert(base64, bytes);
    return bytes;
}

QImage ThumbnailImages::image(const QString &key, const QSize &bound) const
{
    // A little smaller still looks sharp; a card that grew a lot asks for a new decode.
    const Kept *kept = m_images.object(key);
    if (!kept || kept->bound.width() < bound.width() * 0.8 || kept->bound.height() < bound.height() * 0.8)
        return {};
    return kept->image;
}

void ThumbnailImages::keepImage(const QString &key, const QImage &image, const QSize &bound)
{
    m_images.insert(key, new Kept{image, bound}, int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
}

ThumbnailView::ThumbnailView(std::shared_ptr<ThumbnailImages> images, QWidget *parent)
    : QWidget(parent), m_images(std::move(images))
{
    m_started = true; // nothing to show until a source is set
}

void ThumbnailView::setSource(const QString &source, std::optional<double> aspectRatio)
{
    if (aspectRatio != m_aspectRatio) {
        m_aspectRatio = aspectRatio;
        m_rendered.invalidate();
        update();
    }
    if (source == m_source && m_generation > 0)
        return;
    ++m_generation;
    m_source = source;
    m_kind = ProjectFormatting::classifyThumbnail(source);
    m_state = State::Pending;
    m_started = false;
    m_picture = QImage();
    m_rendered.invalidate();
    update();
}

QRectF ThumbnailView::pictureRect(const QRectF &area, const QSize &picture, std::optional<double> aspectRatio)
{
    QRectF box = area;
    if (aspectRatio && *aspectRatio > 0) {
        QSizeF sized(area.height() * *aspectRatio, area.height());
        if (sized.width() > area.width())
            sized = QSizeF(area.width(), area.width() / *aspectRatio);
        box = QRectF(area.center() - QPointF(sized.width() / 2, sized.height() / 2), sized);
    }
    if (picture.isEmpty())
        return box;
    const QSizeF fitted = QSizeF(picture).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ThumbnailView::start()
{
    m_started = true;
    m_decodedFor = size() * devicePixelRatioF();
    switch (m_kind) {
    case ProjectFormatting::ThumbnailKind::Network:
        NetworkImageCache::instance().fetch(m_source, this, [this, generation = m_generation](const QImage &image) {
            if (generation != m_generation)
                return;
            if (image.isNull())
                showPlaceholder();
            else
                showPicture(image);
        });
        break;
    case ProjectFormatting::ThumbnailKind::File:
        decode({}, ProjectFormatting::thumbnailFilePath(m_source));
        break;
    case ProjectFormatting::ThumbnailKind::Base64: {
        const QImage kept = m_images ? m_images->image(m_source, m_decodedFor) : QImage();
        if (!kept.isNull()) {
            showPicture(kept);
            break;
        }
        const QByteArray bytes = m_images ? m_images->bytes(m_source)
                                          : QByteArray::fromBase64(m_source.toLatin1());
        if (bytes.isEmpty())
            showPlaceholder();
        else
            decode(bytes, {});
        break;
    }
    }
}

void ThumbnailView::decode(const QByteArray &bytes, const QString &filePath)
{
    const QSize bound = m_decodedFor;
    auto *watcher = new QFutureWatcher<QImage>(this);
    const bool keep = m_kind == ProjectFormatting::ThumbnailKind::Base64 && m_images;
    connect(watcher, &QFutureWatcher<QImage>::finished, this,
            [this, watcher, keep, bound, source = m_source, generation = m_generation] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (keep && !image.isNull())
            m_images->keepImage(source, image, bound);
        if (generation != m_generation)
            return;
        if (image.isNull()) {
            showPlaceholder();
            return;
        }
        showPicture(image);
    });
    watcher->setFuture(QtConcurrent::run([bytes, filePath, bound]() -> QImage {
        if (!filePath.isEmpty()) {
            if (!QFileInfo(filePath).isFile())
                return {};
            QFile file(filePath);
            if (!file.open(QIODevice::ReadOnly))
                return {};
            return readPicture(file, bound);
        }
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return readPicture(buffer, bound);
    }));
}

void ThumbnailView::showPicture(const QImage &image)
{
    m_picture = image;
    m_state = State::Picture;
    m_rendered.invalidate();
    update();
    emit stateChanged(m_state);
}

void ThumbnailView::showPlaceholder()
{
    m_picture = QImage();
    m_state = State::Placeholder;
    m_rendered.invalidate();
    update();
    emit stateChanged(m_state);
}

void ThumbnailView::startLoading()
{
    if (!m_started && !size().isEmpty())
        start();
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    if (!m_started)
        start();
    QPainter painter(this);
    // While the picture is on its way there is only black to draw: no memory is set aside for
    // it, which a screenful of cards appearing at once would pay for in one paint.
    if (m_state == State::Pending)
        render(painter);
    else
        m_rendered.paint(painter, {0, 0}, size(), devicePixelRatioF(), [this](QPainter &picture) { render(picture); });
}

void ThumbnailView::resizeEvent(QResizeEvent *)
{
    m_rendered.invalidate();
}

void ThumbnailView::render(QPainter &painter) const
{
    // Drawn once per picture and size: scaling the picture and clipping the corners on every
    // paint would cost each scroll step a little for every card in view.
    const QRectF area = rect();
    if (m_topCornerRadius > 0) {
        const double r = m_topCornerRadius;
        QPainterPath clip;
        clip.moveTo(area.bottomLeft());
        clip.lineTo(area.left(), area.top() + r);
        clip.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
        clip.lineTo(area.right() - r, area.top());
        clip.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
        clip.lineTo(area.bottomRight());
        clip.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
    }
    painter.fillRect(area, AppTheme::color(AppTheme::Color::Backdrop));
    if (m_state == State::Placeholder) {
        paintPlaceholder(painter, pictureRect(area, {}, m_aspectRatio));
    } else if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(area, m_picture.size(), m_aspectRatio), m_picture);
    }
}

} // namespace quillet
