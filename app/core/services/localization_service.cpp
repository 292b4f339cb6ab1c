/*
 * Reads and writes the interface language in the preference store that the plug-in registry
 * provides. The store is looked up on first use and kept in a function-local pointer until
 * forgetPreferences clears it.
 */
#include "core/services/localization_service.h"

#include "platform/plugin_registry.h"
#include "platform/preferences.h"

#include <stdexcept>

namespace quillet {
namespace {

std::shared_ptr<platform::Preferences> &keptPreferences()
{
    static std::shared_ptr<platform::Preferences> kept;
    return kept;
}

} // namespace

std::shared_ptr<platform::Preferences> LocalizationService::preferences()
{
    auto &kept = keptPreferences();
    // A null result from the registry is not kept, so each call asks again until a store is
    // registered.
    if (!kept)
        kept = platform::PluginRegistry::instance().get<platform::Preferences>();
    if (!kept)
        throw std::runtime_error("No preference store is available");
    return kept;
}

QCoro::Task<QString> LocalizationService::getInitialLocale()
{
    const auto store = preferences();
    // Only an absent value leads to the default; whatever text is stored is returned as it is.
    const std::optional<QString> stored = store->getString(QString::fromLatin1(kLanguageKey));
    if (!stored) {
        // The default is written before it is returned, so later runs read it from the store.
        co_await setLanguage(QString::fromLatin1(kDefaultLanguage));
        co_return QString::fromLatin1(kDefaultLanguage);
    }
    co_return *stored;
}

QCoro::Task<> LocalizationService::setLanguage(QString languageCode)
{
    preferences()->setString(QString::fromLatin1(kLanguageKey), languageCode);
    co_return;
}

void LocalizationService::forgetPreferences()
{
    keptPreferences().reset();
}

} // namespace quillet
