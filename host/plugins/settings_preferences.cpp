/*
 * Stores preferences through QSettings, and every change is written to storage at once with sync
 * instead of waiting for the object's destruction.
 */
#include "host/plugins/settings_preferences.h"

namespace quillet::host {

SettingsPreferences::SettingsPreferences()
    : m_settings(std::make_unique<QSettings>())
{
}

SettingsPreferences::SettingsPreferences(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

std::optional<QString> SettingsPreferences::getString(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    // A value of any other type yields nothing rather than being converted.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void SettingsPreferences::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

std::optional<qint64> SettingsPreferences::getInt(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    bool ok = false;
    // Unlike getString, this converts: a value that parses as a whole number, such as the text
    // "42", is returned as 42.
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && ok ? std::optional<qint64>(number) : std::nullopt;
}

void SettingsPreferences::setInt(const QString &key, qint64 value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

bool SettingsPreferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void SettingsPreferences::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

} // namespace quillet::host
