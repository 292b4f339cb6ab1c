#include "core/services/http/shared_token_refresh.h"

#include <QCoroSignal>
#include <QPointer>

namespace quillet {

QCoro::Task<RefreshOutcome> SharedTokenRefresh::run(Refresh refresh)
{
    if (m_running) {
        const std::shared_ptr<TokenRefreshRun> running = m_running;
        co_return co_await qCoro(running.get(), &TokenRefreshRun::finished);
    }
    const auto running = std::make_shared<TokenRefreshRun>();
    m_running = running;
    const QPointer<SharedTokenRefresh> self(this); // its interceptor may be gone by the end
    RefreshOutcome outcome = RefreshOutcome::Refused;
    try {
        outcome = co_await refresh();
    } catch (...) {
        // A refresh that raises counts as refused, like any other failed refresh.
    }
    if (self)
        m_running.reset();
    emit running->finished(outcome);
    co_return outcome;
}

} // namespace quillet
