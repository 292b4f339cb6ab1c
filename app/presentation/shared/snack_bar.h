#pragma once

#include "presentation/shared/foot_notice.h"

#include <functional>

class QPushButton;

namespace quillet {

// A floating message at the foot of the window, optionally with one action.
class SnackBar : public FootNotice
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    static SnackBar *show(QWidget *host, const QString &message,
                          std::chrono::milliseconds duration = kDefaultDuration,
                          const QString &actionText = {}, std::function<void()> action = {});

    QPushButton *actionButton() const { return m_action; }

private:
    SnackBar(QWidget *host, const QString &message, std::chrono::milliseconds duration);

    QPushButton *m_action = nullptr;
};

} // namespace quillet
