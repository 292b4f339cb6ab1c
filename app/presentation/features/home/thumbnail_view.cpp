/*
 * Shows a project's thumbnail from a network address, a file or Base64 text, decoding it off the
 * UI thread at no more than the view's pixel size. setSource only records the source and bumps a
 * generation counter; the work begins on the first paint or on startLoading, and any result with a
 * stale generation is dropped. Base64 pictures are kept in the shared ThumbnailImages cache, keyed
 * by their text. A decode also draws the finished look on the worker, so the first paint can copy
 * it as is. Later paints go through m_rendered, which a change of picture, aspect ratio or size
 * invalidates.
 */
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
    // peek leaves the bytes in the device, so the reader still starts at the first one; an unknown
    // format gives a null image.
    const QByteArray format = pictureFormat(device.peek(16));
    if (format.isEmpty())
        return {};
    QImageReader reader(&device, format);
    reader.setDecideFormatFromContent(false);
    const QSize full = reader.size();
    // Example: a 1920x1080 frame with a 400x300 bound decodes at 400x225; a picture already inside
    // the bound keeps its size.
    if (full.isValid() && bound.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

// The picture of a thumbnail's source: a file, or the bytes of a Base64 text.
QImage readSource(const QString &base64, const QString &filePath, const QSize &bound)
{
    // A file path takes precedence; the Base64 text is used only when the path is empty.
    if (!filePath.isEmpty()) {
        if (!QFileInfo(filePath).isFile())
            return {};
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return readPicture(file, bound);
    }
    // Malformed text aborts the decode, and empty bytes give a null image, which the view shows as
    // a placeholder.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, bound);
}

void paintPlaceholder(QPainter &painter, const QRectF &area)
{
    painter.fillRect(area, AppTheme::color(AppTheme::Color::RowHover));
    // Loaded once for all views; when the resource cannot be read, only the fill is painted.
    static QSvgRenderer icon(QStringLiteral(":/assets/svgs/video.svg"));
    if (!icon.isValid())
        return;
    // Example: a 300x168 area gives min(32, 100, 56) = 32, so the icon is at most 32 pixels and at
    // most a third of the smaller side.
    const double side = std::min({32.0, area.width() / 3, area.height() / 3});
    painter.save();
    painter.setOpacity(0.3);
    icon.render(&painter, QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    painter.restore();
}

} // namespace

QImage ThumbnailImages::image(const QString &key, const QSize &bound) const
{
    // A little smaller still looks sharp; a card that grew a lot asks for a new decode.
    const Kept *kept = m_images.object(key);
    // Example: kept for 400x300, a request for 480x360 is served (400 is not below 384), but one
    // for 520x390 is not (400 < 416).
    if (!kept || kept->bound.width() < bound.width() * 0.8 || kept->bound.height() < bound.height() * 0.8)
        return {};
    return kept->image;
}

void ThumbnailImages::keepImage(const QString &key, const QImage &image, const QSize &bound)
{
    // The cost is the image's size in KiB, at least 1, so even a tiny image counts.
    m_images.insert(key, new Kept{image, bound}, int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
}

ThumbnailView::ThumbnailView(std::shared_ptr<ThumbnailImages> images, QWidget *parent)
    : QWidget(parent), m_images(std::move(images))
{
    m_started = true; // nothing to show until a source is set
}

void ThumbnailView::setSource(const QString &source, std::optional<double> aspectRatio)
{
    // A new aspect ratio changes where the picture is placed, so what was drawn is dropped even
    // when the source stays the same.
    if (aspectRatio != m_aspectRatio) {
        m_aspectRatio = aspectRatio;
        forgetDrawing();
        update();
    }
    if (source == m_source && m_generation > 0)
        return;
    // Bumping the generation makes any fetch or decode still running for the old source ignore its
    // result.
    ++m_generation;
    m_source = source;
    m_kind = ProjectFormatting::classifyThumbnail(source);
    m_state = State::Pending;
    m_started = false;
    m_picture = QImage();
    forgetDrawing();
    update();
}

QRectF ThumbnailView::pictureRect(const QRectF &area, const QSize &picture, std::optional<double> aspectRatio)
{
    QRectF box = area;
    // Example: a 300x200 area with ratio 16/9 would be 355.6 wide, so the box becomes 300x168.75;
    // a 640x480 picture then fits as 225x168.75, centred in that box.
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
    // The bound is in device pixels: for example, 200x150 at a ratio of 2 gives 400x300.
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
        // A cached picture decoded for a large enough bound is shown at once; it is then drawn on
        // the UI thread at the next paint.
        const QImage kept = m_images ? m_images->image(m_source, m_decodedFor) : QImage();
        if (!kept.isNull())
            showPicture(kept);
        else
            decode(m_source, {});
        break;
    }
    }
}

