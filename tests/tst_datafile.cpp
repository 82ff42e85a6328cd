/*
 * Feeds the data file's reader and writer with bytes and checks what comes out. A read fills a
 * RecordTable of up to 100 records of seven fields; its result carries the record count, the
 * records beyond the table, the shape of the file and what unchanged fields looked like. An encode
 * or save takes these back, so many slots go from bytes to table to bytes. Broken or slow devices
 * stand in for files where read errors and read boundaries matter. The Unix part makes links,
 * pipes, sockets and size limits in temporary folders to check existence tests, error texts and
 * failed saves.
 */
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFileRead.h"
#include "datafile/format/RecordsReader.h"
#include "datafile/disk/DataFileWriter.h"
#include "datafile/format/RecordsEncoder.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/format/RecordLine.h"
#include "datafile/disk/SystemReason.h"
#include "records/FieldNumber.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "Fixture.h"

using records::RecordTable;

namespace {

// A device that breaks down after handing out some bytes, like a failing floppy.
class FailingDevice : public QIODevice {
public:
    // good is the number of bytes handed out before the error. It must not exceed bytes.size(),
    // because readData() copies up to it without looking at the size.
    FailingDevice(QByteArray bytes, qint64 good)
        : m_bytes(std::move(bytes))
        , m_good(good)
    {
    }

protected:
    // Returns -1 rather than 0 once the good bytes are gone, so the reader meets an error where it
    // might have expected the end of the file.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pos >= m_good) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // A request that crosses the limit is cut short and succeeds; the error comes with the
        // next call. With good = 20, a larger request gives 20 bytes, then -1.
        const qint64 n = qMin(maxSize, m_good - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice leaves writeData() pure virtual, so a device that is only read has to define it
    // too.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_good;
    qint64 m_pos = 0;
};

// A device that hands out one byte per read, so that every field and every line end
// is split across reads.
class OneByteDevice : public QIODevice {
public:
    explicit OneByteDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    // Counts the calls of readData(), those at the end included. The test uses it to prove that
    // the device really was read in single bytes.
    int reads = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        // Zero means the end of the data here, not an error, which sets this device apart from
        // FailingDevice.
        if (m_pos >= m_bytes.size() || maxSize < 1)
            return 0;
        *data = m_bytes[m_pos++];
        return 1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// The reader reads 64 KiB at a time; this many bytes of name put the next byte at its end.
constexpr int NameToChunkEnd = 64 * 1024 - 1 - 1; // after the opening quote

// The name goes in as raw bytes, with no doubling of quotes. The line is 18 bytes longer than the
// name: two quotes, 14 bytes of other fields, CR and LF. The boundary rows depend on these
// lengths.
QByteArray lineWithName(const QByteArray &name)
{
    return "\"" + name + "\",2,\"\",12,1,0,0\r\n";
}

} // namespace

// The class has no data members, so the slots share nothing through it: tables, devices and
// temporary folders are locals of the slot that needs them. A slot with a _data partner runs once
// per row.
class DataFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsFieldsAsWritten();
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void fullTableRoundTrips();
    void rewritingIsStable_data();
    void rewritingIsStable();
    void readsAcrossReadBoundaries_data();
    void readsAcrossReadBoundaries();
    void stopsAtTheLastRecordOfTheTable();
    void countingAgreesWithReading_data();
    void countingAgreesWithReading();
    void keepsTheRecordsBeyondTheTable_data();
    void keepsTheRecordsBeyondTheTable();
    void fieldRulesOnContentWritingNeverMakes_data();
    void fieldRulesOnContentWritingNeverMakes();
    void unchangedRecordsKeepTheirBytes_data();
    void unchangedRecordsKeepTheirBytes();
    void tellsTheFileShape_data();
    void tellsTheFileShape();
    void writesTextsTheFormatCannotCarrySafely();
    void writesNumberItemsAsIntegerValues();
    void noRecordsGiveAnEmptyFile();
    void failedWriteLeavesTheOldFileWhole();
    void saveCreatesTheDriveFolder();
    void saveFailsOnADirectoryInTheWay();
    void readFailuresAreReported();
#ifdef Q_OS_UNIX // links, pipes, errno values, groups: Windows has none of them
    // The definitions sit under the same condition further down, so a slot moved into or out of
    // this block has to move there too. failedWriteLeavesTheOldFileWhole() stays outside and skips
    // itself instead.
    void existenceTest_data();
    void existenceTest();
    void fileLivesUnderTheDataHome();
    void reasonsAreJapanese_data();
    void reasonsAreJapanese();
    void saveKeepsModeAndGroup();
    void failuresSayWhetherThereWasAFile();
#endif
};

void DataFileTest::readsFieldsAsWritten()
{
    RecordTable table;
    const auto result = readBytes(fixture("three-records.txt"), table);
    QVERIFY(result.ok);
    QCOMPARE(result.recCount, qint16(3));
    QCOMPARE(recordFields(table, 1), (QStringList{QStringLiteral("山田 太郎"), QStringLiteral("2"), QStringLiteral("40年5月6日"),
                                                  QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}));
    // The spaces and the comma inside the quotes belong to the name: they are neither trimmed nor
    // taken for a separator.
    QCOMPARE(recordFields(table, 2), (QStringList{QStringLiteral("  佐藤, 花子 "), QStringLiteral("3"), QStringLiteral("元年"),
                                                  QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2")}));
    QCOMPARE(recordFields(table, 3), (QStringList{QString(), QStringLiteral("-1"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("0"), QStringLiteral("1")}));
    // Records count from 1, and the one after the last read stays empty.
    QVERIFY(table.field(4, records::Name).isEmpty());
}

void DataFileTest::roundTripsByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("japanese, commas, spaces, empty texts, -1, grayed") << fixture("three-records.txt");
    QTest::newRow("invalid bytes") << fixture("invalid-bytes.txt");
    QTest::newRow("one record, 〜 as Windows writes it") << QByteArray("\"\x81\x60\",0,\"1\x81\x60\",46,0,1,1\r\n");
}

void DataFileTest::roundTripsByteForByte()
{
    QFETCH(QByteArray, bytes);
    RecordTable table;
    const auto result = readBytes(bytes, table);
    QVERIFY(result.ok);
    // Just the table and the count go into the encoder here, not the bytes as read, so equal bytes
    // show that parsing and formatting undo each other.
    QCOMPARE(encodedRecords(table, result.recCount), bytes);
}

void DataFileTest::fullTableRoundTrips()
{
    const QByteArray bytes = recordLines(100);
    RecordTable table;
    const auto result = readBytes(bytes, table);
    QCOMPARE(result.recCount, qint16(100));
    // Exactly 100 records fill the table without overflowing it; a full table by itself must not
    // count as more.
    QVERIFY(!result.moreThanTable());
    QCOMPARE(table.field(100, records::Name), QStringLiteral("No.100"));
    QCOMPARE(encodedRecords(table, 100), bytes);
}

// Whatever a file holds, what is written from it reads back to the same table and
// writes again to the same bytes. The fuzzer's seeds and the inputs it found are the cases.
void DataFileTest::rewritingIsStable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QDir seeds = fixtureDir();
    const QStringList names = seeds.entryList(QDir::Files);
    // With a wrong or empty fixture folder the loop would add no rows, and the test would still
    // pass on the row after it. One known name rules that out.
    QVERIFY(names.contains(QStringLiteral("regress-lead-byte-before-quote.txt")));
    for (const QString &name : names) {
        QFile file(seeds.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
    // 0xEE 0xEE is no character, so the first byte is stray and 0xEE 0x40 is a kanji. That kanji
    // has a second code, and whichever one is written, its first byte must not join the stray byte
    // into another character on the next read.
    QTest::newRow("stray lead byte before an NEC-selected kanji") << QByteArray("\"\xEE\xEE\x40\",1,\"\xEE\xEE\xED\x40\",0");
}

void DataFileTest::rewritingIsStable()
{
    QFETCH(QByteArray, bytes);
    RecordTable first;
    const auto read = readBytes(bytes, first);
    QVERIFY(read.ok);
    // The first write may change texts: a number read with spaces around it is written without
    // them. So first is not compared with second; the demand is that nothing moves from the second
    // read on.
    const QByteArray written = encodedRecords(first, read.recCount);
    RecordTable second;
    QCOMPARE(readBytes(written, second).recCount, read.recCount);
    const QByteArray rewritten = encodedRecords(second, read.recCount);
    QCOMPARE(rewritten, written);
    RecordTable third;
    QVERIFY(readBytes(rewritten, third).ok);
    QVERIFY(third == second);
}

void DataFileTest::readsAcrossReadBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QString>("firstName");         // empty: not checked
    QTest::addColumn<QByteArray>("aroundChunkEnd"); // the last byte of the first read and the next
    // Follows the long record in the boundary rows. A field lost or split at the boundary would
    // shift this record's fields, which the test compares one by one.
    const QByteArray second = "\"b\",3,\"x\",0,0,1,1\r\n";
    // Empty lines bring the name's end to the read's: a name is no longer than records::MaxFieldLength.
    const int nameLength = 100;
    // 65,434 line ends put the opening quote at offset 65,434 and a name of 100 bytes at 65,435 to
    // 65,534. The closing quote then lands on offset 65,535, the last byte of the first 64 KiB.
    const QByteArray lines(NameToChunkEnd - nameLength, '\n');
    const QByteArray pad(nameLength, 'a');
    // clang-format off
    QTest::newRow("three records") << fixture("three-records.txt") << 3 << QString() << QByteArray();
    // A count of 0 leaves recCount unchecked; the row still compares the two ways of reading.
    QTest::newRow("invalid bytes") << fixture("invalid-bytes.txt") << 0 << QString() << QByteArray();
    QTest::newRow("file ends inside a record") << fixture("truncated.txt") << 2 << QString() << QByteArray();
    // A quote at the end of a piece is ambiguous: whether it closes the field or begins a doubled
    // quote depends on the next byte, which comes with the next read.
    QTest::newRow("closing quote is the last byte of a read")
        << lines + lineWithName(pad) + second << 2 << QString::fromLatin1(pad) << QByteArray("\",");
    // One more name byte pushes the closing quote to offset 65,536.
    QTest::newRow("closing quote is the first byte of a read")
        << lines + lineWithName(pad + 'a') + second << 2 << QString::fromLatin1(pad + 'a') << QByteArray("a\"");
    // 0x82 is at offset 65,535 and 0xA0 at 65,536. Decoding each piece by itself would leave two
    // stray bytes in place of あ.
    QTest::newRow("a two-byte character split between reads")
        << lines + lineWithName(pad + "\x82\xA0") + second << 2 << QString::fromLatin1(pad) + QStringLiteral("あ")
        << QByteArray("\x82\xA0");
    // 100 - 15 = 85 name bytes end at offset 65,519. The closing quote and the 14 bytes after it
    // end at 65,534, so CR takes 65,535 and LF 65,536.
    const int toCr = nameLength - 15; // the 15 bytes after the name before CR: ",2,"",12,1,0,0
    QTest::newRow("CR ends one read, LF begins the next")
        << lines + lineWithName(QByteArray(toCr, 'c')) + second << 2 << QString(toCr, u'c') << QByteArray("\r\n");
    QTest::newRow("a comma ends one read")
        << lines + lineWithName(QByteArray(nameLength - 1, 'd')) + second << 2 << QString(nameLength - 1, u'd')
        << QByteArray(",2");
    // clang-format on
}

void DataFileTest::readsAcrossReadBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recCount);
    QFETCH(QString, firstName);
    QFETCH(QByteArray, aroundChunkEnd);
    // Checks the arithmetic of the rows: offsets 65,535 and 65,536 must hold the two bytes the row
    // is about. A change to lineWithName() that shifts them fails here instead of leaving the row
    // to test nothing.
    if (!aroundChunkEnd.isEmpty())
        QCOMPARE(bytes.mid(NameToChunkEnd + 1, 2), aroundChunkEnd);
    RecordTable whole;
    const auto read = readBytes(bytes, whole);
    QVERIFY(read.ok);
    if (recCount > 0)
        QCOMPARE(read.recCount, qint16(recCount));
    if (!firstName.isEmpty()) {
        QCOMPARE(whole.field(1, records::Name), firstName);
        QCOMPARE(recordFields(whole, 2), (QStringList{QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("0"),
                                                      QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}));
    }

    OneByteDevice device(bytes);
    // Unbuffered, or QIODevice could collect bytes in its own buffer and hand the reader larger
    // pieces.
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    RecordTable byBytes;
    const auto slow = datafile::readRecords(device, byBytes);
    QVERIFY(slow.ok);
    // One byte per call takes at least as many calls as there are bytes; half of that is already
    // proof enough.
    QVERIFY2(device.reads > bytes.size() / 2, "the device was not read a byte at a time");
    QCOMPARE(slow.recCount, read.recCount);
    QVERIFY(byBytes == whole);
}

void DataFileTest::stopsAtTheLastRecordOfTheTable()
{
    RecordTable table;
    const auto result = readBytes(recordLines(105), table);
    QVERIFY(result.ok);
    QCOMPARE(result.recCount, qint16(100));
    // Of the 105 records 100 go into the table, and the result has to say that there are others.
    QVERIFY(result.moreThanTable());
    QCOMPARE(table.field(100, records::Name), QStringLiteral("No.100"));

    // Empty lines after the last record are no more records.
    const auto padded = readBytes(recordLines(100) + "\r\n\r\n", table);
    QCOMPARE(padded.recCount, qint16(100));
    QVERIFY(!padded.moreThanTable());
}

void DataFileTest::countingAgreesWithReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const QString &name : fixtureDir().entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << fixture(qPrintable(name));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only line ends") << QByteArray("\r\n\r\r\n\n");
    QTest::newRow("unclosed quote") << QByteArray("\"a,b\r\n\"c\",1");
    // Seven fields make a record, whatever the lines: a, 1, b, an empty one, 2, 3 and 4 are the
    // first, and 5 starts the second.
    QTest::newRow("text after the closing quote") << QByteArray("\"a\"x,1,\"b\"\r\n,2,3,4\r\n5");
    QTest::newRow("quoted line ends") << QByteArray("\"a\r\nb\",1,\"\r\",2,1,0,0\r\n\"x\"");
    // 15 fields, a to o, separated by line ends and commas alike: 7 + 7 + 1, so three records.
    QTest::newRow("CR then LF across fields") << QByteArray("a\rb\nc\r\nd,e,f,g,h,i,j,k,l,m,n,o\r");
    QTest::newRow("ends in a separator") << QByteArray("1,2,3,4,5,6,7,");
    QTest::newRow("a quote alone") << QByteArray("\"");
    QTest::newRow("doubled quotes") << QByteArray("\"\"\"a\"\" b\",1,\"\"\"\"\r\n\"\"\"\r\n,\"x\"\"\",2,3\r\n");
    QTest::newRow("end-of-file marks") << QByteArray("1,2,3,4,5,6,7\r\n\x1A\x1A");
    QTest::newRow("only an end-of-file mark") << QByteArray("\x1A");
}

// The quick count of the records kept beyond the table follows the reader's own rules.
void DataFileTest::countingAgreesWithReading()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    datafile::FieldScanner scanner(buffer);
    qint64 read = 0;
    // The end is asked for between records, not between fields. Seven fields are taken even if the
    // bytes run out on the way, so a record cut short counts as one.
    while (!scanner.atEndBeforeRecord()) {
        ++read;
        for (int field = 1; field <= records::FieldCount; ++field)
            scanner.nextField();
    }
    QCOMPARE(datafile::FieldScanner::countRecords(bytes, records::FieldCount), read);
}

