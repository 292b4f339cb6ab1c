#include "support/test_fonts.h"

#include "presentation/theme/app_fonts.h"

namespace quillet::test {

void loadTestFonts()
{
    // As the program does at start-up: without the family substitutions a caption drawn by its
    // catalogue name ("Kalameh") silently falls back to whatever system font has the letters.
    AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
}

QString persianTestFamily()
{
    return QStringLiteral("Noto Sans Arabic");
}

} // namespace quillet::test
