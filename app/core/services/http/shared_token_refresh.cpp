#include "core/services/http/shared_token_refresh.h"

#include <QCoroSignal>

namespace quillet {

QCoro::Task<RefreshOutcome> SharedTokenRefresh::run(Refresh refresh)
{
    if (m_running)
        co_return co_await qCoro(this, &SharedTokenRefresh::finished);
    m_running = true;
    RefreshOutcome outcome = RefreshOutcome::Refused;
    try {
        outcome = co_await refresh();
    } catch (...) {
        // A refresh that raises counts as refused, like any other failed refresh.
    }
    m_running = false;
    emit finished(outcome);
    co_return outcome;
}

} // namespace quillet
