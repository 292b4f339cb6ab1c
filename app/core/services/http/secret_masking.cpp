/*
 * Helpers that strip or shorten secrets before values reach logs and error texts.
 */
#include "core/services/http/secret_masking.h"

namespace quillet::secrets {

QString mask(const QString &value)
{
    constexpr int kShown = 8;
    // Example: a 40-character token shows as its first 8 characters, "...", and its last 8. At 20
    // or fewer characters, those 16 would be most of the value, so only "***" is shown.
    if (value.size() <= 20)
        return QStringLiteral("***");
    return value.left(kShown) + QStringLiteral("...") + value.right(kShown);
}

Json withMembersMasked(Json value, const std::function<bool(const std::string &name)> &isSecret)
{
    if (value.is_object()) {
        for (auto &[key, member] : value.items()) {
            // A secret-named member that is not text (a number or an object) is walked into rather
            // than masked, so text members nested inside it are still checked by name.
            if (isSecret(key) && member.is_string())
                member = mask(QString::fromStdString(member.get<std::string>())).toStdString();
            else
                member = withMembersMasked(std::move(member), isSecret);
        }
    } else if (value.is_array()) {
        for (Json &element : value)
            element = withMembersMasked(std::move(element), isSecret);
    }
    return value;
}

QString addressWithoutSecrets(const QUrl &url)
{
    QString address = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url.hasQuery())
        address += QStringLiteral("?***");
    return address;
}

} // namespace quillet::secrets
