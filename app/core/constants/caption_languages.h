#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// A language the service can translate captions into.
struct CaptionLanguage
{
    QString code;
    QString name; // English name, as the service reports it
    QString flag; // flag emoji: the regional-indicator symbols of the region
};

// The fixed set of translation languages, in the order the chooser lists them.
class CaptionLanguages
{
public:
    static const QList<CaptionLanguage> &languages();
    // The code of the language with this English name (trimmed, any case), or none.
    static std::optional<QString> codeForName(const QString &name);
};

} // namespace quillet
