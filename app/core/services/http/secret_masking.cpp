#include "core/services/http/secret_masking.h"

namespace quillet::secrets {

QString mask(const QString &value)
{
    constexpr int kShown = 8;
    if (value.size() <= 20)
        return QStringLiteral("***");
    return value.left(kShown) + QStringLiteral("...") + value.right(kShown);
}

QString addressWithoutSecrets(const QUrl &url)
{
    QString address = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url.hasQuery())
        address += QStringLiteral("?***");
    return address;
}

} // namespace quillet::secrets