void DataFileTest::keepsTheRecordsBeyondTheTable_data()
{
    QTest::addColumn<QByteArray>("tail"); // what follows record 100 in the file
    QTest::addColumn<qint64>("count");
    const QByteArray all = recordLines(105);
    QTest::newRow("five more records") << all.mid(recordLines(100).size()) << qint64(5);
    // Five fields on the first line and one on the second are six, still short of a full record.
    // Counting lines would give two.
    QTest::newRow("no final line end, invalid bytes")
        << QByteArray("\"\xFF\xFE\x81\",1,\"\x82\",0,0\r\n\"\x80 last") << qint64(1); // by fields: one record
    QTest::newRow("empty lines, then a record") << QByteArray("\r\n\n\"x\",1,\"\",0,0,0,0\r\n") << qint64(1);
    QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\n") << qint64(0);
    // The explicit length is needed: without it the QByteArray would stop at the NUL.
    QTest::newRow("NUL bytes and a lone CR") << QByteArray("\"a\0b\",1\r", 8) << qint64(1);
    QByteArray many;
    // Each line is 47 bytes long, so 3000 of them make 141,000 bytes, more than two reads of 64
    // KiB.
    for (int i = 0; i < 3000; ++i)
        many += "\"" + QByteArray(30, char('a' + i % 26)) + "\",1,\"\",0,0,0,0\r\n";
    QTest::newRow("more than one read's worth") << many << qint64(3000);
}

