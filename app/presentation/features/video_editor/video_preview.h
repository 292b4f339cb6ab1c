#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPainter;
class QStackedLayout;

namespace quillet {

class CaptionOverlay;
class EditorPlayback;
class SpinnerWidget;
class VideoEditorPageState;
class VideoView;

// The dashed outline around the preview box.
class DashedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit DashedFrame(QWidget *parent = nullptr);
    static constexpr double kRadius = 12.0;
    static constexpr double kStrokeWidth = 1.5;
    static constexpr double kDash = 8.0;
    static constexpr double kGap = 4.0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The outline of a frame of one size in pieces, each with where it lies in the frame: only
    // the bands along the edges hold any of it.
    struct Outline
    {
        QList<std::pair<QPoint, QImage>> pieces;
    };
    static std::shared_ptr<const Outline> outline(const QSize &size, qreal devicePixelRatio);
    static Outline drawOutline(const QSize &size, qreal devicePixelRatio, const QColor &color);

    std::shared_ptr<const Outline> m_outline;
    QSize m_outlineSize;
    qreal m_outlineRatio = 0.0;
};

// The preview: a box fitted to the video's aspect ratio holding the player (or the thumbnail,
// a spinner or a camera icon), the caption overlay (or a spinner while captions load) and the
// dashed frame.
class VideoPreview : public QWidget
{
    Q_OBJECT
public:
    VideoPreview(VideoEditorPageState *state, std::optional<QString> thumbnail, QWidget *parent = nullptr);

    // The largest box of this aspect ratio inside available, centred.
    static QRectF fitBox(const QRectF &available, double aspectRatio);
    double aspectRatio() const;
    QWidget *box() const { return m_box; }
    CaptionOverlay *overlay() const { return m_overlay; }
    VideoView *videoView() const { return m_videoView; }

    enum class PlayerContent { Thumbnail, Spinner, SmallSpinner, Video, CameraIcon };
    PlayerContent playerContent() const { return m_playerContent; }
    bool isCaptionSpinnerShown() const;
    // How often a base64 thumbnail text was decoded.
    int thumbnailDecodeCount() const { return m_thumbnailDecodes; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBox();
    void refreshPlayer();
    void refreshLoading();
    void showThumbnailOr(PlayerContent fallback);
    std::optional<QImage> thumbnailImage();
    void setPlayerContent(PlayerContent content);

    QPointer<VideoEditorPageState> m_state;
    QPointer<EditorPlayback> m_playback;
    std::optional<QString> m_thumbnail;
    QWidget *m_box;
    QStackedLayout *m_playerStack;
    QLabel *m_imageLabel;
    SpinnerWidget *m_spinner;
    SpinnerWidget *m_smallSpinner;
    VideoView *m_videoView;
    CaptionOverlay *m_overlay;
    SpinnerWidget *m_captionSpinner;
    DashedFrame *m_frame;
    PlayerContent m_playerContent = PlayerContent::Spinner;
    QHash<QString, QByteArray> m_thumbnailBytesCache;
    int m_thumbnailDecodes = 0;
    std::optional<QImage> m_networkThumbnail;
    bool m_networkRequested = false;
    bool m_boxLaidOut = false;
    QMetaObject::Connection m_controllerConnection;
};

} // namespace quillet
