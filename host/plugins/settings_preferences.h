#pragma once

#include "platform/preferences.h"

#include <QSettings>

#include <memory>

namespace quillet::host {

// Preferences kept by QSettings: the application's own settings file, or a given file (tests).
class SettingsPreferences : public platform::Preferences
{
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString &fileName);

    std::optional<QString> getString(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;
    std::optional<qint64> getInt(const QString &key) const override;
    void setInt(const QString &key, qint64 value) override;
    bool contains(const QString &key) const override;
    void remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quillet::host
