#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace quillet {

// How a token refresh ended.
enum class RefreshOutcome {
    Refreshed, // new tokens are stored
    Refused,   // the service refused, or there was nothing to refresh with
    NoAnswer,  // the service was never heard from (connection error, time-out)
};

// One refresh under way. Its callers hold it, so that they hear how it ended even when the
// SharedTokenRefresh that started it is gone by then.
class TokenRefreshRun : public QObject
{
    Q_OBJECT
signals:
    void finished(quillet::RefreshOutcome outcome);
};

// Lets overlapping 401 answers share one refresh: the first caller runs it, callers that
// arrive while it runs wait for its outcome. A service that rotates refresh tokens would refuse
// a second refresh with the old token and so sign the user out.
class SharedTokenRefresh : public QObject
{
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<RefreshOutcome>()>;

    QCoro::Task<RefreshOutcome> run(Refresh refresh);

private:
    std::shared_ptr<TokenRefreshRun> m_running; // none while no refresh runs
};

} // namespace quillet
