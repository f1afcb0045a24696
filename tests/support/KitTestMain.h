#pragma once

#include "kit/Units.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

// The main of a test that builds controls of the kit but no window of the
// program's: the toolkit as the program prepares it (the classic style and
// fonts), without the browser engine.
#define TRELVANE_KIT_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char* argv[])                                                              \
    {                                                                                             \
        QApplication application(argc, argv);                                                     \
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));                 \
        kit::loadClassicFonts();                                                                  \
        QApplication::setFont(kit::defaultFont());                                                \
        TestClass test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                   \
    }
