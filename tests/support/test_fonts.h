#pragma once

#include <QString>

namespace quillet::test {

// Registers the fonts copied into the build (QUILLET_FONT_DIR) with the application.
void loadTestFonts();

// The family of the Persian font used in caption tests.
QString persianTestFamily();

} // namespace quillet::test
