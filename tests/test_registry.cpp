/*
 * Tests reading the registry that Wine keeps in a prefix's system.reg. WindowsRegistry over a
 * WindowsHost looks up machine string values, and parseRegistryData turns the text after a value
 * name into a type and bytes. The systemReg sample holds two keys with plain, escaped, dword,
 * expandable and default values. Malformed or oversized files must be reported without being read
 * whole. A prefix owned by another user must be refused by the registry, the program locator and
 * the file copier alike.
 */
#include "platform/AppError.h"
#include "support/ScopedEnvironment.h"
#include "platform/FileCopier.h"
#include "platform/ProgramStarter.h"
#include "platform/WindowsRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::AppError;
using platform::WindowsHost;
using platform::WindowsRegistry;

namespace {

// A system.reg as Wine writes it.
const QByteArray systemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Microsoft\\\\Shared Tools\\\\MSINFO] 1700000000\n"
    "#time=1d9a0b0c0d0e0f0\n"
    "\"PATH\"=\"C:\\\\Program Files\\\\Common Files\\\\Microsoft Shared\\\\MSInfo\\\\msinfo32.exe\"\n"
    "\"Quoted\"=\"say \\\"hi\\\"\"\n"
    "\"Count\"=dword:00000007\n"
    "\n"
    "[Software\\\\Microsoft\\\\Shared Tools Location] 1700000000\n"
    "\"MSINFO\"=str(2):\"C:\\\\Program Files\\\\Common Files\\\\Microsoft Shared\\\\MSInfo\"\n"
    "@=\"the default\"\n";

} // namespace

class TestRegistry final : public QObject {
    Q_OBJECT
private slots:
    void readsMachineStrings_data();
    void readsMachineStrings();
    void malformedFileIsReported_data();
    void malformedFileIsReported();
    void anotherUsersPrefixIsNotUsed();
    void parsesWineValueData_data();
    void parsesWineValueData();
};

void TestRegistry::readsMachineStrings_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no system.reg at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // "<none>": not found

    QTest::newRow("string value") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << "PATH"
                                  << "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
    QTest::newRow("key and value in another case") << systemReg << "software\\MICROSOFT\\shared tools\\msinfo"
                                                   << "path"
                                                   << "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
    QTest::newRow("expandable string") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools Location" << "MSINFO"
                                       << "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
    QTest::newRow("escaped quotes") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << "Quoted"
                                    << "say \"hi\"";
    // An empty value name asks for the key's default value, written as @ in the file.
    QTest::newRow("default value") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools Location" << ""
                                   << "the default";
    // Count exists but holds a dword, so a string lookup finds nothing.
    QTest::newRow("a number is no string") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << "Count"
                                           << "<none>";
    QTest::newRow("missing value") << systemReg << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << "Other"
                                   << "<none>";
    QTest::newRow("missing key") << systemReg << "SOFTWARE\\Nobody" << "PATH" << "<none>";
    // Shared Tools has a subkey named MSINFO but no values of its own, so asking it for the value
    // MSINFO must find nothing.
    QTest::newRow("a value of the key's subkey is not the key's")
        << systemReg << "SOFTWARE\\Microsoft\\Shared Tools" << "MSINFO" << "<none>";
    QTest::newRow("no registry file") << QByteArray() << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << "PATH"
                                      << "<none>";
}

void TestRegistry::readsMachineStrings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // Each row gets its own prefix. The file is written only when the row gives one, and the QFile
    // closes at the end of the block, before the registry reads it.
    QTemporaryDir prefix;
    if (!file.isEmpty()) {
        QFile reg(prefix.filePath("system.reg"));
        QVERIFY(reg.open(QIODevice::WriteOnly));
        reg.write(file);
    }
    const auto found = WindowsRegistry(WindowsHost(prefix.path())).machineString(key, value);
    QCOMPARE(found.value_or("<none>"), expected);
}

void TestRegistry::malformedFileIsReported_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("size"); // the rest, up to this size, holds zeros and no line break

    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n garbage [Software\\x] \"PATH\"=\"") << qint64(0);
    // A 13-byte start resized to 200 MiB: the rest is zeros, one line with no break.
    QTest::newRow("one endless line") << QByteArray("WINE REGISTRY") << qint64(200) * 1024 * 1024;
}

