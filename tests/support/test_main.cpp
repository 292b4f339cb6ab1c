// Test main: a QApplication (offscreen) lives for the whole run, as in the real program.
#include "support/test_fonts.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        // CTest lists the cases before running them; that needs no application.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    }
    // Test programs live next to the application's binaries and its fonts folder.
    const QByteArray binDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath().toLocal8Bit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUILLET_BIN_DIR"))
        qputenv("QUILLET_BIN_DIR", binDir);
    if (qEnvironmentVariableIsEmpty("QUILLET_FONT_DIR"))
        qputenv("QUILLET_FONT_DIR", binDir + "/fonts");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    quillet::test::loadTestFonts();
    return RUN_ALL_TESTS();
}
