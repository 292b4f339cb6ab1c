#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;

namespace quillet {

// The page history of the application frame. Pages are reached by route name through the
// frame's route factory; only the top page is shown. The navigator owns its pages and deletes
// a page once it leaves the history.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    // Makes the page of a route; never returns nullptr.
    using RouteFactory = std::function<QWidget *(const QString &name, const QVariant &argument)>;

    Navigator(RouteFactory routes, QWidget *home, const QString &homeName, QWidget *parent = nullptr);
    ~Navigator() override;

    // Each of these shows the new page at once; the task ends with the result the page is popped
    // with (empty when it is removed or replaced without one).
    QCoro::Task<QVariant> pushNamed(const QString &name, const QVariant &argument = {});
    QCoro::Task<QVariant> push(QWidget *page, const QString &name = {});
    // The top page is replaced; the pages under it stay.
    QCoro::Task<QVariant> replaceNamed(const QString &name, const QVariant &argument = {},
                                       const QVariant &replacedResult = {});
    QCoro::Task<QVariant> replace(QWidget *page, const QString &name = {}, const QVariant &replacedResult = {});
    // The whole history is removed; the new page is the only one.
    QCoro::Task<QVariant> pushNamedAndRemoveAll(const QString &name, const QVariant &argument = {});

    // Removes the top page with result; false (and nothing happens) when it is the only page.
    bool pop(const QVariant &result = {});
    bool canPop() const { return m_entries.size() > 1; }

    int depth() const { return int(m_entries.size()); }
    QWidget *currentPage() const;
    QString currentRouteName() const;
    QStringList routeNames() const;

    // The navigator that holds widget, or nullptr.
    static Navigator *of(const QWidget *widget);

private:
    class PageClosing;
    struct Entry
    {
        QPointer<QWidget> page;
        QString name;
        std::shared_ptr<PageClosing> closing;
    };

    std::shared_ptr<PageClosing> add(QWidget *page, const QString &name);
    void remove(Entry entry, const QVariant &result);
    static QCoro::Task<QVariant> waitFor(std::shared_ptr<PageClosing> closing);
    void showTop();

    RouteFactory m_routes;
    QStackedLayout *m_stack;
    std::vector<Entry> m_entries;
};

} // namespace quillet
