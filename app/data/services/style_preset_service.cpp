/*
 * Serves the caption style presets from a JSON copy kept in the preferences while that copy is
 * under a day old; otherwise it fetches them and rewrites the copy with a fresh timestamp. When
 * the fetch fails, an expired copy is returned instead, and the failure is raised only when no
 * readable copy exists. Without a Preferences plugin nothing is cached.
 */
#include "data/services/style_preset_service.h"

#include "core/utils/clock.h"
#include "platform/plugin_registry.h"
#include "platform/preferences.h"

namespace quillet {

StylePresetService::StylePresetService(HttpClient &client) : m_dataSource(client)
{
}

std::shared_ptr<platform::Preferences> StylePresetService::preferences()
{
    // The plugin is looked up lazily and kept once found; while none is registered, each call asks
    // the registry again.
    if (!m_preferences)
        m_preferences = platform::PluginRegistry::instance().get<platform::Preferences>();
    return m_preferences;
}

QCoro::Task<QList<StylePreset>> StylePresetService::getStylePresets()
{
    if (std::optional<QList<StylePreset>> cached = getCachedPresets())
        co_return *cached;
    // Kept so that, when no copy exists, the caller sees the fetch's own failure rather than a
    // cache error.
    std::exception_ptr fetchFailure;
    try {
        QList<StylePreset> presets = co_await m_dataSource.getStylePresets();
        cachePresets(presets);
        co_return presets;
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    if (std::optional<QList<StylePreset>> stale = getCachedPresets(true))
        co_return *stale;
    std::rethrow_exception(fetchFailure);
}

std::optional<QList<StylePreset>> StylePresetService::getCachedPresets(bool ignoreExpiry)
{
    const std::shared_ptr<platform::Preferences> store = preferences();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->getString(QString::fromLatin1(kCacheKey));
    const std::optional<qint64> writtenAt = store->getInt(QString::fromLatin1(kCacheTimestampKey));
    if (!text || !writtenAt)
        return std::nullopt;
    const qint64 lifetimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(kCacheLifetime).count();
    // Both values are milliseconds since the epoch. A copy written 25 hours ago is 90,000,000 ms
    // old, above the 86,400,000 ms lifetime, so it is skipped unless ignoreExpiry is set.
    if (!ignoreExpiry && Clock::nowMsSinceEpoch() - *writtenAt > lifetimeMs)
        return std::nullopt;
    try {
        QList<StylePreset> presets;
        const Json cached = json::parse(*text);
        for (const Json &preset : json::requireArray(cached, "cached style presets"))
            presets.append(StylePreset::fromJson(preset));
        return presets;
    } catch (const std::exception &) {
        return std::nullopt; // a damaged cache counts as none
    }
}

void StylePresetService::cachePresets(const QList<StylePreset> &presets)
{
    const std::shared_ptr<platform::Preferences> store = preferences();
    if (!store)
        return;
    try {
        Json list = Json::array();
        for (const StylePreset &preset : presets)
            list.push_back(preset.toJson());
        store->setString(QString::fromLatin1(kCacheKey), json::dumpString(list));
        store->setInt(QString::fromLatin1(kCacheTimestampKey), Clock::nowMsSinceEpoch());
    } catch (const std::exception &) {
        // The cache is a convenience; the presets were fetched all the same.
    }
}

} // namespace quillet