// Records after the 100th are not read into the table but written back byte for byte
// after record 100, whatever they hold; empty lines alone are no records and are dropped.
void DataFileTest::keepsTheRecordsBeyondTheTable()
{
    QFETCH(QByteArray, tail);
    QFETCH(qint64, count);
    const QByteArray first100 = recordLines(100);
    RecordTable table;
    const auto read = readBytes(first100 + tail, table);
    QVERIFY(read.ok);
    QCOMPARE(read.recCount, qint16(100));
    QCOMPARE(read.beyondTable.count(), count);
    QCOMPARE(read.moreThanTable(), count > 0);
    QCOMPARE(table.field(100, records::Name), QStringLiteral("No.100"));

    // An edit inside the table must not disturb the bytes kept behind it.
    table.setField(1, records::Name, QStringLiteral("直した名前"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    // What the fields looked like when read is not passed on, so the 100 records of the table are
    // encoded anew and the tail alone is copied.
    QVERIFY(datafile::saveDataFile(path, table, 100, read.beyondTable).ok);
    const QByteArray saved = readFile(path);
    const QByteArray edited = encodedRecords(table, 100);
    // Both sides of the next comparison come from the same table, so it would not notice a lost
    // edit. This line makes sure that the new name is in the bytes.
    QVERIFY(edited.startsWith("\"\x92\xBC\x82\xB5\x82\xBD\x96\xBC\x91\x4F\","));
    QCOMPARE(saved, count > 0 ? edited + tail : edited);

    // And the next start finds the same records beyond the table.
    RecordTable again;
    const auto reread = datafile::readDataFile(path, again);
    QVERIFY(reread.ok);
    QCOMPARE(reread.beyondTable.count(), count);
}

void DataFileTest::fieldRulesOnContentWritingNeverMakes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QStringList>("lastRecord");
    // Stands for the fields a record lacks; a null QString compares equal to an empty one.
    const QString e;
    // clang-format off
    QTest::newRow("file ends inside a record") << fixture("truncated.txt") << 2
        << QStringList{QStringLiteral("高橋"), QStringLiteral("0"), QStringLiteral("12"), e, e, e, e};
    // Without a closing quote the commas are text, so everything goes into the first field and the
    // other six stay empty.
    QTest::newRow("unclosed quote runs to the end") << QByteArray("\"abc,1,2") << 1
        << QStringList{QStringLiteral("abc,1,2"), e, e, e, e, e, e};
    QTest::newRow("LF and CR line ends") << QByteArray("\"a\",1,\"b\",2,1,0,0\n\"c\",3,\"d\",4,0,1,1\r") << 2
        << QStringList{QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("d"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")};
    QTest::newRow("text after the closing quote is dropped") << QByteArray("\"a\"xyz,1,\"b\" ,2,1,0,0\r\n") << 1
        << QStringList{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("a line end ends a field like a comma") << QByteArray("\"a\",1\r\n\"b\",2,1,0,0\r\n") << 1
        << QStringList{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // The eighth field, c, opens record 2 on the same line, and the file ends before its other
    // six.
    QTest::newRow("extra fields start the next record") << QByteArray("\"a\",1,\"b\",2,1,0,0,\"c\"\r\n") << 2
        << QStringList{QStringLiteral("c"), e, e, e, e, e, e};
    QTest::newRow("unquoted texts and spaces are kept as they stand") << QByteArray(" x , 2 ,y,12,1,0,0") << 1
        << QStringList{QStringLiteral(" x "), QStringLiteral(" 2 "), QStringLiteral("y"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("quoted line ends stay in the text") << QByteArray("\"a\r\nb\",1,\"\",2,1,0,0\r\n") << 1
        << QStringList{QStringLiteral("a\r\nb"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("only empty lines") << QByteArray("\r\n\n\r") << 0 << QStringList{e, e, e, e, e, e, e};
    // Both lengths are explicit, 7 bytes and 3 characters, because the NUL would otherwise end the
    // literal early.
    QTest::newRow("NUL bytes") << QByteArray("\"a\0b\",1", 7) << 1
        << QStringList{QString::fromUtf16(u"a\0b", 3), QStringLiteral("1"), e, e, e, e, e};
    // As spreadsheets write a cell that holds a quote; the quote is stored as a typed one is.
    const QStringList bob = {QStringLiteral("”ボブ” 田中"), QStringLiteral("2"), e, QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // After the opening quote, two quotes give one character, stored as ”, and so do the two after
    // the kana. The last quote stands alone and closes the field.
    QTest::newRow("doubled quotes are one quote") << QByteArray("\"\"\"\x83\x7b\x83\x75\"\" \x93\x63\x92\x86\",2,\"\",12,1,0,0\r\n") << 1 << bob;
    QTest::newRow("only a doubled quote") << QByteArray("\"\"\"\"") << 1 << QStringList{QStringLiteral("”"), e, e, e, e, e, e};
    QTest::newRow("an empty text is no doubled quote") << QByteArray("\"\",1,\"\",2,1,0,0") << 1
        << QStringList{e, QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // Three quotes follow the a: the first two are one character and the third closes the field.
    QTest::newRow("a doubled quote before the closing one") << QByteArray("\"a\"\"\",1,\"\",2,1,0,0") << 1
        << QStringList{QStringLiteral("a”"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // Old editors end a file with 0x1A; it is no record and no part of the last field.
    const QStringList one = {QStringLiteral("a"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("end-of-file mark after the last line") << QByteArray("\"a\",1,\"\",2,1,0,0\r\n\x1A") << 1 << one;
    QTest::newRow("end-of-file mark right after the last field") << QByteArray("\"a\",1,\"\",2,1,0,0\x1A") << 1 << one;
    QTest::newRow("several end-of-file marks") << QByteArray("\"a\",1,\"\",2,1,0,0\r\n\x1A\x1A\x1A") << 1 << one;
    QTest::newRow("only an end-of-file mark") << QByteArray("\x1A") << 0 << QStringList{e, e, e, e, e, e, e};
    // With more bytes after it, 0x1A is an ordinary character of the name.
    QTest::newRow("0x1A before the end is text") << QByteArray("\"a\x1A\",1,\"\",2,1,0,0\r\n") << 1
        << QStringList{QStringLiteral("a\x1A"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // The reader takes the device 64 KiB at a time: the mark ends the first piece, after empty lines.
    const QByteArray zeros(100, '0');
    const QByteArray record("\"a\",1,\"\",2,1,0,");
    // 65,420 line ends, 15 bytes of record and 100 zeros make 65,535 bytes, so the 0x1A after them
    // is the last byte of the first read. Whether it is an end mark or text shows only when the
    // next read brings nothing or something.
    const QByteArray head = QByteArray(65535 - record.size() - zeros.size(), '\n') + record;
    QTest::newRow("end-of-file mark at the end of a read") << head + zeros + '\x1A' << 1
        << QStringList{QStringLiteral("a"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QString::fromLatin1(zeros)};
    QTest::newRow("0x1A at the end of a read, with more after it") << head + zeros + "\x1A\r\n" << 1
        << QStringList{QStringLiteral("a"), QStringLiteral("1"), e, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QString::fromLatin1(zeros + '\x1A')};
    // clang-format on
}

void DataFileTest::fieldRulesOnContentWritingNeverMakes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recCount);
    QFETCH(QStringList, lastRecord);
    RecordTable table;
    const auto result = readBytes(bytes, table);
    QVERIFY(result.ok);
    QCOMPARE(result.recCount, qint16(recCount));
    // With no records, record 1 is looked at instead and must be empty.
    QCOMPARE(recordFields(table, qMax(recCount, 1)), lastRecord);
}

void DataFileTest::unchangedRecordsKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("newName"); // given to record 1 before the save; null: none
    QTest::addColumn<bool>("addRecord");  // a record "n" registered after the last one read
    QTest::addColumn<QByteArray>("saved");
    const QString none;
    const QByteArray added("\"n\",2,\"\",12,1,0,0\r\n");
    // Holds numbers that a fresh encode would respell: 01 as 1, 3 without its spaces, +5 as 5 and
    // 1.0 as 1. They survive only if the bytes as read are copied.
    const QByteArray odd("\"a\",2,\"b\",12,01,0,0\r\n\"c\", 3 ,\"d\",+5,1,1.0,0\r\n");
    // clang-format off
    QTest::newRow("hand-edited numbers") << odd << none << false << odd;
    // The kanji 0xED 0x40 has a second code, which a fresh encode would write. The unchanged
    // record keeps the code it came with.
    QTest::newRow("an NEC-selected code") << QByteArray("\"\xED\x40\",2,\"\",12,1,0,0\r\n") << none << false << QByteArray("\"\xED\x40\",2,\"\",12,1,0,0\r\n");
    // The name alone is encoded anew. The 01 later in the same record keeps its bytes, so copying
    // works by field and not by record.
    QTest::newRow("a changed field is written anew, the rest as read") << odd << QStringLiteral("x") << false
        << QByteArray("\"x\",2,\"b\",12,01,0,0\r\n\"c\", 3 ,\"d\",+5,1,1.0,0\r\n");
    // Setting a field to the text it already holds is no change, so nothing is respelled.
    QTest::newRow("set to the texts it had") << odd << QStringLiteral("a") << false << odd;
    QTest::newRow("a changed record keeps sex 01, female, as read") << QByteArray("\"a\",2,\"b\",12,01,0,0\r\n\"c\",2,\"b\",12, 1.0,0,0\r\n")
        << QStringLiteral("x") << false << QByteArray("\"x\",2,\"b\",12,01,0,0\r\n\"c\",2,\"b\",12, 1.0,0,0\r\n");
    // Read by fields, record 2 is the eighth field of line 1 and the first six of line 2;
    // record 3, the last two of line 2, gets its five empty fields before the one added.
    QTest::newRow("records that straddle lines keep them") << QByteArray("\"x\",1,\"\",2,0,0,0,\"m\"\r\n\"y\",3,\"\",4,1,1,0,\"n\"\r\n")
        << QStringLiteral("z") << true << QByteArray("\"z\",1,\"\",2,0,0,0,\"m\"\r\n\"y\",3,\"\",4,1,1,0,\"n\"\r\n,,,,\r\n") + added;
    QTest::newRow("a record after them") << odd << none << true << odd + added;
    QTest::newRow("empty lines and other line ends") << QByteArray("\r\n\"a\",01,\"\",2,1,0,0\n\n\"b\",1,\"\",2,1,0,0\r\r\n")
        << none << false << QByteArray("\r\n\"a\",01,\"\",2,1,0,0\n\n\"b\",1,\"\",2,1,0,0\r\r\n");
    // CR LF is added because a record follows; without it the new name would run into the last
    // field. The next row shows that nothing is added when no record follows.
    QTest::newRow("no line end after the last, then a record") << QByteArray("\"a\",01,\"\",2,1,0,0") << none << true
        << QByteArray("\"a\",01,\"\",2,1,0,0\r\n") + added;
    QTest::newRow("no line end after the last, alone") << QByteArray("\"a\",01,\"\",2,1,0,0") << none << false << QByteArray("\"a\",01,\"\",2,1,0,0");
    // The final comma has already opened the seventh field, so a line end is enough and another
    // comma would be one too many.
    QTest::newRow("an empty last field at the end, then a record") << QByteArray("\"a\",01,\"\",2,1,0,") << none << true
        << QByteArray("\"a\",01,\"\",2,1,0,\r\n") + added;
    // Two fields are there and five are missing, hence five commas. Without them the added
    // record's fields would fill up record 1.
    QTest::newRow("a record cut short gets empty fields before another") << QByteArray("\"a\",01") << none << true
        << QByteArray("\"a\",01,,,,,\r\n") + added;
    // The doubled quote does not close the field, so a closing quote goes in before CR LF.
    // Otherwise the added record would become text inside this field.
    QTest::newRow("a last field open at the file's end is closed before another") << QByteArray("\"a\",1,\"\",2,0,0,\"9\"\"x") << none << true
        << QByteArray("\"a\",1,\"\",2,0,0,\"9\"\"x\"\r\n") + added;
    QTest::newRow("a record cut short, last, stays") << QByteArray("\"a\",01") << none << false << QByteArray("\"a\",01");
    // Nothing written after it, a field open at the file's end stays open, as read.
    QTest::newRow("a last field open at the file's end stays open") << QByteArray("\"a\",1,\"\",2,0,0,0\r\n\"b\",1,\"\",2,0,0,\"9\"\"x") << QStringLiteral("x") << false
        << QByteArray("\"x\",1,\"\",2,0,0,0\r\n\"b\",1,\"\",2,0,0,\"9\"\"x");
    QTest::newRow("a changed record's name open at the file's end stays open") << QByteArray("\"a\",1,\"\",2,0,0,0\r\n\"b,1,2") << QStringLiteral("x") << false
        << QByteArray("\"x\",1,\"\",2,0,0,0\r\n\"b,1,2");
    // The 9 is the first field of record 2 and c its second. The 15 fields make three records, yet
    // the lines come out as they were.
    QTest::newRow("eight fields on a line") << QByteArray("\"a\",1,\"b\",2,0,0,0,9\r\n\"c\",1,\"d\",2,0,0,0\r\n") << none << false
        << QByteArray("\"a\",1,\"b\",2,0,0,0,9\r\n\"c\",1,\"d\",2,0,0,0\r\n");
    QTest::newRow("a doubled quote") << QByteArray("\"\"\"b\"\"\",1,\"\",2,0,0,0\r\n") << none << false << QByteArray("\"\"\"b\"\"\",1,\"\",2,0,0,0\r\n");
    // Left in place, the mark would stand before the added record, no longer at the end of the
    // file, and would be read as text.
    QTest::newRow("the end-of-file mark is not written back") << QByteArray("\"a\",01,\"\",2,1,0,0\r\n\x1A") << none << true
        << QByteArray("\"a\",01,\"\",2,1,0,0\r\n") + added;
    QTest::newRow("a byte-order mark stays while record 1 is unchanged") << QByteArray("\xEF\xBB\xBF\"a\",1,\"\",2,1,0,0\r\n") << none << false
        << QByteArray("\xEF\xBB\xBF\"a\",1,\"\",2,1,0,0\r\n");
    // clang-format on
}

void DataFileTest::unchangedRecordsKeepTheirBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, newName);
    QFETCH(bool, addRecord);
    QFETCH(QByteArray, saved);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    qint16 count = read.recCount;
    // Null means no edit, so the test is isNull() and not isEmpty(): an empty name would be a real
    // change.
    if (!newName.isNull())
        table.setField(1, records::Name, newName);
    if (addRecord) {
        ++count;
        const QStringList fields = {QStringLiteral("n"), QStringLiteral("2"), QString(),          QStringLiteral("12"),
                                    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
        for (int f = 1; f <= records::FieldCount; ++f)
            table.setField(count, f, fields[f - 1]);
    }
    QByteArray bytes;
    // read.asRead is what lets the encoder copy unchanged fields; the table and count alone would
    // give the respelled form.
    QVERIFY(datafile::encodeFile(table, count, read.asRead, read.beyondTable, bytes).ok);
    QCOMPARE(bytes, saved);

    // Read again, it gives the records that were saved, text for text.
    RecordTable again;
    // A record padded or closed wrongly would move the fields of those after it. Comparing by
    // record and field shows such a shift.
    const auto reread = readBytes(bytes, again);
    QCOMPARE(reread.recCount, count);
    for (int rec = 1; rec <= count; ++rec)
        QCOMPARE(recordFields(again, rec), recordFields(table, rec));
}

using Lines = QList<qint64>;

void DataFileTest::tellsTheFileShape_data()
{
    using Encoding = datafile::FileShape::Encoding;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    // Holds line numbers, counted from 1, of lines that do not have seven fields. The next column
    // does the same for lines in another encoding than the file's.
    QTest::addColumn<Lines>("otherFieldCount");
    QTest::addColumn<Lines>("otherEncoding");
    const int sjis = int(Encoding::ShiftJis), utf8 = int(Encoding::Utf8), utf16 = int(Encoding::Utf16);
    const QByteArray line("\"\x8e\x52\x93\x63\",2,\"\",12,1,0,0\r\n");             // 山田, as the program writes it
    const QByteArray utf8Line("\"\xe4\xb8\x80\xe9\x83\x8e\",2,\"\",12,1,0,0\r\n"); // 一郎
    // clang-format off
    QTest::newRow("as the program writes it") << line + line << sjis << false << Lines{} << Lines{};
    // Empty lines hold no record and are not reported as having too few fields.
    QTest::newRow("empty, and empty lines") << QByteArray("\r\n") + line + "\r\n\r\n" << sjis << false << Lines{} << Lines{};
    QTest::newRow("an extra column") << line + "\"a\",1,\"b\",2,0,0,0,x\r\n" + line << sjis << false << Lines{2} << Lines{};
    // Seven commas make eight fields, so the line is reported although its last field is empty.
    QTest::newRow("a blank last column") << QByteArray("\"a\",1,\"b\",2,0,0,0,\r\n") + line << sjis << false << Lines{1} << Lines{};
    QTest::newRow("a blank last column at the end") << line + "\"a\",1,\"b\",2,0,0,0," << sjis << false << Lines{2} << Lines{};
    QTest::newRow("six fields") << line + "\"a\",1,\"b\",2,0,0\r\n" << sjis << false << Lines{2} << Lines{};
    // Tabs do not separate fields, so each line is one single field and both are reported.
    QTest::newRow("tab-separated") << QByteArray("a\t1\tb\t2\t0\t0\t0\r\nc\t1\r\n") << sjis << false << Lines{1, 2} << Lines{};
    QTest::newRow("a line is named by where it starts") << line + "\"c\r\nd\",1\r\n" << sjis << false << Lines{2} << Lines{};
    QTest::newRow("a quoted line end counts as a line") << QByteArray("\"a\r\nb\",1,\"\",2,0,0,0\r\nx,1\r\n") << sjis << false << Lines{3} << Lines{};
    QTest::newRow("UTF-8 with a BOM") << "\xEF\xBB\xBF" + utf8Line + line.left(0) + "\"a\",1,\"\",2,0,0,0\r\n" + utf8Line << utf8 << true << Lines{} << Lines{};
    QTest::newRow("UTF-8 without a BOM") << QByteArray("\"a\",1,\"\",2,0,0,0\r\n") + utf8Line << utf8 << false << Lines{} << Lines{};
    // The file as a whole still counts as Shift_JIS; the line that reads as UTF-8 is listed by its
    // number.
    QTest::newRow("a UTF-8 line in Shift_JIS") << line + utf8Line << sjis << false << Lines{} << Lines{2};
    QTest::newRow("a BOM before ASCII") << QByteArray("\xEF\xBB\xBF\"a\",1,\"\",2,0,0,0\r\n") << utf8 << true << Lines{} << Lines{};
    // The digit 1 is spelled as a hex escape because a plain 1 after the NUL would be read as part
    // of its octal escape. The length is given because the literal holds NULs.
    QTest::newRow("UTF-16 with a BOM") << QByteArray("\xFF\xFE\"\0a\0\"\0,\0\x31\0\r\0\n\0", 16) << utf16 << true << Lines{1} << Lines{};
    QTest::newRow("UTF-16 without a BOM") << QByteArray("\"\0a\0\"\0,\0\x31\0,\0\"\0\"\0\r\0\n\0", 20) << utf16 << false << Lines{1} << Lines{};
    // UTF-16 has a NUL beside each ASCII character; a single one within a field must not tip the
    // decision.
    QTest::newRow("a NUL in Shift_JIS is no UTF-16") << QByteArray("\"a\0b\",2,\"\",12,1,0,0\r\n", 21) << sjis << false << Lines{} << Lines{};
    // clang-format on
}

void DataFileTest::tellsTheFileShape()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(Lines, otherFieldCount);
    QFETCH(Lines, otherEncoding);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    QCOMPARE(int(read.shape.encoding), encoding);
    QCOMPARE(read.shape.byteOrderMark, byteOrderMark);
    QCOMPARE(read.shape.linesOfOtherFieldCount, otherFieldCount);
    QCOMPARE(read.shape.linesOfOtherEncoding, otherEncoding);
    // A NUL inside a field is a control character, which the notice names too.
    QCOMPARE(read.shape.isAsWritten(), encoding == int(datafile::FileShape::Encoding::ShiftJis) && !byteOrderMark
                                           && otherFieldCount.isEmpty() && otherEncoding.isEmpty() && !file.contains('\0'));
}

void DataFileTest::writesTextsTheFormatCannotCarrySafely()
{
    RecordTable table;
    // ASCII quotes written as they are would end the field early. They come out as 0x81 0x68,
    // which reads back as ”.
    table.setField(1, records::Name, QStringLiteral("\"愛称\" 太郎"));
    table.setField(1, records::Birthday, QStringLiteral("2😀"));
    const QByteArray bytes = encodedRecords(table, 1);
    // The emoji, which has no code, becomes a question mark. The number fields that were never set
    // are written as 0, so the record still has its seven fields.
    QCOMPARE(bytes, QByteArray("\"\x81\x68\x88\xA4\x8F\xCC\x81\x68 \x91\xBE\x98\x59\",0,\"2?\",0,0,0,0\r\n"));

    // Read back, the record keeps all its fields where they belong.
    RecordTable back;
    QCOMPARE(readBytes(bytes, back).recCount, qint16(1));
    QCOMPARE(back.field(1, records::Name), QStringLiteral("”愛称” 太郎"));
    // If a quote had ended the name early, later fields would have moved; the second one still
    // holds its own 0.
    QCOMPARE(back.field(1, records::Reki), QStringLiteral("0"));
}

void DataFileTest::writesNumberItemsAsIntegerValues()
{
    RecordTable table;
    // 2.5 is written as 2, 13 loses its spaces, abc gives 0, 1e3 gives 1000 and the empty field 0.
    // Fields 1 and 3 are texts and keep their quotes.
    const QStringList fields = {QStringLiteral("n"),
                                QStringLiteral("2.5"),
                                QStringLiteral("b"),
                                QStringLiteral(" 13 "),
                                QStringLiteral("abc"),
                                QStringLiteral("1e3"),
                                QString()};
    for (int f = 1; f <= records::FieldCount; ++f)
        table.setField(1, f, fields[f - 1]);
    QCOMPARE(encodedRecords(table, 1), QByteArray("\"n\",2,\"b\",13,0,1000,0\r\n"));
}

void DataFileTest::noRecordsGiveAnEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A/カロメス.txt"));
    RecordTable table;
    table.setField(1, records::Name, QStringLiteral("未登録"));
    // This save leaves three records on disk, so that the next one has something to empty. The
    // count decides what is written: the table still holds its name when the file becomes empty.
    QVERIFY(datafile::saveDataFile(path, table, 3).ok);
    QVERIFY(datafile::saveDataFile(path, table, 0).ok);
    QCOMPARE(QFileInfo(path).size(), qint64(0));

    RecordTable back;
    const auto result = datafile::readDataFile(path, back);
    QVERIFY(result.ok);
    QCOMPARE(result.recCount, qint16(0));
    QVERIFY(back.field(1, records::Name).isEmpty());
}

// The disk "fills up" after room bytes: the file size limit stops the write there (EFBIG).
void DataFileTest::failedWriteLeavesTheOldFileWhole()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QByteArray old = fixture("three-records.txt");
    writeFile(path, old);

    RecordTable table;
    for (int rec = 1; rec <= 100; ++rec)
        table.setField(rec, records::Name, QStringLiteral("新しい名前"));
    // Encoded before the limit goes down, so that what fails in the loop is the write alone.
    QByteArray bytes;
    QVERIFY(datafile::encodeRecords(table, 100, bytes).ok);

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // The write fails at the first byte, inside the first record and one byte before the end.
    for (qint64 room : {qint64(0), qint64(10), bytes.size() - 1}) {
        // Just the soft limit is lowered: a process without privileges could not raise a lowered
        // hard limit again.
        struct rlimit low = saved;
        low.rlim_cur = rlim_t(room);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
        // The limit goes back up right after this call and before the checks, because a failing
        // check leaves the function and would take the low limit with it.
        const datafile::FileResult result = datafile::commitBytes(path, bytes);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorString.contains(datafile::systemReason(EFBIG)), qPrintable(result.errorString));
        QCOMPARE(readFile(path), old);
    }
    std::signal(SIGXFSZ, previous);
    // The failed saves must leave no temporary file beside the data file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("カロメス.txt")});

    // With the limit lifted the same bytes go through, which shows that the limit caused the
    // failures.
    QVERIFY(datafile::commitBytes(path, bytes).ok);
    QCOMPARE(readFile(path), bytes);
#else
    QSKIP("the file size limit is a Unix one");
#endif
}

void DataFileTest::saveCreatesTheDriveFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nadarimu/A/カロメス.txt"));
    RecordTable table;
    table.setField(1, records::Name, QStringLiteral("山田"));
    // Neither nadarimu nor the folder A in it exists yet, so the save has to make both.
    QVERIFY(datafile::saveDataFile(path, table, 1).ok);
    QCOMPARE(readFile(path), QByteArray("\"\x8E\x52\x93\x63\",0,\"\",0,0,0,0\r\n"));
}

void DataFileTest::saveFailsOnADirectoryInTheWay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    QVERIFY(QDir().mkpath(path));
    const datafile::FileResult result = datafile::saveDataFile(path, RecordTable(), 0);
    QVERIFY(!result.ok);
    QVERIFY(!result.errorString.isEmpty());
    // The folder must not be removed to make way for the file, even though it is empty.
    QVERIFY(QFileInfo(path).isDir());

    // A file where the drive folder should be.
    const QString blocked = dir.filePath(QStringLiteral("file/カロメス.txt"));
    // A plain file takes the folder's name, so the folder cannot be made and the save has to fail.
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    QVERIFY(!datafile::saveDataFile(blocked, RecordTable(), 0).ok);
}

void DataFileTest::readFailuresAreReported()
{
    RecordTable table;
    const auto missing = datafile::readDataFile(QStringLiteral("/nonexistent/カロメス.txt"), table);
    QVERIFY(!missing.ok);
    QVERIFY(missing.errorString.contains(QStringLiteral("開けません")));

    const QByteArray bytes = recordLines(3);
    // The error comes after some bytes have arrived, and the device's own text has to reach the
    // message.
    FailingDevice device(bytes, 20);
    device.open(QIODevice::ReadOnly);
    const auto broken = datafile::readRecords(device, table);
    QVERIFY(!broken.ok);
    QVERIFY(broken.errorString.contains(QStringLiteral("Input/output error")));

    // An error in place of the end of the file is a failure too, not a short file.
    FailingDevice lastRead(bytes, bytes.size());
    lastRead.open(QIODevice::ReadOnly);
    QVERIFY(!datafile::readRecords(lastRead, table).ok);

    // So is an error after record 100: a save would cut off the records kept after it.
    const QByteArray many = recordLines(105);
    // Records 101 and 102 and five more bytes can be read, so the table is already full when the
    // error comes.
    FailingDevice inTheTail(many, recordLines(102).size() + 5);
    inTheTail.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QVERIFY(!datafile::readRecords(inTheTail, table).ok);
}

#ifdef Q_OS_UNIX
// What is at the data file's path, made in a fresh folder, and what the test must answer.
enum class Made { File, Folder, Nothing, LinkToFile, DanglingLink, FileOnTheWay, LinkLoop, Pipe, Socket, CharDevice, LongName };
// Test data passes through QVariant, which needs the enum to be a known metatype.
Q_DECLARE_METATYPE(Made)

// A Unix socket bound at path; it stays there after its descriptor is closed.
static bool bindSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Zeroed, so that the path copied in below ends with a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= because the NUL needs a byte too. A temporary folder with a long path
    // makes the row fail here instead of overrunning the array.
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

void DataFileTest::existenceTest_data()
{
    QTest::addColumn<Made>("made");
    // False where the question cannot be answered. The exists column is then not compared with the
    // result, but it still forbids the stamp to claim a file.
    QTest::addColumn<bool>("testWorks");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file") << Made::File << true << true;
    QTest::newRow("a link to a file") << Made::LinkToFile << true << true;
    QTest::newRow("nothing") << Made::Nothing << true << false;
    QTest::newRow("a directory") << Made::Folder << true << false;
    QTest::newRow("a dangling link") << Made::DanglingLink << true << false;
    // Nothing can lie below a plain file, so the answer is a definite no and not a failure.
    QTest::newRow("a file where the folder should be") << Made::FileOnTheWay << true << false;
    QTest::newRow("links in a loop") << Made::LinkLoop << false << false;
    QTest::newRow("a named pipe, which reading would wait on") << Made::Pipe << false << false;
    QTest::newRow("a socket") << Made::Socket << false << false;
    QTest::newRow("a link to a character device") << Made::CharDevice << false << false;
    // The name has 300 characters, more than the 255 bytes that common file systems allow.
    QTest::newRow("a name too long for the file system") << Made::LongName << false << false;
}

void DataFileTest::existenceTest()
{
    QFETCH(Made, made);
    QFETCH(bool, testWorks);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    // clang-format off
    switch (made) {
    // A file of no bytes exists too, so the answer must not depend on the size.
    case Made::File: writeFile(path, ""); break;
    case Made::Folder: QVERIFY(QDir().mkpath(path)); break;
    case Made::Nothing: break;
    case Made::LinkToFile: writeFile(other, "x"); QVERIFY(QFile::link(other, path)); break;
    case Made::DanglingLink: QVERIFY(QFile::link(other, path)); break;
    // The path itself changes here, and the checks after the switch use the new one.
    case Made::FileOnTheWay: writeFile(other, "x"); path = other + QStringLiteral("/カロメス.txt"); break;
    // Each link points to the other, so following them never arrives at a file.
    case Made::LinkLoop: QVERIFY(QFile::link(other, path)); QVERIFY(QFile::link(path, other)); break;
    case Made::Pipe: QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Made::Socket: QVERIFY(bindSocket(path)); break;
    case Made::CharDevice: QVERIFY(QFile::link(QStringLiteral("/dev/null"), path)); break;
    case Made::LongName: path = dir.filePath(QString(300, u'a')); break;
    }
    // clang-format on
    const datafile::ExistsResult result = datafile::dataFileExists(path);
    QCOMPARE(result.ok, testWorks);
    if (testWorks) {
        QCOMPARE(result.exists, exists);
        QVERIFY(result.errorString.isEmpty());
    } else {
        QVERIFY2(result.errorString.startsWith(QStringLiteral("ファイルがあるかどうかを確かめられません（")),
                 qPrintable(result.errorString));
    }
    // What start-up would not read, the save does not replace, and the check at exit does
    // not take for a file.
    const datafile::FileStamp stamp = datafile::FileStamp::of(path);
    // The stamp may claim a file only in the rows that expect one; claiming none is accepted in
    // the others and in these.
    QVERIFY(!stamp.exists || exists);
    if (!testWorks) {
        QVERIFY(!datafile::saveDataFile(path, RecordTable(), 0).ok);
        // The refused save must have left things as they were: the same question gets the same
        // answer, down to the reason.
        QCOMPARE(datafile::dataFileExists(path).errorString, result.errorString);
    }
}

void DataFileTest::fileLivesUnderTheDataHome()
{
    QTemporaryDir dir;
    // Set before the call, since the expected path starts with this folder. The user is shown the
    // drive letter form instead of the real path.
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    QCOMPARE(datafile::dataFilePath(), dir.path() + QStringLiteral("/nadarimu/A/カロメス.txt"));
    QCOMPARE(datafile::displayPath(), QStringLiteral("A:\\カロメス.txt"));
}

void DataFileTest::reasonsAreJapanese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("ディスクが書き込み禁止か、読み取り専用です");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ディスクの空きがありません");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("ディスクの使用できる容量の上限に達しました");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("アクセスする権限がありません");
    QTest::newRow("EPERM") << EPERM << QStringLiteral("アクセスする権限がありません");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("ファイルまたはフォルダが見つかりません");
    QTest::newRow("EIO") << EIO << QStringLiteral("ディスクの読み書き中にエラーが起きました");
    QTest::newRow("ENXIO") << ENXIO << QStringLiteral("ドライブの準備ができていません");
    QTest::newRow("ENODEV") << ENODEV << QStringLiteral("ドライブの準備ができていません");
    QTest::newRow("ENOMEDIUM") << ENOMEDIUM << QStringLiteral("ドライブにディスクが入っていません");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("ファイルが大きすぎます");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("ファイルの場所に、同じ名前のフォルダがあります");
    QTest::newRow("ETXTBSY") << ETXTBSY << QStringLiteral("ファイルがプログラムとして実行されています");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("ファイルまたはフォルダが見つかりません");
    // The rest keep the system's words, which are all the program knows of them.
    QTest::newRow("ELOOP") << ELOOP << QString::fromLocal8Bit(std::strerror(ELOOP));
    // 0 is no error code, so the answer is that the cause is unknown.
    QTest::newRow("unknown") << 0 << QStringLiteral("原因がわかりません");
}

void DataFileTest::reasonsAreJapanese()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(datafile::systemReason(error), reason);
    // The device's text is a fallback: it is used for the codes without Japanese wording, here
    // ELOOP and 0, and ignored where there is such wording.
    if (error == ELOOP || error == 0)
        QCOMPARE(datafile::systemReason(error, QStringLiteral("device text")), QStringLiteral("device text"));
    else
        QCOMPARE(datafile::systemReason(error, QStringLiteral("device text")), reason);
}

// A save replaces the file: the new one is given the old one's mode and group.
void DataFileTest::saveKeepsModeAndGroup()
{
    if (::geteuid() != 0)
        QSKIP("giving a file another group needs root here");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    writeFile(path, fixture("three-records.txt"));
    const gid_t group = 8; // any group root is not in by default
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, group), 0);
    // New files commonly get 0644 or 0600, so finding 0640 afterwards shows that the mode was
    // carried over.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    RecordTable table;
    table.setField(1, records::Name, QStringLiteral("新"));
    QVERIFY(datafile::saveDataFile(path, table, 1).ok);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_gid, group);
    // The mask drops the file type bits, which st_mode holds as well.
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    // Shows that the content was replaced, and not that the old file simply kept its mode and
    // group.
    QCOMPARE(readFile(path), encodedRecords(table, 1));
}

void DataFileTest::failuresSayWhetherThereWasAFile()
{
    using OnDisk = datafile::SaveResult::OnDisk;
    QTemporaryDir dir;
    // A link to a folder that is not there, as a drive with no disk in it.
    const QString drive = dir.filePath(QStringLiteral("A"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), drive));
    // The folder is a link to nowhere, so it holds no file and the save cannot write one.
    const auto none = datafile::saveDataFile(drive + QStringLiteral("/カロメス.txt"), RecordTable(), 0);
    QVERIFY(!none.ok);
    QCOMPARE(none.onDisk, OnDisk::NoFileBefore);

    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    QVERIFY(QDir().mkpath(path)); // a directory is no file either
    const auto folder = datafile::saveDataFile(path, RecordTable(), 0);
    QVERIFY(!folder.ok);
    // The result must not suggest that an old data file is still there, because a folder of that
    // name is none.
    QCOMPARE(folder.onDisk, OnDisk::NoFileBefore);
}

#endif

// Sets up a QCoreApplication without the GUI, so the run needs no display.
QTEST_GUILESS_MAIN(DataFileTest)
#include "tst_datafile.moc"
