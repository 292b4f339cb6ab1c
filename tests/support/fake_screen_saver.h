#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>

#include <vector>

namespace quillet::test {

// The desktop's screen saver service as far as keeping the display awake goes: it hands out a
// new cookie for every inhibition and remembers every call, in order.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    struct Call
    {
        QString method; // "Inhibit" or "UnInhibit"
        uint cookie = 0; // given out, or handed back
        QString application;
    };

    // Serves on the bus of the given connection until destroyed.
    explicit FakeScreenSaver(QDBusConnection connection);
    ~FakeScreenSaver() override;

    bool isServing() const { return m_serving; }
    const std::vector<Call> &calls() const { return m_calls; }
    // Inhibitions given out and not handed back.
    int held() const { return int(m_held.size()); }

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_connection;
    bool m_serving = false;
    uint m_nextCookie = 41;
    std::vector<Call> m_calls;
    QSet<uint> m_held;
};

} // namespace quillet::test
