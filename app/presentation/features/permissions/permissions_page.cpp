/*
 * Shows a spinner and a checking message. After the event loop's next turn, it asks for the media
 * permission under a time limit. Whether the request answers, times out or throws, the page waits
 * a short delay and then replaces itself with the AI portrait route. The request and timing are
 * copied before the first await, and the page is checked for being alive after each await.
 */
#include "presentation/features/permissions/permissions_page.h"

#include "core/errors/error_code.h"
#include "core/services/media_permission_service.h"
#include "core/utils/log.h"
#include "core/utils/owned_delay.h"
#include "core/utils/time_limit.h"
#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

PermissionsPage::PermissionsPage(const AppLocalizations &texts, Timing timing, PermissionRequest request, QWidget *parent)
    : QWidget(parent)
    , m_timing(timing)
    , m_request(request ? std::move(request) : PermissionRequest(&MediaPermissionService::requestPermission))
{
    setObjectName(QStringLiteral("permissionsPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#permissionsPage { background: %1; }").arg(AppTheme::css(AppTheme::Color::Dialog)));

    auto *text = new QLabel(texts.permissionsChecking());
    text->setObjectName(QStringLiteral("permissionsCheckingText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));

    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new SpinnerWidget, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(text);
    column->addStretch();

    // Started once the page is in place, like a state's initialisation.
    QPointer<PermissionsPage> self(this);
    // Deferred by one event-loop turn so the check starts after construction ends. The weak
    // pointer skips it if the page is already gone.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->checkPermissions();
    });
}

QCoro::Task<> PermissionsPage::checkPermissions(bool showCheckingState)
{
    QPointer<PermissionsPage> self(this);
    const Timing timing = m_timing;
    const PermissionRequest request = m_request;
    try {
        if (showCheckingState)
            m_checking = true;
        try {
            // The result is not used, so a refusal continues the same way as a grant.
            if (!co_await withTimeLimit(request(), timing.permissionLimit))
                Log::line(QStringLiteral("[PermissionsPage] Timeout checking permissions")); // counts as granted
        } catch (...) {
            Log::line(QStringLiteral("[PermissionsPage] Error checking permissions: ")
                      + ErrorCode::fromCurrentException().toString());
        }
        if (!self)
            co_return;
        Log::line(QStringLiteral("[PermissionsPage] Desktop soft-skip — continuing to app"));
        // If the delay reports false, the coroutine returns without navigating.
        const bool stillShown = co_await OwnedDelay(this, timing.continueDelay);
        if (!stillShown)
            co_return;
    } catch (...) {
        Log::line(QStringLiteral("[PermissionsPage] Error in _checkPermissions: ")
                  + ErrorCode::fromCurrentException().toString());
    }
    // Reached also after an exception in the outer block, so the page moves on even then.
    if (self)
        co_await self->continueToApp();
}

QCoro::Task<> PermissionsPage::continueToApp()
{
    // With no navigator above the page, nothing happens.
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(routes::kAiPortrait);
    co_return;
}

} // namespace quillet
