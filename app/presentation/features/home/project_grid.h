#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <map>

class QScrollArea;

namespace quillet {

class ProjectCard;

// The grid of project cards inside its scroll area: as many columns as the width allows, cells of
// one width-to-height ratio, mirrored right to left. Only the rows in view, and one row past each
// edge, hold card widgets (always as many rows as the view can meet); a card that scrolls out of
// view is bound to a project scrolling in, so a list of hundreds of projects costs no more than a
// screenful of cards.
class ProjectGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    static constexpr int kPadding = 16;
    static constexpr double kCellAspect = 0.85;

    using MakeCard = std::function<ProjectCard *(QWidget *parent)>;
    using BindCard = std::function<void(ProjectCard *card, int index)>;

    // Becomes the area's widget; make creates a card, bind shows the project at index on it.
    ProjectGrid(QScrollArea *area, MakeCard make, BindCard bind);

    // The number of projects; every card is bound again.
    void setCount(int count);
    int count() const { return m_count; }
    // Binds the card of one project again, when it has one.
    void rebind(int index);
    // The cards held now, in the projects' order.
    QList<ProjectCard *> cards() const;

    QRect cellRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void updateCards();

    QScrollArea *m_area;
    MakeCard m_make;
    BindCard m_bind;
    int m_count = 0;
    int m_columns = 1;
    double m_cellWidth = 1;
    double m_cellHeight = 1;
    std::map<int, ProjectCard *> m_bound; // by project index
    QList<ProjectCard *> m_spare;         // out of view, for the cells coming into view
};

} // namespace quillet