void TestRegistry::malformedFileIsReported()
{
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QTemporaryDir prefix;
    QFile reg(prefix.filePath("system.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(start);
    // Only the endless-line row grows the file; the picture row keeps just its start.
    if (size > 0)
        QVERIFY(reg.resize(size));
    reg.close();
    // Peak resident size before the read; on Linux ru_maxrss is in kilobytes.
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    try {
        WindowsRegistry(WindowsHost(prefix.path())).machineString("Software\\x", "PATH");
        QFAIL("a file that is no registry must be reported");
    } catch (const AppError& error) {
        // The error must name the registry file itself.
        QCOMPARE(error.concerning(), prefix.filePath("system.reg"));
    }
    // Told from its first bytes: the endless line was never read whole.
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    // 50 * 1024 kB is 50 MiB, a quarter of the 200 MiB line, so a reader that held the line whole
    // would exceed it.
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 50 * 1024,
             qPrintable(QString("the reader grew by %1 kB").arg(after.ru_maxrss - before.ru_maxrss)));
}

void TestRegistry::anotherUsersPrefixIsNotUsed()
{
    // As root, a prefix handed to another user; as anyone else, one of root's.
    QTemporaryDir made;
    QString prefix = made.path();
    // Files root creates belong to root, so as root the test builds a complete prefix and hands it
    // to user and group 65534. Anyone else gets "/", which root owns.
    if (::geteuid() == 0) {
        QFile reg(made.filePath("system.reg"));
        QVERIFY(reg.open(QIODevice::WriteOnly));
        reg.write(systemReg);
        reg.close();
        QVERIFY(QDir(made.path()).mkpath("drive_c/windows"));
        QCOMPARE(::chown(QFile::encodeName(made.path()).constData(), 65534, 65534), 0);
    } else {
        prefix = "/";
    }
    // True only for an AppError with PermissionDenied that names the prefix and gives a detail.
    // Returning normally, or any other AppError, counts as not refused.
    const auto refused = [&](const std::function<void()>& use) {
        try {
            use();
        } catch (const AppError& error) {
            return error.code() == platform::ErrorCode::PermissionDenied && error.concerning() == prefix &&
                   !error.detail().isEmpty();
        }
        return false;
    };
    QVERIFY2(refused([&] {
                 WindowsRegistry(WindowsHost(prefix)).machineString("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                                                                    "PATH");
             }),
             "the registry is not read");
    QVERIFY2(refused([&] { platform::ProgramLocator(WindowsHost(prefix)).locate("C:\\windows\\a.exe"); }),
             "no program is looked for on its drive");
    // The copier is built with no host, so the prefix reaches it through WINEPREFIX for the rest
    // of the test.
    const ScopedEnvironment winePrefix("WINEPREFIX", QFile::encodeName(prefix));
    QVERIFY2(refused([&] { platform::AtomicFileCopier().copy(made.filePath("system.reg"), "C:\\windows\\x.sys"); }),
             "nothing is copied onto its drive");
    // A refused copy must also leave no file on the drive.
    QVERIFY(!QFileInfo::exists(made.filePath("drive_c/windows/x.sys")));
}

void TestRegistry::parsesWineValueData_data()
{
    QTest::addColumn<QString>("data"); // as it stands after "name"= in system.reg
    QTest::addColumn<int>("type");     // -1: not value data
    QTest::addColumn<QByteArray>("bytes");

    // Strings come back with their terminating zero byte. The type numbers are the Windows
    // registry types, 1 for a string.
    QTest::newRow("string") << "\"C:\\\\x\"" << 1 << QByteArray("C:\\x\0", 5);
    QTest::newRow("escaped quote and newline") << "\"a\\\"b\\nc\"" << 1 << QByteArray("a\"b\nc\0", 6);
    QTest::newRow("a character beyond ASCII, \\x and two digits") << "\"J\\xe4ger\"" << 1 << QByteArray("J\xe4ger\0", 6);
    QTest::newRow("\\x and four digits, beyond the ANSI code page") << "\"\\x20ac\"" << 1 << QByteArray("?\0", 2);
    QTest::newRow("an octal escape") << "\"a\\033b\"" << 1 << QByteArray("a\x1b" "b\0", 4);
    QTest::newRow("expandable string") << "str(2):\"%SystemRoot%\"" << 2 << QByteArray("%SystemRoot%\0", 13);
    // Eight hex digits become four bytes, least significant first: 0000abcd gives cd ab 00 00.
    QTest::newRow("dword, least significant byte first") << "dword:0000abcd" << 4 << QByteArray("\xcd\xab\0\0", 4);
    QTest::newRow("binary") << "hex:01,ff,00" << 3 << QByteArray("\x01\xff\0", 3);
    // Six UTF-16 bytes come back narrowed to one byte per character, 3 bytes in all.
    QTest::newRow("hex(1) holds UTF-16, handed over in ANSI") << "hex(1):43,00,3a,00,00,00" << 1 << QByteArray("C:\0", 3);
    // The string list keeps each zero terminator and the closing empty string, so 10 UTF-16 bytes
    // become 5.
    QTest::newRow("hex(7), a list of strings") << "hex(7):61,00,00,00,62,00,00,00,00,00" << 7 << QByteArray("a\0b\0\0", 5);
    // A hex type with no conversion, here 11, returns its bytes unchanged.
    QTest::newRow("hex of another type keeps its bytes") << "hex(b):01,02" << 11 << QByteArray("\x01\x02", 2);
    // Rows with type -1 must produce no value at all.
    QTest::newRow("an unclosed string") << "\"abc" << -1 << QByteArray();
    QTest::newRow("a dword that is no number") << "dword:xyz" << -1 << QByteArray();
    QTest::newRow("hex that is no hex") << "hex:0g" << -1 << QByteArray();
}

void TestRegistry::parsesWineValueData()
{
    QFETCH(QString, data);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);

    // An empty result stands for data that could not be read.
    const auto value = platform::parseRegistryData(data);
    if (type < 0) {
        QVERIFY(!value);
        return;
    }
    QVERIFY(value);
    QCOMPARE(int(value->type), type);
    QCOMPARE(value->data, bytes);
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
