#pragma once

#include "presentation/app/navigator.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillet {
class AppLocalizations;
}

namespace quillet::test {

// An application frame in one language (texts, direction, dark theme), shown offscreen, with a
// real Navigator whose first page is the page under test. Routes the page navigates to open
// plain pages (or what the test's route factory makes), so a test sees where it went.
class PageHost
{
public:
    explicit PageHost(const QString &languageCode = QStringLiteral("fa"), QSize size = QSize(1280, 800));
    ~PageHost();

    // The texts of the frame's language, to build pages with.
    const AppLocalizations &texts() const;

    // Makes page the navigator's only page, under name; the navigator takes ownership.
    Navigator *open(QWidget *page, const QString &name = QStringLiteral("/page"),
                    Navigator::RouteFactory routes = {});

    QWidget *frame() const { return m_frame.get(); }
    Navigator *navigator() const { return m_navigator; }
    QString currentRoute() const;

private:
    QString m_language;
    std::unique_ptr<QWidget> m_frame;
    QPointer<Navigator> m_navigator;
};

} // namespace quillet::test
