#pragma once

#include "presentation/features/info_sheets/info_bottom_sheet.h"

#include <QUrl>

namespace quillet {

class AppLocalizations;

// A fixed information sheet in one language.
struct InfoSheet
{
    QString title;
    QList<InfoBottomSheetSection> sections;
};

// The four fixed sheets of the sign-in and settings screens, and the account-deletion e-mail.
class InfoSheets
{
public:
    static InfoSheet termsOfUse(const AppLocalizations &texts);
    static InfoSheet privacyPolicy(const AppLocalizations &texts);
    static InfoSheet support(const AppLocalizations &texts);
    static InfoSheet accountDeletion(const AppLocalizations &texts);
    // The deletion sheet's action label.
    static QString accountDeletionAction(const AppLocalizations &texts);

    // mailto:<deletion address>?subject=Account Deletion Request (the subject in English in
    // both languages).
    static QUrl accountDeletionMailLink();

    static QList<InfoBottomSheetSection> sections(const QList<QPair<QString, QString>> &pairs);
};

} // namespace quillet
