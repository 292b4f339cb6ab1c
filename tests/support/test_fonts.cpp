#include "support/test_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace quillet::test {

void loadTestFonts()
{
    const QDir dir(qEnvironmentVariable("QUILLET_FONT_DIR"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

QString persianTestFamily()
{
    return QStringLiteral("Noto Sans Arabic");
}

} // namespace quillet::test
