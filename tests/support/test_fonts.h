#pragma once

#include <QString>

namespace quillet::test {

// Registers the fonts copied into the build (QUILLET_FONT_DIR) as the program does its own.
void loadTestFonts();

// The family of the Persian font used in caption tests.
QString persianTestFamily();

} // namespace quillet::test
