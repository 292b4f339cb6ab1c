#pragma once

#include <QGraphicsEffect>
#include <QVariantAnimation>

namespace quillet {

// A screen's entrance, run once when it opens: over the first 60 % of 800 ms the content fades
// in (ease-out) and rises from 0.3 of its height below its place (ease-out cubic). The effect
// removes itself at the end, so the content is drawn directly afterwards.
class EntranceAnimation : public QGraphicsEffect
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 800;

    // Starts the entrance on content (which takes ownership of the effect).
    static EntranceAnimation *start(QWidget *content);

    qreal opacity() const;
    qreal slideFraction() const;

protected:
    void draw(QPainter *painter) override;

private:
    explicit EntranceAnimation(QWidget *content);

    QWidget *m_content;
    QVariantAnimation m_controller;
};

} // namespace quillet
