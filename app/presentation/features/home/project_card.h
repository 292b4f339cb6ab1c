#pragma once

#include "presentation/features/home/cached_drawing.h"
#include "presentation/features/home/three_dot_loader.h"
#include "presentation/features/home/thumbnail_view.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace quillet {

// What a project card shows.
struct ProjectCardValues
{
    qint64 id = 0;
    QString title;
    QString infoLine; // size, duration and date
    QString thumbnailSource;
    std::optional<double> aspectRatio;
    QString deleteTooltip;
    QString filePath;    // the video the project opens, and the copy its deletion may remove
    QString trackingKey; // names the project's captions

    bool operator==(const ProjectCardValues &) const = default;
};

// One project in the grid: the thumbnail over the title, the information line and the caption
// preview, with a delete button in the upper corner at the end edge. A click opens the project,
// except while it is opening: then a loader covers the card and clicks do nothing. The grid
// hands a card another project's values when it scrolls out of view.
class ProjectCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 10;
    static constexpr char kSeparator[] = "  \u00B7  ";

    // The caption preview of a tracking key as known now; asked when the card is given a project
    // (the grid binds one row past each edge, so a preview is on its way before its row scrolls
    // into view), and again after refreshPreview().
    using PreviewSource = std::function<std::optional<QStringList>(const QString &trackingKey)>;

    ProjectCard(PreviewSource preview, std::shared_ptr<ThumbnailImages> images, QWidget *parent = nullptr);

    void setValues(ProjectCardValues values);
    const ProjectCardValues &values() const { return m_values; }
    // The preview line as shown; empty when the project has none (or the card was never shown).
    QString previewText() const { return m_previewText; }
    // A newer preview is known: shows it.
    void refreshPreview();
    ThumbnailView *thumbnail() const { return m_thumbnail; }
    QAbstractButton *deleteButton() const { return m_delete; }

    void setOpening(bool opening);
    bool isOpening() const { return m_loader != nullptr; }

signals:
    void tapped();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeChildren();
    void askPreview();
    int textAreaHeight() const;
    void render(QPainter &painter) const;
    static QPixmap background(const QSize &size, qreal ratio);

    ProjectCardValues m_values;
    PreviewSource m_preview;
    QString m_previewText;
    ThumbnailView *m_thumbnail;
    QAbstractButton *m_delete;
    QPointer<ThreeDotLoader> m_loader;
    CachedDrawing m_rendered; // the text lines paintEvent shows
    bool m_pressed = false;
};

} // namespace quillet
