/*
 * Keeps the page history as entries on a stacked layout, each with a PageClosing that reports once
 * when its page leaves. Adding calls show the new entry before taking old pages out, then await
 * the new entry's closing. Removal finishes the removed entry's closing, which ends its awaiting
 * task. After construction the history is never empty: pop refuses the last page, and every other
 * change adds a page.
 */
#include "presentation/app/navigator.h"

#include <QCoroSignal>
#include <QStackedLayout>

namespace quillet {

namespace {
constexpr char kLeftHistory[] = "navigatorLeftHistory";
}

// Reports once that a page left the history, with the result it was popped with.
class Navigator::PageClosing : public QObject
{
    Q_OBJECT
public:
    // Later calls are ignored, so the first result wins, whether it came from a removal or from
    // the navigator's destructor.
    void finish(const QVariant &result)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_result = result;
        emit finished(result);
    }
    bool isFinished() const { return m_finished; }
    QVariant result() const { return m_result; }

signals:
    void finished(const QVariant &result);

private:
    bool m_finished = false;
    QVariant m_result;
};

Navigator::Navigator(RouteFactory routes, QWidget *home, const QString &homeName, QWidget *parent)
    : QWidget(parent)
    , m_routes(std::move(routes))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    add(home, homeName);
    showTop();
}

Navigator::~Navigator()
{
    // Anyone still awaiting a page learns that it is gone.
    for (Entry &entry : m_entries)
        entry.closing->finish({});
}

std::shared_ptr<Navigator::PageClosing> Navigator::add(QWidget *page, const QString &name)
{
    auto closing = std::make_shared<PageClosing>();
    page->setProperty("routeName", name);
    m_stack->addWidget(page);
    m_entries.push_back({page, name, closing});
    return closing;
}

void Navigator::remove(Entry entry, const QVariant &result)
{
    // The page may already be gone through its QPointer, but the closing is finished either way so
    // its awaiter still resumes.
    if (entry.page) {
        m_stack->removeWidget(entry.page);
        entry.page->hide();
        entry.page->setProperty(kLeftHistory, true);
        entry.page->deleteLater();
    }
    entry.closing->finish(result);
}

void Navigator::showTop()
{
    QWidget *top = currentPage();
    if (!top)
        return;
    m_stack->setCurrentWidget(top);
}

QCoro::Task<QVariant> Navigator::waitFor(std::shared_ptr<PageClosing> closing)
{
    // A page removed before anyone awaited still yields its stored result, rather than waiting for
    // a signal that has already passed.
    if (closing->isFinished())
        co_return closing->result();
    const QVariant result = co_await qCoro(closing.get(), &PageClosing::finished);
    co_return result;
}

QCoro::Task<QVariant> Navigator::push(QWidget *page, const QString &name)
{
    auto closing = add(page, name);
    showTop();
    return waitFor(std::move(closing));
}

QCoro::Task<QVariant> Navigator::pushNamed(const QString &name, const QVariant &argument)
{
    return push(m_routes(name, argument), name);
}

QCoro::Task<QVariant> Navigator::replaceNamed(const QString &name, const QVariant &argument,
                                              const QVariant &replacedResult)
{
    return replace(m_routes(name, argument), name, replacedResult);
}

QCoro::Task<QVariant> Navigator::replace(QWidget *page, const QString &name, const QVariant &replacedResult)
{
    // Relies on the history never being empty. The replaced page is removed after the new one
    // shows, with replacedResult as its result.
    Entry replaced = m_entries.back();
    m_entries.pop_back();
    auto closing = add(page, name);
    showTop();
    remove(replaced, replacedResult);
    return waitFor(std::move(closing));
}

QCoro::Task<QVariant> Navigator::pushNamedAndRemoveAll(const QString &name, const QVariant &argument)
{
    // The page is made while the old history still stands; then the whole list is taken at once.
    QWidget *page = m_routes(name, argument);
    std::vector<Entry> removed;
    removed.swap(m_entries);
    auto closing = add(page, name);
    showTop();
    // Top first, as if each page were popped in turn.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        remove(*it, {});
    return waitFor(std::move(closing));
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    Entry top = m_entries.back();
    m_entries.pop_back();
    // The new top is made current before the old one leaves the layout, so the layout never falls
    // back on some other page.
    showTop();
    remove(top, result);
    return true;
}

QWidget *Navigator::currentPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back().page.data();
}

QString Navigator::currentRouteName() const
{
    return m_entries.empty() ? QString() : m_entries.back().name;
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names << entry.name;
    return names;
}

Navigator *Navigator::of(const QWidget *widget)
{
    // A page that left the history stays a child until its deferred delete; work that finishes
    // in between must not navigate from it.
    const QWidget *child = widget;
    // Stops at the nearest navigator above widget. By then child is the ancestor directly under
    // it, the page, and that page's mark is checked.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; child = w, w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return child->property(kLeftHistory).toBool() ? nullptr : navigator;
    }
    return nullptr;
}

} // namespace quillet

#include "navigator.moc"
