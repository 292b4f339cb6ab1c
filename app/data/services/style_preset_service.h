#pragma once

#include "data/datasources/v2_api_data_source.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace quillet {

namespace platform {
class Preferences;
}

// The caption style presets, kept for a day in the preferences; an older copy stands in when
// the service cannot be reached.
class StylePresetService
{
public:
    static constexpr char kCacheKey[] = "style_presets_cache";
    static constexpr char kCacheTimestampKey[] = "style_presets_cache_timestamp";
    static constexpr std::chrono::hours kCacheLifetime{24};

    explicit StylePresetService(HttpClient &client = HttpClient::instance());

    // Raises the service call's failure only when there is no cached copy at all.
    QCoro::Task<QList<StylePreset>> getStylePresets();

    std::optional<QList<StylePreset>> getCachedPresets(bool ignoreExpiry = false);
    void cachePresets(const QList<StylePreset> &presets); // never fails

private:
    std::shared_ptr<platform::Preferences> preferences();

    V2ApiDataSource m_dataSource;
    std::shared_ptr<platform::Preferences> m_preferences;
};

} // namespace quillet
