#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

namespace quillet {
namespace platform {
class Preferences;
}

// The stored interface language, as a language code ("fa", "en").
class LocalizationService
{
public:
    static constexpr char kLanguageKey[] = "app_language";
    static constexpr char kDefaultLanguage[] = "fa";

    // The stored language; on the first run stores and returns Persian. Raises when the
    // preferences cannot be reached, read or written.
    static QCoro::Task<QString> getInitialLocale();
    static QCoro::Task<> setLanguage(QString languageCode);

    // Forgets the preference store obtained earlier, so the next call looks it up again (tests).
    static void forgetPreferences();

private:
    static std::shared_ptr<platform::Preferences> preferences();
};

} // namespace quillet
