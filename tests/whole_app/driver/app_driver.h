#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

class QSocketNotifier;

namespace quillet {
class Navigator;
}

namespace quillet::test {

// A check of the driver that did not hold; ends the run.
struct DriverFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Drives the running program from inside it as a person would: real mouse clicks and key
// presses through its window, waiting for what the screen shows while the program's events
// keep running. It talks to the test that started the program in lines on standard output,
// "@@ step <name> <ms>", "@@ fact <name> <value>" and "@@ ask <question>"; an answer comes back
// as one line on standard input.
class AppDriver : public QObject
{
    Q_OBJECT
public:
    explicit AppDriver(QWidget *root, QObject *parent = nullptr);

    QWidget *root() const { return m_root; }
    // The root view's navigator and the name of the route on top (empty before the root view runs).
    Navigator *navigator() const;
    QString route() const;

    // Waits until condition holds, polling; a DriverFailure naming what when it never does.
    void waitUntil(std::function<bool()> condition, const QString &what, int limitMs = 60000);
    void settle(int ms = 50);

    // The visible widget of that type and name anywhere in the program's windows.
    template<class T>
    T *find(const QString &name) const
    {
        for (QWidget *top : topLevels()) {
            for (T *widget : top->findChildren<T *>(name)) {
                if (widget->isVisible())
                    return widget;
            }
        }
        return nullptr;
    }
    template<class T>
    T *waitFor(const QString &name, int limitMs = 60000)
    {
        T *found = nullptr;
        waitUntil([&] { return (found = find<T>(name)) != nullptr; }, QStringLiteral("a visible ") + name, limitMs);
        return found;
    }

    // A left click at a point of widget (its centre by default), through the window, after
    // checking that nothing covers it there.
    void click(QWidget *widget, std::optional<QPoint> at = std::nullopt);
    // Clicks a field, selects what it holds and types text in its place.
    void typeInto(QWidget *field, const QString &text);
    void type(const QString &text); // into the widget with the keyboard focus
    void press(int key);

    void step(const QString &name); // prints the time since the previous step
    void fact(const QString &name, const QString &value);
    QString ask(const QString &question);
    static void check(bool condition, const QString &why);

private:
    QList<QWidget *> topLevels() const;
    void readInput();

    QPointer<QWidget> m_root;
    QElapsedTimer m_clock;
    qint64 m_lastStep = 0;
    QSocketNotifier *m_input;
    QByteArray m_pending;
    std::deque<QString> m_answers;
};

} // namespace quillet::test
