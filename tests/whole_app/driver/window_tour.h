#pragma once

#include "app_driver.h"
#include "platform/file_dialogs.h"
#include "support/scripted_file_dialogs.h"

#include <memory>

namespace quillet::test {

// Walks the real program through its screens in the language of QUILLET_E2E_LANGUAGE, saving a
// picture of the X server's screen at each one into QUILLET_E2E_SCREENS. Facts: "shot <state>"
// per picture, "faint-<state> <texts>" for texts too faint to read there.
void runWindowTour(AppDriver &driver, std::shared_ptr<ScriptedFileDialogs> dialogs);

// The program's own file dialogs, kept before the driver's script stands in for them: the tour
// opens them once for a picture of the dialog a person meets.
void keepProgramFileDialogs(std::shared_ptr<platform::FileDialogs> own);

} // namespace quillet::test
