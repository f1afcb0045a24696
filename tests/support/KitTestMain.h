#pragma once

#include "kit/ClassicStyle.h"
#include "kit/Units.h"

#include <QApplication>
#include <QTest>

// The main of a test that builds controls of the kit but no window of the
// program's: the toolkit as the program prepares it (the classic style and
// fonts), without the browser engine.
#define TRELVANE_KIT_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char* argv[])                                                              \
    {                                                                                             \
        QApplication application(argc, argv);                                                     \
        QApplication::setStyle(new kit::ClassicStyle);                                            \
        kit::loadClassicFonts();                                                                  \
        QApplication::setFont(kit::defaultFont());                                                \
        TestClass test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                   \
    }
