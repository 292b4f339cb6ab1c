#pragma once

#include "presentation/features/home/cached_drawing.h"
#include "presentation/features/home/project_formatting.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillet {

// Thumbnail pictures a screen keeps for its life: the bytes of each Base64 text, decoded once,
// and the pictures made from them at the size they were last shown.
class ThumbnailImages
{
public:
    // The bytes of a Base64 text; empty when it does not decode.
    QByteArray bytes(const QString &base64);
    int decodedCount() const { return int(m_bytes.size()); }

    // The picture kept for key when it was decoded for about bound or more; else a null image.
    QImage image(const QString &key, const QSize &bound) const;
    void keepImage(const QString &key, const QImage &image, const QSize &bound);

private:
    struct Kept
    {
        QImage image;
        QSize bound;
    };
    QHash<QString, QByteArray> m_bytes;
    QCache<QString, Kept> m_images{64 * 1024}; // cost in KiB
};

// A project's thumbnail from a web address, a file or Base64 text, fitted inside its area
// without cropping on black; the placeholder picture wherever the source cannot be shown.
// Pictures are decoded off the UI thread the first time the view is painted.
class ThumbnailView : public QWidget
{
    Q_OBJECT
public:
    enum class State { Pending, Picture, Placeholder };

    explicit ThumbnailView(std::shared_ptr<ThumbnailImages> images, QWidget *parent = nullptr);

    // Shows another source; the picture is made again only when the source changes.
    void setSource(const QString &source, std::optional<double> aspectRatio);
    // Starts making the picture for the view's present size, if not started yet (the first
    // paint does it otherwise).
    void startLoading();

    ProjectFormatting::ThumbnailKind kind() const { return m_kind; }
    State state() const { return m_state; }
    QString source() const { return m_source; }

    // The rectangle the picture is drawn in.
    static QRectF pictureRect(const QRectF &area, const QSize &picture, std::optional<double> aspectRatio);

    // Rounds the view's upper corners, to sit in a rounded card.
    void setTopCornerRadius(int radius)
    {
        m_topCornerRadius = radius;
        m_rendered.invalidate();
    }

signals:
    void stateChanged(ThumbnailView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void decode(const QByteArray &bytes, const QString &filePath);
    void showPicture(const QImage &image);
    void showPlaceholder();
    void render(QPainter &painter) const;

    QString m_source;
    std::optional<double> m_aspectRatio;
    std::shared_ptr<ThumbnailImages> m_images;
    ProjectFormatting::ThumbnailKind m_kind = ProjectFormatting::ThumbnailKind::File;
    State m_state = State::Pending;
    bool m_started = false;
    // Counts source changes: a picture that arrives for an earlier source is not shown.
    quint64 m_generation = 0;
    int m_topCornerRadius = 0;
    QSize m_decodedFor;
    QImage m_picture;
    CachedDrawing m_rendered; // what paintEvent shows
};

} // namespace quillet
