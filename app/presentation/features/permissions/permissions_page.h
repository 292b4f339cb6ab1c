#pragma once

#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace quillet {

class AppLocalizations;

struct PermissionsTiming
{
    std::chrono::milliseconds permissionLimit{5000};
    std::chrono::milliseconds continueDelay{150};
};

// Checks the media permission under a spinner, then replaces itself with the main navigation,
// whatever the answer: time-outs and errors are only logged.
class PermissionsPage : public QWidget
{
    Q_OBJECT
public:
    using Timing = PermissionsTiming;
    using PermissionRequest = std::function<QCoro::Task<bool>()>;

    // request: the platform's permission request (MediaPermissionService by default).
    explicit PermissionsPage(const AppLocalizations &texts, Timing timing = Timing(),
                             PermissionRequest request = {}, QWidget *parent = nullptr);

    bool isChecking() const { return m_checking; }

private:
    QCoro::Task<> checkPermissions(bool showCheckingState = false);
    QCoro::Task<> continueToApp();

    Timing m_timing;
    PermissionRequest m_request;
    bool m_checking = true;
};

} // namespace quillet
