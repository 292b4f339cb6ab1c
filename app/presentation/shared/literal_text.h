#pragma once

#include <QString>

namespace quillet::LiteralText {

// A label for a button, from outside text (the service, file names): a button takes "&" as a
// keyboard mnemonic, hiding it or underlining the next letter, so each one is doubled to show
// as written.
QString forButton(const QString &text);

} // namespace quillet::LiteralText
