// A save on Windows: what it must leave alone (a file the program never read, a drive that is not
// there), the reason it gives for a read-only file, and its sync.
#include "datafile/DataFileSession.h"
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DiskSync.h"
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/DataFolder.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/PrivateFolder.h"
#include "datafile/disk/SystemReason.h"

#include "Fixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using datafile::SaveResult;

namespace {

bool setAttributes(const QString &path, DWORD attributes)
{
    return SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), attributes) != 0;
}

// A drive letter this PC does not have, or 0.
char missingDrive()
{
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'Y'; letter > 'B'; --letter) {
        if (!(drives & (1u << (letter - 'A'))))
            return letter;
    }
    return 0;
}

records::RecordTable oneNewRecord()
{
    records::RecordTable table;
    table.setField(1, records::Name, QStringLiteral("新しい記録"));
    return table;
}

} // namespace

class SaveTargetTest : public QObject {
    Q_OBJECT
private slots:
    void fileNeverReadIsNotReplaced_data();
    void fileNeverReadIsNotReplaced();
    void noSuchDriveIsNamed();
    void readOnlyFileGivesOurWords();
    void syncAsksTheSystem();
    void inPlaceWriteBesideAnEarlierCopy();
    void fileHeldOpenByAnotherIsToldSo_data();
    void fileHeldOpenByAnotherIsToldSo();
    void fileHeldSinceOrBeforeStartUp_data();
    void fileHeldSinceOrBeforeStartUp();
};

void SaveTargetTest::fileNeverReadIsNotReplaced_data()
{
    QTest::addColumn<uint>("attributes");
    QTest::addColumn<bool>("replaced");
    // clang-format off
    QTest::newRow("hidden")            << uint(FILE_ATTRIBUTE_HIDDEN)                          << false;
    QTest::newRow("system")            << uint(FILE_ATTRIBUTE_SYSTEM)                          << false;
    QTest::newRow("hidden and system") << uint(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) << false;
    QTest::newRow("plain, archived")   << uint(FILE_ATTRIBUTE_ARCHIVE)                         << true;
    // clang-format on
}

// Start-up takes a hidden or system file for none, so its records never reach the window.
void SaveTargetTest::fileNeverReadIsNotReplaced()
{
    QFETCH(uint, attributes);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = recordLines(3);
    writeFile(path, old);
    QVERIFY(setAttributes(path, attributes));
    const datafile::ExistsResult found = datafile::dataFileExists(path);
    QVERIFY(found.ok);
    QCOMPARE(found.exists, replaced);

    const records::RecordTable table = oneNewRecord();
    const SaveResult saved = datafile::saveDataFile(path, table, 1);
    QCOMPARE(saved.ok, replaced);
    if (replaced) {
        QCOMPARE(readFile(path), encodedRecords(table, 1));
        return;
    }
    QVERIFY2(saved.errorString.contains(QStringLiteral("隠しファイルかシステム ファイル")), qPrintable(saved.errorString));
    QCOMPARE(saved.onDisk, SaveResult::OnDisk::OldFileWhole);
    QCOMPARE(readFile(path), old);
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_NORMAL)); // or the temporary folder cannot go
}

// Most PCs have no drive A: the user is told so, not that a folder cannot be made.
void SaveTargetTest::noSuchDriveIsNamed()
{
    const char letter = missingDrive();
    if (!letter)
        QSKIP("every drive letter is in use");
    const QString drive = QStringLiteral("%1:").arg(QLatin1Char(letter));
    const QString path = drive + QStringLiteral("/カロメス.txt");
    const datafile::ExistsResult found = datafile::dataFileExists(path);
    QVERIFY2(found.ok, qPrintable(found.errorString));
    QVERIFY(!found.exists);

    const SaveResult saved = datafile::saveDataFile(path, oneNewRecord(), 1);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.errorString.contains(QStringLiteral("ドライブ %1 がありません").arg(drive)), qPrintable(saved.errorString));
    QCOMPARE(saved.onDisk, SaveResult::OnDisk::NoFileBefore);
}

