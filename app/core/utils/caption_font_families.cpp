#include "core/utils/caption_font_families.h"

#include <QFont>
#include <QHash>
#include <QMutex>

namespace quillet {
namespace {

const QString kUi = QStringLiteral("Vazirmatn");
const QString kLatin = QStringLiteral("DejaVu Sans");

// The names screens and captions use, and the shipped face that stands for each. Every caption
// name has a face of its own, so that picking another font changes what the captions look like;
// all of them cover the whole Persian alphabet and the Persian digits.
const QHash<QString, QString> &familyTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("YekanBakhFa"), kUi},
        {QStringLiteral("Kalameh"), QStringLiteral("Noto Kufi Arabic")},
        {QStringLiteral("Hasti"), QStringLiteral("Noto Nastaliq Urdu")},
        {QStringLiteral("Abar"), QStringLiteral("Homa")},
        {QStringLiteral("Kaghaz"), QStringLiteral("Amiri")},
        {QStringLiteral("Leila"), QStringLiteral("Scheherazade")},
        {QStringLiteral("IRANSans"), QStringLiteral("Noto Sans Arabic")},
        {QStringLiteral("Bakh"), QStringLiteral("Harmattan")},
        {QStringLiteral("Doran"), QStringLiteral("Lateef")},
        {QStringLiteral("Farhang"), QStringLiteral("Noto Naskh Arabic")},
        {QStringLiteral("Peyda"), QStringLiteral("Nazli")},
        {QStringLiteral("Sarbaz"), QStringLiteral("Titr")},
        {QStringLiteral("Vazirmatn"), kUi},
        {QStringLiteral("GoogleSans"), QStringLiteral("IBM Plex Sans Arabic")},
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
        return {runtimeFamilies().loaded.value(family, family), kUi, kLatin};
    }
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
