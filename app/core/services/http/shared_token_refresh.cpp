#include "core/services/http/shared_token_refresh.h"

#include <QCoroSignal>
#include <QPointer>

namespace quillet {

QCoro::Task<RefreshOutcome> SharedTokenRefresh::run(Refresh refresh)
{
    if (m_running)
        co_return co_await qCoro(this, &SharedTokenRefresh::finished);
    m_running = true;
    const QPointer<SharedTokenRefresh> self(this); // its interceptor may be gone by the end
    RefreshOutcome outcome = RefreshOutcome::Refused;
    try {
        outcome = co_await refresh();
    } catch (...) {
        // A refresh that raises counts as refused, like any other failed refresh.
    }
    if (!self)
        co_return outcome;
    m_running = false;
    emit finished(outcome);
    co_return outcome;
}

} // namespace quillet