// Windows' own text is a sentence of its own; inside our brackets it doubled the full stop.
void SaveTargetTest::readOnlyFileGivesOurWords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = recordLines(2);
    writeFile(path, old);
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_READONLY));
    const SaveResult saved = datafile::saveDataFile(path, oneNewRecord(), 1);
    QVERIFY(setAttributes(path, FILE_ATTRIBUTE_NORMAL));
    QVERIFY(!saved.ok);
    QVERIFY2(saved.errorString.contains(QStringLiteral("アクセスする権限がありません")), qPrintable(saved.errorString));
    QVERIFY2(!saved.errorString.contains(QStringLiteral("。）")), qPrintable(saved.errorString));
    QCOMPARE(saved.onDisk, SaveResult::OnDisk::OldFileWhole);
    QCOMPARE(readFile(path), old);
}

// The sync must reach the system's cache, not only Qt's buffer, which is empty here: the
// system refuses to flush a file opened only for reading.
void SaveTargetTest::syncAsksTheSystem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, recordLines(1));
    QFile reading(path);
    QVERIFY(reading.open(QIODevice::ReadOnly));
    QCOMPARE(datafile::syncFile(reading), int(ERROR_ACCESS_DENIED));
    QFile writing(path);
    QVERIFY(writing.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    QCOMPARE(writing.write("x"), qint64(1));
    QCOMPARE(datafile::syncFile(writing), 0);
}

// An earlier write's journal and a stale part of one, left in the state folder, do not stop the
// next in-place write: Qt's file calls set no errno on Windows, so every file call there must
// be read from the system's own error.
void SaveTargetTest::inPlaceWriteBesideAnEarlierCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, recordLines(2));
    const datafile::PrivateFolder state = datafile::stateFolder();
    QVERIFY2(state.ok(), qPrintable(datafile::systemReason(state.error)));
    const QString journal = QDir(state.path).filePath(QStringLiteral("カロメス（控え）-%1.txt").arg(datafile::dataFileKey(path).left(8)));
    writeFile(journal, "earlier");
    writeFile(QDir(state.path).filePath(u'.' + QFileInfo(journal).fileName() + QStringLiteral(".part")), "part");
    QCOMPARE(datafile::unfinishedInPlaceCopy(path), journal); // the name the write uses
    const QByteArray bytes = recordLines(3);
    const datafile::DataFolder folder(QFileInfo(path).absolutePath());
    const datafile::InPlaceOutcome outcome = datafile::writeInPlace(folder, path, bytes, datafile::FileStamp());
    QVERIFY2(outcome.stage == datafile::InPlaceOutcome::Written, qPrintable(datafile::systemReason(outcome.error)));
    QCOMPARE(readFile(path), bytes);
    QVERIFY(!QFileInfo::exists(journal)); // removed once the file is whole
}

void SaveTargetTest::fileHeldOpenByAnotherIsToldSo_data()
{
    QTest::addColumn<uint>("share"); // what the other program lets others do meanwhile
    QTest::newRow("read only, as a spreadsheet program holds it") << uint(FILE_SHARE_READ);
    QTest::newRow("nothing") << uint(0);
}

// Replacing a file that another program holds open is refused; the user is told who has it.
void SaveTargetTest::fileHeldOpenByAnotherIsToldSo()
{
    QFETCH(uint, share);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = recordLines(2);
    writeFile(path, old);
    const HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ, share, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const SaveResult saved = datafile::saveDataFile(path, oneNewRecord(), 1);
    CloseHandle(held);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.errorString.contains(QStringLiteral("ほかのプログラムがファイルを使っています")), qPrintable(saved.errorString));
    QCOMPARE(saved.cause, datafile::SaveCause::InUse);
    QCOMPARE(saved.onDisk, SaveResult::OnDisk::OldFileWhole);
    QCOMPARE(readFile(path), old);
}

