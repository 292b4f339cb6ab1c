// Test main: a QApplication (offscreen) lives for the whole run, as in the real program.
#include "support/test_fonts.h"

#include <QApplication>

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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    quillet::test::loadTestFonts();
    return RUN_ALL_TESTS();
}
