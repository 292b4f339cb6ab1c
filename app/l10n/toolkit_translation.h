#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace quillet {

// The toolkit's own texts (standard dialogs, context menus, button boxes) in the interface
// language, installed application-wide for as long as this object lives.
class ToolkitTranslation
{
public:
    ToolkitTranslation() = default;
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation &) = delete;
    ToolkitTranslation &operator=(const ToolkitTranslation &) = delete;

    // Switches to languageCode's texts; English, or a language without a table, uses the built-in
    // English texts. Returns whether a table was installed.
    bool use(const QString &languageCode);

private:
    void remove();

    QString m_language;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace quillet
