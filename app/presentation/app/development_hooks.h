#pragma once

namespace quillet {

class QuilletApp;

// Development settings read from the environment, used by the end-to-end tests of the program:
//   QUILLET_DEV_REPORT_FIRST_SCREEN=1  print one line describing the first screen and the window
//   QUILLET_DEV_GRAB_PATH=<file.png>    save a picture of the window once the first screen shows
//   QUILLET_DEV_CLOSE_AFTER_MS=<n>      close the main window n ms after the first screen shows
//   QUILLET_DEV_DRIVER=<library.so>      load a library that drives the program as a person would,
//                                       through its quillet_dev_driver_start(QWidget *root)
class DevelopmentHooks
{
public:
    static void attach(QuilletApp *app);

private:
    static void startDriver(QuilletApp *app);
};

} // namespace quillet
