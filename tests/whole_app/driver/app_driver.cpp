/*
 * Drives the program from inside its own process for the end-to-end test. It finds visible
 * widgets, sends them real mouse clicks and key presses through QTest, and waits by spinning the
 * event loop so the program keeps running between actions. Each failed check throws DriverFailure
 * instead of returning. Progress goes out as "@@ " lines on standard output. Answers come back on
 * standard input, which a socket notifier watches; readInput splits those bytes into lines, and
 * ask takes them in order of arrival.
 */
#include "app_driver.h"

#include "presentation/app/navigator.h"
#include "presentation/app/quillet_app.h"
#include "support/patience.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace quillet::test {
namespace {

void writeLine(const QString &line)
{
    // The "@@ " prefix lets the reading test tell driver lines apart from the program's own
    // output. The flush sends each line at once, because stdout may be buffered when it is a pipe.
    const QByteArray bytes = (QStringLiteral("@@ ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

Navigator *AppDriver::navigator() const
{
    // Only a root that is a QuilletApp has a navigator. m_root is a QPointer, so a destroyed root
    // also gives null here.
    auto *app = qobject_cast<QuilletApp *>(m_root.data());
    return app ? app->navigator() : nullptr;
}

QString AppDriver::route() const
{
    Navigator *n = navigator();
    return n ? n->currentRouteName() : QString();
}

AppDriver::AppDriver(QWidget *root, QObject *parent)
    : QObject(parent), m_root(root), m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    // The first step is timed from the driver's construction, because m_lastStep starts at 0.
    m_clock.start();
    connect(m_input, &QSocketNotifier::activated, this, &AppDriver::readInput);
}

QList<QWidget *> AppDriver::topLevels() const
{
    QList<QWidget *> tops;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            tops << top;
    }
    return tops;
}

void AppDriver::waitUntil(std::function<bool()> condition, const QString &what, int limitMs)
{
    // qWaitFor keeps processing events while it polls. A timeout reads, for example, "waited 60000
    // ms for the route login".
    if (!QTest::qWaitFor(condition, limitMs))
        throw DriverFailure(QStringLiteral("waited %1 ms for %2").arg(limitMs).arg(what).toStdString());
}

void AppDriver::settle(int ms)
{
    QTest::qWait(ms);
}

void AppDriver::click(QWidget *widget, std::optional<QPoint> at)
{
    check(widget && widget->isVisible(), QStringLiteral("clicking a widget that is not shown"));
    // A person scrolls a control into view before clicking it.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        // Only the nearest enclosing QScrollArea is scrolled; the loop stops there.
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    // The point is in the widget's own coordinates and is mapped into the window only in the hit
    // test below.
    const QPoint point = at.value_or(widget->rect().center());
    // ...and waits for whatever covers it (a closing overlay, a sheet sliding away) to go.
    QPointer<QWidget> target(widget);
    QPointer<QWidget> hit;
    // Maps the point into the top-level window and asks which widget is there. The click is
    // reachable when it lands on the widget or one of its children. A destroyed target ends the
    // wait at once, so the check after it reports that case.
    const auto reachable = [&] {
        if (!target)
            return true;
        QWidget *top = target->window();
        hit = top->childAt(target->mapTo(top, point));
        return hit == target || target->isAncestorOf(hit);
    };
    // On timeout the failure names the widget that was last found at that spot.
    if (!QTest::qWaitFor(reachable, kPatienceMs))
        check(false, QStringLiteral("%1 is covered by %2").arg(widget->objectName(), hit ? hit->objectName() : QStringLiteral("nothing")));
    check(target, QStringLiteral("a widget went away before it was clicked"));
    // The click is sent to the widget itself at the point in its own coordinates.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

void AppDriver::typeInto(QWidget *field, const QString &text)
{
    click(field);
    // Ctrl+A selects everything the field holds, so the backspace clears it before the new text
    // goes in.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void AppDriver::type(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    check(focused, QStringLiteral("typing with no focused field"));
    QTest::keyClicks(focused, text);
}

void AppDriver::press(int key)
{
    QWidget *focused = QApplication::focusWidget();
    check(focused, QStringLiteral("pressing a key with no focused field"));
    QTest::keyClick(focused, Qt::Key(key));
}

void AppDriver::step(const QString &name)
{
    // For example, steps at 1200 ms and 1750 ms after construction print 1200 and then 550.
    const qint64 now = m_clock.elapsed();
    writeLine(QStringLiteral("step %1 %2").arg(name).arg(now - m_lastStep));
    m_lastStep = now;
}

void AppDriver::fact(const QString &name, const QString &value)
{
    writeLine(QStringLiteral("fact %1 %2").arg(name, value));
}

QString AppDriver::ask(const QString &question)
{
    writeLine(QStringLiteral("ask ") + question);
    // Answers already queued are used without waiting. Each ask takes one answer, in order of
    // arrival, within the default 60-second limit.
    waitUntil([this] { return !m_answers.empty(); }, QStringLiteral("an answer to ") + question);
    const QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void AppDriver::check(bool condition, const QString &why)
{
    if (!condition)
        throw DriverFailure(why.toStdString());
}

void AppDriver::readInput()
{
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of file and a negative value means an error. Either way the notifier is
    // switched off so it stops firing.
    if (got <= 0) {
        m_input->setEnabled(false); // the test closed its end
        return;
    }
    // Bytes are gathered until a newline, because a line may arrive split over several reads. For
    // example, "12" followed by "34\nok\n" queues "1234" and "ok" and leaves nothing pending.
    m_pending.append(buffer, got);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_answers.push_back(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

} // namespace quillet::test
