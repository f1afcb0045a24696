/*
 * Tests platform::runGuarded and platform::guarded, which run a callable, catch what it throws and
 * report it in a message box. A ServiceSwap installs a ScriptedMessageBox that records each box
 * asked for and answers from its list, so the tests read the title, buttons and text of each
 * report. The last slot instead opens the real QtMessageBox under the style and fonts that
 * initTestCase sets for the whole application, then measures its width.
 */
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"
#include "platform/PictureLoader.h"
#include "platform/Services.h"
#include "kit/ClassicStyle.h"
#include "kit/Units.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServiceSwap.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using platform::Answer;
using platform::AppError;
using platform::ErrorCode;

// Registered so the two enums can serve as QTest data columns.
Q_DECLARE_METATYPE(platform::Buttons)
Q_DECLARE_METATYPE(platform::Icon)

class TestErrorGuard final : public QObject {
    Q_OBJECT
private slots:
    void stopsAtTheFailingStepAndReports();
    void reportsEveryKindOfFailure_data();
    void reportsEveryKindOfFailure();
    void eventsGoOnAfterAReport();
    // The real boxes in the program's own style and font.
    void initTestCase();
    void theRealBoxIsWideEnoughForItsTitle_data();
    void theRealBoxIsWideEnoughForItsTitle();
};

void TestErrorGuard::stopsAtTheFailingStepAndReports()
{
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Anzel5.vyp"));

    QStringList steps;
    // runGuarded returns false when the callable threw, and the throw ends the callable, so
    // "third" is never added.
    const bool finished = platform::runGuarded([&] {
        steps << QStringLiteral("first");
        // The path lies in an empty temporary folder, so the load fails, and the report must carry
        // code 53, its message and the path.
        platform::Services::instance().pictureLoader().load(missing);
        steps << QStringLiteral("third");
    });

    QVERIFY(!finished);
    QCOMPARE(steps, QStringList{QStringLiteral("first")});
    QCOMPARE(boxes->asked().size(), 1);
    const auto& box = boxes->asked().first();
    QCOMPARE(box.title, QStringLiteral("Trelvane Audio Player"));
    QCOMPARE(box.buttons, platform::Buttons::Ok);
    QVERIFY2(box.text.contains(QStringLiteral("File not found")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("53")), qPrintable(box.text));
    QVERIFY2(box.text.contains(missing), qPrintable(box.text));
}

void TestErrorGuard::reportsEveryKindOfFailure_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expectedText");
    // kind picks what the lambda throws: the program's own error keeps its message, bad_alloc
    // reads "Out of memory", and anything else reads "Internal error".
    QTest::newRow("the program's error") << 0 << "Disk full";
    QTest::newRow("out of memory") << 1 << "Out of memory";
    QTest::newRow("a library's exception") << 2 << "Internal error";
    QTest::newRow("anything else thrown") << 3 << "Internal error";
}

void TestErrorGuard::reportsEveryKindOfFailure()
{
    QFETCH(int, kind);
    QFETCH(QString, expectedText);
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    platform::runGuarded([kind] {
        switch (kind) {
        case 0: throw AppError(ErrorCode::DiskFull, QStringLiteral("Converted\\Anzel.jpg"));
        case 1: throw std::bad_alloc();
        case 2: throw std::runtime_error("vector too long");
        // An int is thrown, so the guard must also catch throws not derived from std::exception.
        default: throw 42;
        }
    });
    QCOMPARE(boxes->asked().size(), 1);
    QVERIFY2(boxes->asked().first().text.contains(expectedText), qPrintable(boxes->asked().first().text));
}

void TestErrorGuard::eventsGoOnAfterAReport()
{
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    bool laterEventServed = false;
    // The exception is caught inside the wrapped callable and never reaches the event loop.
    QTimer::singleShot(0, qApp, platform::guarded([] {
        throw AppError(ErrorCode::FileNotFound, QStringLiteral("Update.exe"));
    }));
    // Due 1 ms later, it only runs if the loop kept going after the first timer's report.
    QTimer::singleShot(1, qApp, [&] { laterEventServed = true; });
    QTRY_VERIFY(laterEventServed);
    QCOMPARE(boxes->asked().size(), 1);
}

void TestErrorGuard::initTestCase()
{
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new kit::ClassicStyle);
    kit::loadClassicFonts();
    QApplication::setFont(kit::defaultFont());
}

void TestErrorGuard::theRealBoxIsWideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<platform::Buttons>("buttons");
    QTest::addColumn<platform::Icon>("icon");
    QTest::newRow("a run-time error") << "Run-time error '53':\n\nFile not found" << platform::Buttons::Ok
                                      << platform::Icon::Exclamation;
    QTest::newRow("the backup question") << "Back up the original logos?" << platform::Buttons::YesNo
                                         << platform::Icon::Question;
    QTest::newRow("a one-word notice") << "Done" << platform::Buttons::Ok << platform::Icon::None;
}

void TestErrorGuard::theRealBoxIsWideEnoughForItsTitle()
{
    QFETCH(QString, text);
    QFETCH(platform::Buttons, buttons);
    QFETCH(platform::Icon, icon);
    // The real box, answered once it is up; a short text must not make it
    // narrower than its title in a window manager's title bar: a bold sans
    // face as window managers use, beside a window menu and three buttons
    // (openbox draws its 8-point one there, with 22-pixel buttons).
    int width = 0;
    // A zero-delay timer fires inside the box's modal loop, so it finds the box as the active
    // modal widget, reads its width and closes it, which lets show return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        box->close();
    });
    platform::QtMessageBox().show({text, buttons, icon, "Trelvane Audio Player"});
    const QFont titleFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    const int title = QFontMetrics(titleFont).horizontalAdvance("Trelvane Audio Player");
    // The box needs the title's width plus 4 × 22 for the menu and three buttons plus 16 of
    // margin: a 150-pixel title needs 254 pixels.
    QVERIFY2(width >= title + 4 * 22 + 16,
             qPrintable(QString("the box is %1 wide for a %2 title").arg(width).arg(title)));
}

QTEST_MAIN(TestErrorGuard)
#include "test_errorguard.moc"
