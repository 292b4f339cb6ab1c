#pragma once

#include "presentation/features/home/cached_drawing.h"
#include "presentation/features/home/project_formatting.h"

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillet {

// Thumbnail pictures a screen keeps for its life, at the size they were last shown.
class ThumbnailImages
{
public:
    // The picture kept for key when it was decoded for about bound or more; else a null image.
    QImage image(const QString &key, const QSize &bound) const;
    void keepImage(const QString &key, const QImage &image, const QSize &bound);

private:
    struct Kept
    {
        QImage image;
        QSize bound;
    };
    QCache<QString, Kept> m_images{64 * 1024}; // cost in KiB
};

// A project's thumbnail from a web address, a file or Base64 text, fitted inside its area
// without cropping on black; the placeholder picture wherever the source cannot be shown.
// Pictures are decoded off the UI thread the first time the view is painted, and drawn there
// as the view shows them, so that painting one is a copy.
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
        forgetDrawing();
    }

signals:
    void stateChanged(ThumbnailView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What a drawing of the view depends on besides its picture.
    struct Look
    {
        QSize pixels; // the view's size in device pixels
        qreal ratio = 1;
        std::optional<double> aspectRatio;
        int topCornerRadius = 0;

        bool operator==(const Look &) const = default;
    };

    void start();
    Look look() const;
    void decode(const QString &base64, const QString &filePath);
    void showPicture(const QImage &image, const QImage &drawn = {});
    void showPlaceholder();
    void forgetDrawing();
    void render(QPainter &painter) const;
    static void render(QPainter &painter, const QRectF &area, const Look &look, State state, const QImage &picture);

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
    QImage m_drawn;           // the picture as the view shows it, drawn off the UI thread
    Look m_drawnLook;         // what m_drawn was drawn for
    CachedDrawing m_rendered; // what paintEvent shows when m_drawn does not fit
};

} // namespace quillet
