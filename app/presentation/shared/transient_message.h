#pragma once

#include "presentation/shared/foot_notice.h"

namespace quillet {

// The brief message a desktop shows at the foot of the window (a "toast").
class TransientMessage : public FootNotice
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{2000};

    static TransientMessage *show(QWidget *host, const QString &message,
                                  std::chrono::milliseconds duration = kDefaultDuration);

private:
    TransientMessage(QWidget *host, const QString &message, std::chrono::milliseconds duration);
};

} // namespace quillet