void SaveTargetTest::fileHeldSinceOrBeforeStartUp_data()
{
    QTest::addColumn<bool>("beforeStartUp"); // held before the file is read, or only after
    QTest::addColumn<uint>("share");         // what the other program lets others do meanwhile
    QTest::addColumn<bool>("read");          // start-up reads the file
    // clang-format off
    QTest::newRow("after start-up, nothing shared")         << false << uint(0) << true;
    QTest::newRow("after start-up, writing shared")         << false << uint(FILE_SHARE_WRITE) << true;
    QTest::newRow("after start-up, deleting shared")        << false << uint(FILE_SHARE_DELETE) << true;
    QTest::newRow("after start-up, writing and deleting")   << false << uint(FILE_SHARE_WRITE | FILE_SHARE_DELETE) << true;
    QTest::newRow("after start-up, reading shared")         << false << uint(FILE_SHARE_READ) << true;
    QTest::newRow("after start-up, reading and deleting")   << false << uint(FILE_SHARE_READ | FILE_SHARE_DELETE) << true;
    QTest::newRow("after start-up, reading and writing")    << false << uint(FILE_SHARE_READ | FILE_SHARE_WRITE) << true;
    QTest::newRow("after start-up, everything shared")      << false << uint(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) << true;
    QTest::newRow("before start-up, nothing shared")        << true << uint(0) << false;
    QTest::newRow("before start-up, writing and deleting")  << true << uint(FILE_SHARE_WRITE | FILE_SHARE_DELETE) << false;
    QTest::newRow("before start-up, reading shared")        << true << uint(FILE_SHARE_READ) << true;
    QTest::newRow("before start-up, everything shared")     << true << uint(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) << true;
    // clang-format on
}

// Another program that holds the file open, from before start-up or only since, in any share
// mode, is named as the reason, with the advice to close it there (a file that is open cannot be
// replaced); the user is never asked a question whose はい could not be carried out, and the file
// stays as it was.
void SaveTargetTest::fileHeldSinceOrBeforeStartUp()
{
    QFETCH(bool, beforeStartUp);
    QFETCH(uint, share);
    QFETCH(bool, read);
    QTemporaryDir dir;
    datafile::setDataFolderForTests(dir.path());
    const QString path = dir.filePath(datafile::dataFileName());
    const QByteArray old = recordLines(2);
    writeFile(path, old);
    const auto hold = [&] {
        return CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    };
    HANDLE held = beforeStartUp ? hold() : INVALID_HANDLE_VALUE;
    records::RecordTable table;
    datafile::DataFileSession session;
    const datafile::OpenResult opened = session.open(table);
    if (!beforeStartUp)
        held = hold();
    QVERIFY(held != INVALID_HANDLE_VALUE);
    QCOMPARE(opened.outcome == datafile::OpenResult::Outcome::Read, read);
    if (!read) {
        CloseHandle(held);
        datafile::setDataFolderForTests(QString());
        QCOMPARE(opened.outcome, datafile::OpenResult::Outcome::Unreadable);
        QVERIFY2(opened.reason.contains(QStringLiteral("ほかのプログラムがファイルを使っています")), qPrintable(opened.reason));
        return;
    }
    table.setField(3, records::Name, QStringLiteral("新しい記録"));
    QList<datafile::FileChange> asked;
    const SaveResult result = session.save(table, 3, [&](datafile::FileChange change) {
        asked.append(change);
        return true; // はい
    });
    CloseHandle(held);
    datafile::setDataFolderForTests(QString());
    QVERIFY2(asked.isEmpty(), "a question was asked");
    QVERIFY(!result.ok);
    QVERIFY2(result.errorString.contains(QStringLiteral("ほかのプログラムがファイルを使っています")), qPrintable(result.errorString));
    QCOMPARE(result.cause, datafile::SaveCause::InUse);
    QCOMPARE(result.onDisk, SaveResult::OnDisk::OldFileWhole);
    QCOMPARE(readFile(path), old);
}

QTEST_GUILESS_MAIN(SaveTargetTest)
#include "tst_savetarget.moc"
