#include "support/page_host.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"

#include <QTest>
#include <QVBoxLayout>

namespace quillet::test {

PageHost::PageHost(const QString &languageCode, QSize size)
    : m_language(languageCode)
    , m_frame(std::make_unique<QWidget>())
{
    m_frame->setObjectName(QStringLiteral("appFrame"));
    m_frame->setProperty("languageKey", languageCode);
    m_frame->setLayoutDirection(LanguageDirection::of(languageCode));
    AppLocalizations::setFrameLanguage(m_frame.get(), languageCode);
    AppTheme::applyDark(m_frame.get());
    auto *layout = new QVBoxLayout(m_frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame->resize(size);
    m_frame->show();
}

PageHost::~PageHost() = default;

const AppLocalizations &PageHost::texts() const
{
    return lookupAppLocalizations(m_language);
}

Navigator *PageHost::open(QWidget *page, const QString &name, Navigator::RouteFactory routes)
{
    delete m_navigator.data();
    if (!routes) {
        routes = [](const QString &route, const QVariant &) {
            auto *stub = new QWidget;
            stub->setObjectName(route);
            return stub;
        };
    }
    m_navigator = new Navigator(std::move(routes), page, name, m_frame.get());
    m_frame->layout()->addWidget(m_navigator);
    m_navigator->show();
    QTest::qWait(0);
    return m_navigator;
}

QString PageHost::currentRoute() const
{
    return m_navigator ? m_navigator->currentRouteName() : QString();
}

} // namespace quillet::test
