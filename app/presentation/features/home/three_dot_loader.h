#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace quillet {

// Three white dots that grow and brighten in turn, over a translucent black layer; shown on a
// card while it opens.
class ThreeDotLoader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1200;
    static constexpr int kDotSize = 8;
    static constexpr int kDotGap = 4;

    explicit ThreeDotLoader(QWidget *parent = nullptr);

    // Scale and opacity of dot i (0 to 2) at animation value v (0 to 1).
    struct Dot
    {
        double scale;
        double opacity;
    };
    static Dot dotAt(int i, double v);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation m_controller;
};

} // namespace quillet
