/*
 * Shows the editor's video in a box that keeps the video's aspect ratio. Inside the box, a stack
 * switches between a cover image or camera icon, a large spinner and the video view, with the
 * caption overlay, two spinners and a dashed outline laid over it. EditorPlayback's
 * videoStateChanged drives refreshPlayer, which picks the stack page from the video state and lays
 * the box out again. The state's loadingCaptionsChanged swaps the caption overlay for its spinner.
 * A thumbnail is fetched through the shared network image cache or decoded from base64 text, and
 * the dashed outline is stroked once per size, pixel ratio and colour for the whole process.
 */
#include "presentation/features/video_editor/video_preview.h"

#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/network_image_cache.h"
#include "presentation/features/video_editor/video_editor_page_state.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/shared/video_view.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "presentation/theme/app_theme.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QStackedLayout>

#include <cmath>

namespace quillet {

namespace {

// An image drawn to cover its whole area, cropped where the ratios differ, or a centred icon.
class CoverImage : public QLabel
{
public:
    explicit CoverImage(QWidget *parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        // Clicks pass through to the widgets beneath the label.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setImage(const QImage &image)
    {
        m_image = image;
        m_icon = false;
        // Drops any icon pixmap set earlier; while m_icon is false, paintEvent draws the image
        // itself.
        clear();
        update();
    }
    void setCameraIcon()
    {
        m_image = QImage();
        m_icon = true;
        setPixmap(LineIcons::pixmap(LineIcons::Kind::Camera, 64, AppTheme::color(AppTheme::Color::Text), devicePixelRatioF()));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Falls back to QLabel's own painting, which shows the icon pixmap, or nothing once
        // clear() has run.
        if (m_icon || m_image.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // For example, a 1280 x 720 image in a 400 x 400 label scales to about 711 x 400, so
        // target x is about -156 and both sides are cropped.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
    bool m_icon = false;
};

bool isBase64Text(const QString &text)
{
    // Checks only the characters used and that there is at least one; a misplaced '=' still
    // matches here and is rejected later, when the text is decoded with
    // AbortOnBase64DecodingErrors.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/=]+$"));
    return pattern.match(text).hasMatch();
}

} // namespace

DashedFrame::DashedFrame(QWidget *parent) : QWidget(parent)
{
    // The frame only decorates, so mouse events reach the caption overlay below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("previewDashedFrame"));
}

void DashedFrame::paintEvent(QPaintEvent *)
{
    // The frame lies over the video and so repaints with every video frame: the outline is
    // copied, never stroked here.
    const qreal ratio = devicePixelRatioF();
    // The cached outline is fetched again only when the widget's size or pixel ratio changes.
    if (!m_outline || m_outlineSize != size() || m_outlineRatio != ratio) {
        m_outline = outline(size(), ratio);
        m_outlineSize = size();
        m_outlineRatio = ratio;
    }
    QPainter painter(this);
    // Each piece carries its device pixel ratio, so it is drawn at its logical size at its logical
    // top-left.
    for (const auto &[at, piece] : m_outline->pieces)
        painter.drawImage(at, piece);
}

std::shared_ptr<const DashedFrame::Outline> DashedFrame::outline(const QSize &size, qreal devicePixelRatio)
{
    // Every editor's preview shows the same few sizes: each is stroked once in the process.
    static QCache<QString, std::shared_ptr<const Outline>> drawn(8);
    // The alpha is int(0.08 * 255) = 20.
    const QColor color = AppTheme::color(AppTheme::Color::Text, int(0.08 * 255));
    // The colour is part of the key, so a theme whose text colour differs gets its own entry.
    const QString key = QStringLiteral("%1x%2@%3 %4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio)
                            .arg(color.rgba());
    if (const std::shared_ptr<const Outline> *kept = drawn.object(key))
        return *kept;
    auto made = std::make_shared<const Outline>(drawOutline(size, devicePixelRatio, color));
    drawn.insert(key, new std::shared_ptr<const Outline>(made));
    return made;
}

DashedFrame::Outline DashedFrame::drawOutline(const QSize &size, qreal devicePixelRatio, const QColor &color)
{
    // An empty size yields an outline with no pieces, and paintEvent draws nothing.
    if (size.isEmpty())
        return {};
    // Insetting by half the stroke keeps the whole stroke inside the widget.
    const double inset = kStrokeWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), kRadius, kRadius);
    QPen pen(color, kStrokeWidth, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths are in pen widths.
    pen.setDashPattern({kDash / kStrokeWidth, kGap / kStrokeWidth});
    // The dashes become one filled path, so each piece only fills it and never strokes.
    const QPainterPath dashes = QPainterPathStroker(pen).createStroke(path);

    // The band covers a corner's curve plus the stroke. If the band were 12, a 400 x 300 frame
    // would get two 400 x 12 strips for top and bottom and two 12 x 276 strips for the sides, and
    // the empty middle would never be stored.
    const int band = int(std::ceil(kRadius + kStrokeWidth));
    const int width = size.width();
    const int height = size.height();
    QList<QRect> areas{QRect(QPoint(0, 0), size)};
    // A frame too small for four strips gets one image covering all of it.
    if (width > 2 * band && height > 2 * band) {
        areas = {QRect(0, 0, width, band), QRect(0, height - band, width, band), QRect(0, band, band, height - 2 * band),
                 QRect(width - band, band, band, height - 2 * band)};
    }
    Outline outline;
    for (const QRect &area : areas) {
        // The image is sized in device pixels; its pixel ratio maps it back to the area's logical
        // size.
        QImage piece(area.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        piece.setDevicePixelRatio(devicePixelRatio);
        piece.fill(Qt::transparent);
        QPainter painter(&piece);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shifts the path, which is in widget coordinates, so this area's part lands at the
        // piece's origin.
        painter.translate(-area.topLeft());
        painter.fillPath(dashes, pen.brush());
        painter.end();
        outline.pieces.append({area.topLeft(), std::move(piece)});
    }
    return outline;
}

VideoPreview::VideoPreview(VideoEditorPageState *state, std::optional<QString> thumbnail, QWidget *parent)
    : QWidget(parent), m_state(state), m_playback(&state->playback()), m_thumbnail(std::move(thumbnail))
{
    setObjectName(QStringLiteral("videoPreview"));
    setMinimumSize(120, 120);
    // The box is the fitted video rectangle; every layer is its child, and its backdrop colour
    // shows wherever no layer draws.
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("previewBox"));
    m_box->setAutoFillBackground(true);
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    m_box->setPalette(palette);

    auto *playerArea = new QWidget(m_box);
    playerArea->setObjectName(QStringLiteral("playerArea"));
    m_playerStack = new QStackedLayout(playerArea);
    m_playerStack->setContentsMargins(0, 0, 0, 0);
    m_imageLabel = new CoverImage(playerArea);
    m_spinner = new SpinnerWidget(playerArea, AppTheme::color(AppTheme::Color::Text), 36);
    m_videoView = new VideoView(playerArea);
    // The pages are added in order 0 image, 1 spinner, 2 video, which are the indexes
    // setPlayerContent selects. The image and the video fill their holder, while the spinner stays
    // centred at its own size.
    for (QWidget *page : {static_cast<QWidget *>(m_imageLabel), static_cast<QWidget *>(m_spinner),
                          static_cast<QWidget *>(m_videoView)}) {
        auto *holder = new QWidget(playerArea);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page, 0, page == m_imageLabel || page == m_videoView ? Qt::Alignment() : Qt::AlignCenter);
        m_playerStack->addWidget(holder);
    }

    // These are children of the box, not pages of the stack, so they lie over the player;
    // layoutBox sets their order.
    m_overlay = new CaptionOverlay(state, m_box);
    m_captionSpinner = new SpinnerWidget(m_box, AppTheme::color(AppTheme::Color::Text), 36);
    m_captionSpinner->setObjectName(QStringLiteral("captionLoadingSpinner"));
    m_captionSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Floats over the video view: the first frame shows beneath it while the player starts.
    m_smallSpinner = new SpinnerWidget(m_box, AppTheme::color(AppTheme::Color::Text), 24);
    m_smallSpinner->setObjectName(QStringLiteral("playerStartingSpinner"));
    m_smallSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_smallSpinner->hide();
    m_frame = new DashedFrame(m_box);

    // A new video state can bring a controller with another aspect ratio, so the box is fitted
    // again.
    connect(m_playback, &EditorPlayback::videoStateChanged, this, [this] {
        refreshPlayer();
        layoutBox();
    });
    connect(state, &VideoEditorPageState::loadingCaptionsChanged, this, &VideoPreview::refreshLoading);
    // Brings the preview in line with the playback's state at construction.
    refreshPlayer();
    refreshLoading();
}

QRectF VideoPreview::fitBox(const QRectF &available, double aspectRatio)
{
    // `!(aspectRatio > 0)` also rejects NaN; an empty or unusable input yields a zero-size box at
    // the centre.
    if (!(aspectRatio > 0) || available.isEmpty())
        return QRectF(available.center(), QSizeF(0, 0));
    // Width first: 400 x 300 at 16:9 gives 400 x 225, centred 37.5 down. At 9:16, h = 711 > 300,
    // so the box becomes 168.75 x 300, centred across.
    double w = available.width();
    double h = w / aspectRatio;
    if (h > available.height()) {
        h = available.height();
        w = aspectRatio * h;
    }
    return QRectF(available.center().x() - w / 2, available.center().y() - h / 2, w, h);
}

double VideoPreview::aspectRatio() const
{
    if (m_playback && m_playback->controller())
        return m_playback->controller()->aspectRatio();
    // Until a controller exists, the box assumes 16:9.
    return 16.0 / 9.0;
}

void VideoPreview::resizeEvent(QResizeEvent *)
{
    layoutBox();
}

void VideoPreview::layoutBox()
{
    // Margins of 12 horizontally and 8 vertically.
    const QRectF available = QRectF(rect()).adjusted(12, 8, -12, -8);
    const QRect box = fitBox(available, aspectRatio()).toRect();
    // Called on every player update while playing; only a new box needs laying out.
    if (m_boxLaidOut && box == m_box->geometry())
        return;
    m_boxLaidOut = true;
    m_box->setGeometry(box);
    const QRect inner(QPoint(0, 0), box.size());
    // The player area, the overlay and the frame fill the box; the two spinners keep their own
    // size and are centred below.
    for (QWidget *child : m_box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != m_captionSpinner && child != m_smallSpinner)
            child->setGeometry(inner);
    }
    m_smallSpinner->setGeometry(QRect(QPoint(0, 0), m_smallSpinner->sizeHint()).translated(
        inner.center() - QPoint(m_smallSpinner->sizeHint().width() / 2, m_smallSpinner->sizeHint().height() / 2)));
    m_captionSpinner->setGeometry(QRect(QPoint(0, 0), m_captionSpinner->sizeHint()).translated(
        inner.center() - QPoint(m_captionSpinner->sizeHint().width() / 2, m_captionSpinner->sizeHint().height() / 2)));
    // Sets the stacking order: overlay over the player, spinners over the overlay, dashed frame on
    // top.
    m_overlay->raise();
    m_captionSpinner->raise();
    m_smallSpinner->raise();
    m_frame->raise();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(inner), 8, 8);
    // Clips the box to corners of radius 8, using a polygon that approximates the curves.
    m_box->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void VideoPreview::setPlayerContent(PlayerContent content)
{
    m_playerContent = content;
    m_smallSpinner->setVisible(content == PlayerContent::SmallSpinner);
    // The Thumbnail and CameraIcon pages both use the image label; only its content differs, and
    // showThumbnailOr sets it.
    switch (content) {
    case PlayerContent::Thumbnail:
    case PlayerContent::CameraIcon:
        m_playerStack->setCurrentIndex(0);
        break;
    case PlayerContent::Spinner:
        m_playerStack->setCurrentIndex(1);
        break;
    case PlayerContent::SmallSpinner:
    case PlayerContent::Video:
        m_playerStack->setCurrentIndex(2);
        break;
    }
}

void VideoPreview::refreshPlayer()
{
    if (!m_state || !m_playback)
        return;
    AppVideoController *controller = m_playback->controller();
    // Drops the link to any earlier controller, so repeated refreshes never stack connections.
    disconnect(m_controllerConnection);
    if (controller) {
        // The frame size, and with it the box, is known only after the first frames.
        m_controllerConnection = connect(controller, &AppVideoController::changed, this, &VideoPreview::layoutBox);
    }
    switch (m_playback->videoState()) {
    case EditorPlayback::VideoState::None:
        // With no video yet, the thumbnail shows if one was given, otherwise the large spinner.
        showThumbnailOr(PlayerContent::Spinner);
        break;
    case EditorPlayback::VideoState::Initializing:
        // The view draws frames as soon as the player decodes them, as a bare view does, rather
        // than only once the player is ready.
        m_videoView->setPlayer(controller);
        setPlayerContent(PlayerContent::SmallSpinner);
        break;
    case EditorPlayback::VideoState::Ready:
        m_videoView->setPlayer(controller);
        setPlayerContent(PlayerContent::Video);
        break;
    case EditorPlayback::VideoState::Failed:
        // Detaches the failed player from the view before the fallback image shows.
        m_videoView->setPlayer(nullptr);
        Log::line(QStringLiteral("[VideoEditor._buildVideoPlayer] ERROR in initialization: ")
                  + (controller ? controller->errorDescription().value_or(QString()) : QString()) + QStringLiteral(", video: ")
                  + m_state->inputs().videoUrl.value_or(QString()));
        showThumbnailOr(PlayerContent::CameraIcon);
        break;
    }
}

void VideoPreview::showThumbnailOr(PlayerContent fallback)
{
    // Without a thumbnail, the fallback shows directly; the camera icon is set only for the
    // CameraIcon fallback, while Spinner uses stack page 1.
    if (!m_thumbnail) {
        if (fallback == PlayerContent::CameraIcon)
            static_cast<CoverImage *>(m_imageLabel)->setCameraIcon();
        setPlayerContent(fallback);
        return;
    }
    if (const std::optional<QImage> image = thumbnailImage())
        static_cast<CoverImage *>(m_imageLabel)->setImage(*image);
    else if (!isNetworkAddress(*m_thumbnail))
        static_cast<CoverImage *>(m_imageLabel)->setCameraIcon();
    // The image page shows in every case here: a network thumbnail still on its way leaves the
    // label as it was until refreshPlayer runs again.
    setPlayerContent(PlayerContent::Thumbnail);
}

std::optional<QImage> VideoPreview::thumbnailImage()
{
    const QString &text = *m_thumbnail;
    if (isNetworkAddress(text)) {
        if (m_networkThumbnail)
            return m_networkThumbnail;
        // One fetch per preview: a null answer is ignored and, with m_networkRequested set, never
        // asked again.
        if (!m_networkRequested) {
            m_networkRequested = true;
            // Through the shared cache, whose answers are bounded in size and time.
            NetworkImageCache::instance().fetch(text, this, [this](const QImage &image) {
                if (image.isNull())
                    return;
                m_networkThumbnail = image;
                refreshPlayer();
            });
        }
        return std::nullopt;
    }
    // Texts of 100 characters or fewer, or with characters outside base64, are not decoded.
    if (text.size() <= 100 || !isBase64Text(text))
        return std::nullopt;
    // Decoded bytes are kept per text, an empty array for a failed decode, so each text is decoded
    // once; m_thumbnailDecodes counts the real decodes.
    auto cached = m_thumbnailBytesCache.find(text);
    if (cached == m_thumbnailBytesCache.end()) {
        ++m_thumbnailDecodes;
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        cached = m_thumbnailBytesCache.insert(text, decoded ? *decoded : QByteArray());
    }
    if (cached->isEmpty())
        return std::nullopt;
    // The reader works on the cached bytes in place.
    QBuffer buffer(&*cached);
    QImageReader reader(&buffer);
    // Decoded small: it only stands in until the video shows.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(400, 400, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool VideoPreview::isCaptionSpinnerShown() const
{
    // isHidden reports the spinner's own flag, so the answer holds even while a parent is not
    // shown.
    return !m_captionSpinner->isHidden();
}

void VideoPreview::refreshLoading()
{
    // A missing state counts as not loading; the overlay is hidden exactly while the spinner
    // shows.
    const bool loading = m_state && m_state->isLoadingCaptions();
    m_captionSpinner->setVisible(loading);
    m_overlay->setVisible(!loading);
}

} // namespace quillet
