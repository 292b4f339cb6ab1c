/*
 * Assembles the fixed information sheets from the localized texts. Each sheet is a localized title
 * plus sections converted from (title, body) pairs. The support and deletion addresses from
 * build_settings are inserted into the texts where the sheet needs them. Also builds the action
 * label and mailto link used to request account deletion.
 */
#include "presentation/features/info_sheets/info_sheets.h"

#include "build_settings.h"
#include "l10n/app_localizations.h"

#include <QUrlQuery>

namespace quillet {

QList<InfoBottomSheetSection> InfoSheets::sections(const QList<QPair<QString, QString>> &pairs)
{
    QList<InfoBottomSheetSection> result;
    // Keeps the pairs' order, and an empty list gives a sheet with no sections.
    for (const auto &[title, body] : pairs)
        result.append({title, body});
    return result;
}

InfoSheet InfoSheets::termsOfUse(const AppLocalizations &texts)
{
    return {texts.termsOfServiceTitle(), sections(texts.termsOfUseSections())};
}

InfoSheet InfoSheets::privacyPolicy(const AppLocalizations &texts)
{
    return {texts.privacyPolicyTitle(),
            sections(texts.privacyPolicySections(QString::fromUtf8(build_settings::kAccountDeletionEmail)))};
}

InfoSheet InfoSheets::support(const AppLocalizations &texts)
{
    return {texts.supportTitle(), sections(texts.supportSections(QString::fromUtf8(build_settings::kSupportEmail)))};
}

InfoSheet InfoSheets::accountDeletion(const AppLocalizations &texts)
{
    return {texts.deleteAccountTitle(),
            sections(texts.accountDeletionSections(QString::fromUtf8(build_settings::kAccountDeletionEmail)))};
}

QString InfoSheets::accountDeletionAction(const AppLocalizations &texts)
{
    return texts.deleteAccountAction(QString::fromUtf8(build_settings::kAccountDeletionEmail));
}

QUrl InfoSheets::accountDeletionMailLink()
{
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    // For a mailto URL the path holds the address and the query carries the subject.
    link.setPath(QString::fromUtf8(build_settings::kAccountDeletionEmail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Account Deletion Request"));
    link.setQuery(query);
    return link;
}

} // namespace quillet
