#pragma once

#include <QObject>

namespace quillet {

// A playback position in seconds that tells its listeners only when the value changes.
class PositionNotifier : public QObject
{
    Q_OBJECT
public:
    explicit PositionNotifier(QObject *parent = nullptr) : QObject(parent) {}

    double value() const { return m_value; }
    void setValue(double value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit changed(value);
    }

signals:
    void changed(double value);

private:
    double m_value = 0.0;
};

} // namespace quillet
