#pragma once

#include "app_driver.h"
#include "support/scripted_file_dialogs.h"

#include <memory>

namespace quillet::test {

// Walks the real program through its screens in the language of QUILLET_E2E_LANGUAGE, saving a
// picture of the X server's screen at each one into QUILLET_E2E_SCREENS. Facts: "shot <state>"
// per picture, "faint-<state> <texts>" for texts too faint to read there.
void runWindowTour(AppDriver &driver, std::shared_ptr<ScriptedFileDialogs> dialogs);

} // namespace quillet::test
