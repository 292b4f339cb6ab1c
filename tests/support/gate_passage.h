#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

namespace quillet::test {

// Passes on a gate's opening (its timeout) or its destruction, whichever comes first.
class GatePassage : public QObject
{
    Q_OBJECT
public:
    explicit GatePassage(QTimer *gate)
    {
        connect(gate, &QTimer::timeout, this, [this] { emit passed(true); });
        connect(gate, &QObject::destroyed, this, [this] { emit passed(false); });
    }

signals:
    void passed(bool opened);
};

// Waits at a test's gate: true when the test opened it, false when the gate went first. A step
// held at a gate the test never opens thus ends with the test instead of staying suspended; on
// false it must touch nothing, as whatever scripted it may be gone.
inline QCoro::Task<bool> passGate(QTimer *gate)
{
    GatePassage passage(gate);
    co_return co_await qCoro(&passage, &GatePassage::passed);
}

} // namespace quillet::test
