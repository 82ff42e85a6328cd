// Sizes no card file has: the reader reads nothing of a file beyond its limits, says why,
// and finds it out at once; the session then writes nothing either. Runs of end-of-file marks
// are read in linear time wherever they stand.
#include "datafile/DataFileSession.h"
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFileRead.h"
#include "datafile/format/ReadLimits.h"
#include "datafile/format/RecordsBeyondTableAccess.h"
#include "datafile/format/RecordsReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"

namespace {

// Binary megabytes, the unit the reader's messages count in as well: 64 × 1,048,576 is the
// 67,108,864 bytes they name.
constexpr qsizetype MB = 1024 * 1024;
// Read in linear time, any of these is a fraction of this; read as the scanner once did,
// going over every held mark again with each new piece, 32 MB of marks took 18 s.
constexpr qint64 BoundMs = 3000;

// A file of size bytes, all of them zero and none on the disk (as truncate -s makes it).
void makeSparse(const QString &path, qint64 size)
{
    // The QVERIFYs here leave only this function when they fail: the test is marked as failed, but
    // its caller runs on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// A file that grows as fast as it is read, record after record, with no size of its own.
class EndlessRecords : public QIODevice {
public:
    // Opened in the constructor, since the reader is handed the device ready to read.
    EndlessRecords() { open(QIODevice::ReadOnly); }
    // A sequential device has no total size to ask for beforehand, so the limit can only take
    // effect on bytes already handed over.
    bool isSequential() const override { return true; }
    qint64 handedOut = 0;

protected:
    // Fills whatever is asked for and reports neither an end nor an error, so a reader without a
    // limit of its own would not return.
    qint64 readData(char *data, qint64 maxSize) override
    {
        static const QByteArray line = recordLines(1);
        // handedOut is the offset in the endless text. Taken modulo the line's length it joins the
        // pieces without a seam: when one piece stops in the middle of a record, the next goes on
        // from the following byte.
        for (qint64 i = 0; i < maxSize; ++i)
            data[i] = line[(handedOut + i) % line.size()];
        handedOut += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

QByteArray utf16(const QString &text)
{
    // The byte order mark of little-endian UTF-16. The text follows in the machine's own byte
    // order, which agrees with the mark on a little-endian one.
    QByteArray bytes("\xFF\xFE");
    // size() counts 16-bit units, hence twice as many bytes.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

// QTest runs the slots in the order declared and calls each _data slot before the test of the same
// name, which then runs once per row.
class ReadLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aFileBeyondTheSizeLimitIsNotRead_data();
    void aFileBeyondTheSizeLimitIsNotRead();
    void aFileAtTheSizeLimitIsRead();
    void aFileThatGrowsWhileReadStopsAtTheLimit();
    void aFieldBeyondTheLengthLimitIsNotRead_data();
    void aFieldBeyondTheLengthLimitIsNotRead();
    void aFileNotReadIsNotWritten();
    void runsOfEndOfFileMarksTakeLinearTime_data();
    void runsOfEndOfFileMarksTakeLinearTime();

private:
    // One folder for all the tests, deleted with the object. The tests remove their large files
    // themselves, so that these do not pile up until then.
    QTemporaryDir m_dir;
};

void ReadLimitsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any test runs, so that what is looked up through this variable lands in the
    // temporary folder and not in the user's own runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
}

void ReadLimitsTest::aFileBeyondTheSizeLimitIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("said");
    QTest::newRow("one byte beyond") << datafile::MaxFileBytes + 1 << QStringLiteral("67,108,865 バイト");
    QTest::newRow("1 GiB (truncate -s 1G)") << (qint64(1) << 30) << QStringLiteral("1,073,741,824 バイト");
    // 4 GiB is 2^32: a size cut to 32 bits would come out as 0 and pass for an empty file. The
    // qint64 is needed here too, as 4 << 30 does not fit an int.
    QTest::newRow("4 GiB") << (qint64(4) << 30) << QStringLiteral("4,294,967,296 バイト");
}

void ReadLimitsTest::aFileBeyondTheSizeLimitIsNotRead()
{
    QFETCH(qint64, size);
    QFETCH(QString, said);
    const QString path = m_dir.filePath(QStringLiteral("large.txt"));
    makeSparse(path, size);
    records::RecordTable table;
    QElapsedTimer timer;
    // Started once the file exists, so that only the reading is timed.
    timer.start();
    const datafile::ReadResult read = datafile::readDataFile(path, table);
    QVERIFY2(timer.elapsed() < BoundMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QVERIFY(!read.ok);
    QVERIFY(read.beyondLimits);
    QVERIFY2(read.errorString.contains(said), qPrintable(read.errorString));
    QVERIFY(read.errorString.contains(QStringLiteral("64 MB（67,108,864 バイト）まで")));
    // A refused file leaves the table as a new one, with no records half taken over.
    QVERIFY(table == records::RecordTable());
    QFile::remove(path);
}

// 100 records and records beyond them to the last byte the limit allows.
void ReadLimitsTest::aFileAtTheSizeLimitIsRead()
{
    QByteArray bytes = recordLines(101);
    // The text of record 101 alone, which is then repeated as the filler beyond the table.
    const QByteArray more = recordLines(101).mid(recordLines(100).size());
    bytes.reserve(datafile::MaxFileBytes);
    while (bytes.size() + more.size() <= datafile::MaxFileBytes)
        bytes += more;
    // Less than one record's room is left here; line ends fill it so that the size is exactly the
    // limit.
    bytes += QByteArray(datafile::MaxFileBytes - bytes.size(), '\n');
    const QString path = m_dir.filePath(QStringLiteral("at-the-limit.txt"));
    writeFile(path, bytes);
    records::RecordTable table;
    const datafile::ReadResult read = datafile::readDataFile(path, table);
    QVERIFY2(read.ok, qPrintable(read.errorString));
    QCOMPARE(read.recCount, records::MaxRecords);
    // Whole records after the first 100; the division drops the line ends. With 50 bytes left and
    // records of 20, two fit, 10 line ends follow, and 50 / 20 gives 2.
    QCOMPARE(read.beyondTable.count(), (datafile::MaxFileBytes - recordLines(100).size()) / more.size());
    QFile::remove(path);
}

void ReadLimitsTest::aFileThatGrowsWhileReadStopsAtTheLimit()
{
    EndlessRecords device;
    records::RecordTable table;
    const datafile::ReadResult read = datafile::readRecords(device, table);
    QVERIFY(!read.ok);
    QVERIFY(read.beyondLimits);
    QVERIFY2(read.errorString.contains(QStringLiteral("読んでいる間に 67,108,864 バイトを超えました")), qPrintable(read.errorString));
    QVERIFY(device.handedOut <= datafile::MaxFileBytes + 64 * 1024); // one piece more at most
}

void ReadLimitsTest::aFieldBeyondTheLengthLimitIsNotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said"); // empty: read
    const int longest = records::MaxFieldLength;
    const QByteArray ascii(longest, 'x');
    // Two bytes a character, so the longest name takes 20,000 bytes: the limit counts characters,
    // not bytes.
    const QByteArray kanji = QByteArray("\x8A\xBF").repeated(longest); // 漢 in Shift_JIS
    const QString han(longest, u'漢');
    // The six fields after the name, which make a full record of seven.
    const QByteArray rest = ",2,\"\",12,1,0,0\r\n";
    // All three numbers count from 1. Record and line part ways once a quoted field holds line
    // ends.
    const auto tooLong = [](int record, int field, int line) {
        return QStringLiteral("%1 件目の記録の %2 番目の欄（%3 行目）が長すぎます").arg(record).arg(field).arg(line);
    };
    // clang-format off
    QTest::newRow("the longest name") << "\"" + ascii + "\"" + rest << QString();
    QTest::newRow("one character longer") << "\"" + ascii + "x\"" + rest << tooLong(1, 1, 1);
    QTest::newRow("unquoted, one character longer") << ascii + "x" + rest << tooLong(1, 1, 1);
    QTest::newRow("the longest name in kanji") << "\"" + kanji + "\"" + rest << QString();
    QTest::newRow("in kanji, one longer") << "\"" + kanji + "\x8A\xBF\"" + rest << tooLong(1, 1, 1);
    QTest::newRow("in UTF-8, the longest") << "\xEF\xBB\xBF\"" + han.toUtf8() + "\"" + rest << QString();
    QTest::newRow("in UTF-8, one longer") << "\xEF\xBB\xBF\"" + (han + u'漢').toUtf8() + "\"" + rest << tooLong(1, 1, 1);
    // 一 in UTF-8 (E4 B8 80) is no Shift_JIS, so the line is read as UTF-8; 漢 (E6 BC A2) is, and stays Shift_JIS.
    const QByteArray ichi = QString(longest, u'一').toUtf8();
    // The first record's 8A BF cannot be UTF-8, which settles the file as Shift_JIS. The second
    // line then takes three bytes a character, 30,000 in all, and must still pass.
    QTest::newRow("a UTF-8 line in Shift_JIS, the longest") << kanji.left(2) + rest + "\"" + ichi + "\"" + rest << QString();
    QTest::newRow("a UTF-8 line in Shift_JIS, one longer") << kanji.left(2) + rest + "\"" + ichi + "\xE4\xB8\x80\"" + rest
                                                           << tooLong(2, 1, 2);
    // 漢 in UTF-8 reads as Shift_JIS too, but as UTF-8 far likelier: its limit is that of UTF-8.
    QTest::newRow("UTF-8 that reads as Shift_JIS too, the longest") << kanji.left(2) + rest + "\"" + han.toUtf8() + "\"" + rest << QString();
    // Read as Shift_JIS, E6 BC is one character and A2 another, so 10,000 漢 would count as 20,000
    // and the longest name would be refused.
    QTest::newRow("UTF-8 that reads as Shift_JIS too, one longer") << kanji.left(2) + rest + "\"" + (han + u'漢').toUtf8() + "\"" + rest
                                                                  << tooLong(2, 1, 2);
    QTest::newRow("in UTF-16, the longest") << utf16(u'"' + han + u'"' + QString::fromLatin1(rest)) << QString();
    QTest::newRow("in UTF-16, one longer") << utf16(u'"' + han + u'漢' + u'"' + QString::fromLatin1(rest)) << tooLong(1, 1, 1);
    // A doubled quote is two bytes in the file and one character in the field: 20,000 bytes make
    // 10,000 characters.
    QTest::newRow("doubled quotes, the longest") << "\"" + QByteArray("\"\"").repeated(longest) + "\"" + rest << QString();
    QTest::newRow("doubled quotes, one longer") << "\"" + QByteArray("\"\"").repeated(longest + 1) + "\"" + rest << tooLong(1, 1, 1);
    QTest::newRow("the last field of record 100") << recordLines(99) + "\"a\",2,\"\",12,1,0," + ascii + "x\r\n" << tooLong(100, 7, 100);
    QTest::newRow("line ends inside quotes, counted on") << "\"" + QByteArray("\r\n").repeated(longest / 2) + "\"" + rest + ascii + "x" + rest
                                                         << tooLong(2, 1, longest / 2 + 2);
    // The line told is the one where the field starts, not the one, thousands further on, where it
    // passes the limit.
    QTest::newRow("line ends inside quotes, too many") << recordLines(1) + "\"" + QByteArray("\r\n").repeated(5 * MB) + "\"" + rest
                                                       << tooLong(2, 1, 2);
    // Below the 64 MB allowed for a file, so it is the field's limit that has to refuse it.
    QTest::newRow("60 MB of name") << "\"" + QByteArray(60 * MB, 'x') + "\"" + rest << tooLong(1, 1, 1);
    QTest::newRow("text after the closing quote is no part of it") << "\"a\"" + ascii + ascii + rest << QString();
    // The limit holds for the records that go into the table; record 101, with a name of 20,000
    // characters, is accepted.
    QTest::newRow("beyond the table, kept as bytes") << recordLines(100) + ascii + ascii + rest << QString();
    // clang-format on
}

void ReadLimitsTest::aFieldBeyondTheLengthLimitIsNotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    records::RecordTable table;
    QElapsedTimer timer;
    timer.start();
    const datafile::ReadResult read = readBytes(bytes, table);
    QVERIFY2(timer.elapsed() < BoundMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    if (said.isEmpty()) {
        QVERIFY2(read.ok, qPrintable(read.errorString));
        // Without this, a reader that took in nothing and reported success would pass.
        QVERIFY(read.recCount > 0);
        return;
    }
    QVERIFY(!read.ok);
    QVERIFY(read.beyondLimits);
    QVERIFY2(read.errorString.contains(said), qPrintable(read.errorString));
    QVERIFY(read.errorString.contains(QStringLiteral("10,000 文字まで")));
    // Holds also where good records came first, as in the row that fails at record 100.
    QVERIFY(table == records::RecordTable());
}

// Through the door the window uses: told at start-up, and 終了 leaves the file as it was.
void ReadLimitsTest::aFileNotReadIsNotWritten()
{
    const QString folder = m_dir.filePath(QStringLiteral("A"));
    QVERIFY(QDir().mkpath(folder));
    datafile::setDataFolderForTests(folder);
    const QString path = folder + QStringLiteral("/カロメス.txt");
    makeSparse(path, qint64(1) << 30);
    // The size alone would not show a file rewritten at the same length.
    const QDateTime modified = QFileInfo(path).lastModified();
    records::RecordTable table;
    {
        // In a block of its own, so that the session is gone, and whatever it does on closing is
        // done, before the file is looked at.
        datafile::DataFileSession session;
        const datafile::OpenResult opened = session.open(table);
        QCOMPARE(opened.outcome, datafile::OpenResult::Outcome::Unreadable);
        QVERIFY2(opened.reason.contains(QStringLiteral("大きすぎます")), qPrintable(opened.reason));
        // Gives the save something to write.
        table.setField(1, records::Name, QStringLiteral("登録"));
        bool asked = false;
        // The callback would answer yes. The save must fail without asking, so its refusal does
        // not hang on the answer.
        const datafile::SaveResult saved = session.save(table, 1, [&asked](datafile::FileChange) { return asked = true; });
        QVERIFY(!saved.ok);
        QCOMPARE(saved.onDisk, datafile::SaveResult::OnDisk::OldFileWhole);
        QVERIFY(!asked);
    }
    // Later tests must not find the data folder still set to this one.
    datafile::setDataFolderForTests(QString());
    const QFileInfo after(path);
    QCOMPARE(after.size(), qint64(1) << 30);
    QCOMPARE(after.lastModified(), modified);
    QFile::remove(path);
}

void ReadLimitsTest::runsOfEndOfFileMarksTakeLinearTime_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QByteArray>("keptBeyondTable");
    const QByteArray marks(32 * MB, '\x1A');
    const QByteArray hundred = recordLines(100);
    // Here the marks stand between quotes, in the name of record 101. They are content, not an end
    // of the file, and must come back byte for byte.
    const QByteArray inside = "\"a" + marks + "b\",2,\"\",12,1,0,0\r\n";
    // clang-format off
    QTest::newRow("after one record, to the end") << recordLines(1) + marks << 1 << QByteArray();
    // Only the bytes of record 101 are kept; the marks behind it are dropped.
    QTest::newRow("after the records beyond the table") << recordLines(101) + marks << 100 << recordLines(101).mid(hundred.size());
    QTest::newRow("inside a record beyond the table") << hundred + inside << 100 << inside;
    // clang-format on
}

void ReadLimitsTest::runsOfEndOfFileMarksTakeLinearTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recCount);
    QFETCH(QByteArray, keptBeyondTable);
    records::RecordTable table;
    QElapsedTimer timer;
    timer.start();
    const datafile::ReadResult read = readBytes(bytes, table);
    // Taken before the checks, so that comparing 32 MB does not count as reading time.
    const qint64 ms = timer.elapsed();
    qInfo("read in %lld ms", ms);
    QVERIFY(read.ok);
    QCOMPARE(read.recCount, qint16(recCount));
    // A run of marks inside a record must not split it: it still counts as one.
    QCOMPARE(read.beyondTable.count(), keptBeyondTable.isEmpty() ? 0 : 1);
    QVERIFY(datafile::RecordsBeyondTableAccess::bytes(read.beyondTable) == keptBeyondTable);
    QVERIFY2(ms < BoundMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

// Needs no display: the tests run with a QCoreApplication.
QTEST_GUILESS_MAIN(ReadLimitsTest)
#include "tst_readlimits.moc"
