#pragma once

#include <QWidget>

#include <functional>

namespace quillet {

// A slider from 0 to a maximum drawn over a track picture 8 pixels high, always running from
// left to right like its picture. Only the user's moves are reported.
class TrackSlider : public QWidget
{
    Q_OBJECT
public:
    using TrackPainter = std::function<void(QPainter &, const QRectF &)>;

    TrackSlider(double maximum, TrackPainter track, QWidget *parent = nullptr);

    double value() const { return m_value; }
    double maximum() const { return m_maximum; }
    void setValue(double value);

    // The value a press at x (in the slider's own coordinates) gives.
    double valueAt(double x) const;
    // The x of the thumb's centre for a value.
    double positionOf(double value) const;

    QSize sizeHint() const override { return {200, 28}; }

signals:
    void moved(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF trackRect() const;
    void moveTo(double value);

    double m_maximum;
    double m_value = 0.0;
    TrackPainter m_track;
};

} // namespace quillet