ThumbnailView::Look ThumbnailView::look() const
{
    // Everything the drawing depends on; a drawing made for one Look is reused only while the
    // view's Look is still equal.
    return {size() * devicePixelRatioF(), devicePixelRatioF(), m_aspectRatio, m_topCornerRadius};
}

void ThumbnailView::decode(const QString &base64, const QString &filePath)
{
    struct Decoded
    {
        QImage picture;
        QImage drawn;
    };
    // Copied before the work starts, so the worker never reads the view's members.
    const QSize bound = m_decodedFor;
    const Look look = this->look();
    auto *watcher = new QFutureWatcher<Decoded>(this);
    const bool keep = m_kind == ProjectFormatting::ThumbnailKind::Base64 && m_images;
    connect(watcher, &QFutureWatcher<Decoded>::finished, this,
            [this, watcher, keep, bound, look, source = m_source, generation = m_generation] {
        // The watcher is a child of the view, and the connection uses the view as its context, so
        // both go away if the view is destroyed first.
        watcher->deleteLater();
        const Decoded decoded = watcher->result();
        // Cached before the generation check: a picture decoded for a source the view has since
        // left still serves the next request for it.
        if (keep && !decoded.picture.isNull())
            m_images->keepImage(source, decoded.picture, bound);
        if (generation != m_generation)
            return;
        if (decoded.picture.isNull()) {
            showPlaceholder();
            return;
        }
        // Drawn for the look the view had when the work began; a view that changed since draws
        // the picture itself.
        showPicture(decoded.picture, look == this->look() ? decoded.drawn : QImage());
    });
    watcher->setFuture(QtConcurrent::run([base64, filePath, bound, look]() -> Decoded {
        Decoded decoded;
        decoded.picture = readSource(base64, filePath, bound);
        // A view with no size yet gets only the picture, which is drawn on the UI thread later.
        if (decoded.picture.isNull() || look.pixels.isEmpty())
            return decoded;
        // Premultiplied ARGB with the view's pixel ratio, so the logical area given to render is
        // the pixel size divided by the ratio: for example, 400x300 at ratio 2 gives 200x150.
        decoded.drawn = QImage(look.pixels, QImage::Format_ARGB32_Premultiplied);
        decoded.drawn.setDevicePixelRatio(look.ratio);
        decoded.drawn.fill(Qt::transparent);
        QPainter painter(&decoded.drawn);
        render(painter, QRectF(QPointF(0, 0), QSizeF(look.pixels) / look.ratio), look, State::Picture, decoded.picture);
        return decoded;
    }));
}

void ThumbnailView::showPicture(const QImage &image, const QImage &drawn)
{
    m_picture = image;
    m_state = State::Picture;
    forgetDrawing();
    // A drawing is kept only with the look it was made for; paintEvent checks that look before
    // using it.
    if (!drawn.isNull()) {
        m_drawn = drawn;
        m_drawnLook = look();
    }
    update();
    emit stateChanged(m_state);
}

void ThumbnailView::showPlaceholder()
{
    m_picture = QImage();
    m_state = State::Placeholder;
    forgetDrawing();
    update();
    emit stateChanged(m_state);
}

void ThumbnailView::forgetDrawing()
{
    m_drawn = QImage();
    m_rendered.invalidate();
}

void ThumbnailView::startLoading()
{
    // Lets the owner begin loading before the first paint; a view with no size waits, since its
    // pixel bound would be empty.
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
    else if (!m_drawn.isNull() && m_drawnLook == look())
        painter.drawImage(QPointF(0, 0), m_drawn);
    else
        m_rendered.paint(painter, {0, 0}, size(), devicePixelRatioF(), [this](QPainter &picture) { render(picture); });
}

void ThumbnailView::resizeEvent(QResizeEvent *)
{
    // The drawing made through m_rendered was for the old size; m_drawn stays, but is used only
    // while look() still matches.
    m_rendered.invalidate();
}

void ThumbnailView::render(QPainter &painter) const
{
    render(painter, rect(), look(), m_state, m_picture);
}

void ThumbnailView::render(QPainter &painter, const QRectF &area, const Look &look, State state, const QImage &picture)
{
    // Drawn once per picture and size: scaling the picture and clipping the corners on every
    // paint would cost each scroll step a little for every card in view.
    if (look.topCornerRadius > 0) {
        // Only the top corners are rounded: the path runs up the left side, arcs through the
        // top-left and top-right quarter circles of radius r, and comes down to a square bottom
        // edge.
        const double r = look.topCornerRadius;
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
    if (state == State::Placeholder) {
        paintPlaceholder(painter, pictureRect(area, {}, look.aspectRatio));
    } else if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(area, picture.size(), look.aspectRatio), picture);
    }
}

} // namespace quillet
