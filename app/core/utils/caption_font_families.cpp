#include "core/utils/caption_font_families.h"

#include <QFont>
#include <QHash>
#include <QMutex>

namespace quillet {
namespace {

const QString kSans = QStringLiteral("Noto Sans Arabic");
const QString kNaskh = QStringLiteral("Noto Naskh Arabic");
const QString kKufi = QStringLiteral("Noto Kufi Arabic");
const QString kLatin = QStringLiteral("DejaVu Sans");

// The names screens and captions use, and the shipped font that stands for each.
const QHash<QString, QString> &familyTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("YekanBakhFa"), kSans},
        {QStringLiteral("Kalameh"), kKufi},
        {QStringLiteral("Hasti"), kNaskh},
        {QStringLiteral("Abar"), kKufi},
        {QStringLiteral("Kaghaz"), kNaskh},
        {QStringLiteral("Leila"), kNaskh},
        {QStringLiteral("IRANSans"), kSans},
        {QStringLiteral("Bakh"), kSans},
        {QStringLiteral("Doran"), kKufi},
        {QStringLiteral("Farhang"), kNaskh},
        {QStringLiteral("Peyda"), kSans},
        {QStringLiteral("Sarbaz"), kKufi},
        {QStringLiteral("Vazirmatn"), kSans},
        {QStringLiteral("GoogleSans"), kLatin},
    };
    return table;
}

struct RuntimeFamilies
{
    QMutex mutex;
    QHash<QString, QString> loaded;
};

RuntimeFamilies &runtimeFamilies()
{
    static RuntimeFamilies families;
    return families;
}

} // namespace

QStringList CaptionFontFamilies::resolve(const QString &family)
{
    const QString shipped = familyTable().value(family);
    if (shipped.isEmpty()) {
        QMutexLocker lock(&runtimeFamilies().mutex);
        return {runtimeFamilies().loaded.value(family, family), kSans, kLatin};
    }
    if (shipped == kLatin)
        return {kLatin, kSans};
    return {shipped, kLatin};
}

void CaptionFontFamilies::addRuntimeFamily(const QString &family, const QString &loadedFamily)
{
    {
        QMutexLocker lock(&runtimeFamilies().mutex);
        runtimeFamilies().loaded.insert(family, loadedFamily);
    }
    QFont::insertSubstitutions(family, resolve(family));
}

void CaptionFontFamilies::installSubstitutions()
{
    for (auto it = familyTable().cbegin(); it != familyTable().cend(); ++it)
        QFont::insertSubstitutions(it.key(), resolve(it.key()));
}

QStringList CaptionFontFamilies::catalogue()
{
    return familyTable().keys();
}

} // namespace quillet
