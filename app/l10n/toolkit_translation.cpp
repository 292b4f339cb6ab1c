/*
 * Installs the toolkit's translation table for one interface language, uninstalling the previous
 * table on each switch and on destruction.
 */
#include "l10n/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quillet {

ToolkitTranslation::~ToolkitTranslation()
{
    remove();
}

bool ToolkitTranslation::use(const QString &languageCode)
{
    // A repeat code reloads nothing, so one that failed keeps returning false.
    if (languageCode == m_language)
        return m_translator != nullptr;
    // Uninstalling first means a failed load falls back to English, not the old language.
    remove();
    m_language = languageCode;
    if (languageCode == QLatin1String("en"))
        return false; // the toolkit speaks English on its own
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + languageCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    m_translator = std::move(translator);
    return true;
}

void ToolkitTranslation::remove()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

} // namespace quillet
