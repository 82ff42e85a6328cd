// libFuzzer target: any bytes as a data file. The reader must not crash, hang or read past
// the table, and what it read must survive being written and read again.
#include "datafile/format/RecordsReader.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/format/RecordsAsReadAccess.h"
#include "datafile/format/RecordsBeyondTableAccess.h"
#include "datafile/format/RecordsEncoder.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

datafile::ReadResult readBack(const QByteArray &bytes, records::RecordTable &table)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return datafile::readRecords(buffer, table);
}

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_reader: %s\n", what);
        std::abort();
    }
}

QByteArray write(const records::RecordTable &table, qint16 count)
{
    QByteArray bytes;
    check(datafile::encodeRecords(table, count, bytes).ok, "writing failed");
    return bytes;
}

// Records by the scanner itself, without the table's limit.
qint64 readCount(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    datafile::FieldScanner scanner(buffer);
    qint64 count = 0;
    while (!scanner.atEndBeforeRecord()) {
        ++count;
        for (int field = 1; field <= records::FieldCount; ++field)
            scanner.nextField();
    }
    return count;
}

// Texts that hold bytes that were not Shift_JIS, as the codec keeps them. User-defined
// characters (U+E000.., F040.. in the file) are no such bytes: they read back as written.
bool holdsBytesNotShiftJis(const records::RecordTable &table, qint16 count)
{
    for (int rec = 1; rec <= count; ++rec) {
        for (int field = 1; field <= records::FieldCount; ++field) {
            for (const QChar c : table.field(rec, field)) {
                if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
                    return true;
            }
        }
    }
    return false;
}

const QString Level1Kanji = QStringLiteral("山田太郎佐藤花子鈴木一高橋伊渡辺中村小林加吉松井上東京都大阪府北海道");

// Bytes E0 to EF, with which Shift_JIS writes level-2 kanji and which begin UTF-8 characters of
// three bytes: the file may be valid UTF-8 of likelier characters, and read so.
bool holdsLevel2Leads(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xE0 && static_cast<unsigned char>(c) <= 0xEF; });
}

// A name made of the input's bytes, two for each character: user-defined ones (U+E000 to
// U+E757, F040 to F9FC in the file, whose bytes can look like UTF-8), kana of both widths,
// level-1 kanji, ASCII. What the program writes of it reads back as it was typed.
QString typedName(const QByteArray &input)
{
    QString name;
    for (qsizetype i = 0; i + 1 < input.size() && name.size() < 40; i += 2) {
        const auto pick = static_cast<unsigned char>(input[i]), which = static_cast<unsigned char>(input[i + 1]);
        switch (pick % 5) {
        case 0:
            name += QChar(char16_t(0xE000 + (pick / 5) * 37 % 0x758 + which % 37)); // the user-defined area, all of it
            break;
        case 1:
            name += QChar(char16_t(0x3041 + which % 0x56)); // hiragana
            break;
        case 2:
            name += QChar(char16_t(0xFF61 + which % 0x3F)); // half-width kana
            break;
        case 3:
            name += Level1Kanji.at(which % Level1Kanji.size());
            break;
        default:
            name += QChar(char16_t(0x20 + which % 0x5F)); // ASCII
            break;
        }
    }
    return name;
}

void checkTypedNameReadsBack(const QByteArray &input)
{
    records::RecordTable table;
    table.setField(1, records::Name, typedName(input));
    table.setField(2, records::Name, QStringLiteral("x"));
    const QByteArray written = write(table, 2);
    records::RecordTable back;
    const datafile::ReadResult read = readBack(written, back);
    check(read.ok && read.recCount == 2, "a typed name gives another record count");
    check(read.shape.inProgramEncoding(), "a typed name reads in another encoding");
    records::RecordTable again;
    check(readBack(write(back, 2), again).ok && again == back, "a typed name reads otherwise the second time");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    checkTypedNameReadsBack(input);

    records::RecordTable first;
    const datafile::ReadResult read = readBack(input, first);
    // Within the fuzzer's lengths only a field can be too long, and it needs more bytes than its limit.
    if (read.beyondLimits) {
        check(input.size() > records::MaxFieldLength, "a file too short for a field too long was refused");
        check(first == records::RecordTable(), "a file refused filled the table");
        return 0;
    }
    check(read.ok, "reading a buffer failed");
    check(read.recCount >= 0 && read.recCount <= records::MaxRecords, "record count out of range");
    for (int rec = 1; rec <= read.recCount; ++rec) {
        for (int field = 1; field <= records::FieldCount; ++field)
            check(first.field(rec, field).size() <= records::MaxFieldLength, "a field longer than the limit was read");
    }

    const QByteArray written = write(first, read.recCount);
    records::RecordTable second;
    const datafile::ReadResult reread = readBack(written, second);
    // Bytes that are not Shift_JIS are written back as they were read; where a line then holds
    // nothing else, they may read as the UTF-8 they are. No other written file reads otherwise.
    if (!reread.shape.inProgramEncoding()) {
        check(holdsBytesNotShiftJis(first, read.recCount) || holdsLevel2Leads(written),
              "a file the program wrote reads in another encoding");
        return 0;
    }
    check(reread.ok && reread.recCount == read.recCount, "the written file has another record count");
    check(!reread.moreThanTable(), "the written file runs past the table");

    const QByteArray rewritten = write(second, reread.recCount);
    check(rewritten == written, "writing again gave other bytes");
    records::RecordTable third;
    check(readBack(rewritten, third).ok, "reading again failed");
    check(third == second, "reading again gave another table");

    // What follows record 100 is written back after it and read back as the same records.
    if (read.moreThanTable()) {
        const QByteArray &tail = datafile::RecordsBeyondTableAccess::bytes(read.beyondTable);
        records::RecordTable fourth;
        const datafile::ReadResult kept = readBack(written + tail, fourth);
        check(kept.ok && kept.recCount == records::MaxRecords, "the kept file has another record count");
        check(kept.beyondTable.count() == read.beyondTable.count(), "the kept records are counted otherwise");
        // Unless the program's own ASCII makes the kept records' UTF-8 the whole file's: then
        // the file is read as UTF-8, and they are in Shift_JIS once a registration writes it.
        if (kept.shape.inProgramEncoding())
            check(datafile::RecordsBeyondTableAccess::bytes(kept.beyondTable) == tail, "the kept records changed");
    }
    check(datafile::FieldScanner::countRecords(input, records::FieldCount) == readCount(input), "the quick count differs from reading");

    // Saved untouched, the file comes back byte for byte, in whatever encoding and of whatever
    // shape, a file of line ends only too; but for end-of-file marks at its end.
    QByteArray kept;
    check(datafile::encodeFile(first, read.recCount, read.asRead, read.beyondTable, kept).ok, "writing as read failed");
    QByteArray unmarked = input;
    while (unmarked.endsWith('\x1A'))
        unmarked.chop(1);
    check(kept == unmarked, "an untouched save changed the bytes");

    // With record 1 changed and a record added, every other record reads back as it was, one
    // cut short or straddling lines included.
    if (read.recCount > 0 && read.recCount < records::MaxRecords) {
        records::RecordTable changed = first;
        changed.setField(1, records::Name, QStringLiteral("changed"));
        const qint16 count = qint16(read.recCount + 1);
        changed.setField(count, records::Name, QStringLiteral("added"));
        QByteArray mixed;
        check(datafile::encodeRecords(changed, count, mixed, read.asRead).ok, "writing a changed table failed");
        records::RecordTable back;
        const datafile::ReadResult mixedRead = readBack(mixed, back);
        if (!mixedRead.shape.inProgramEncoding()) {
            check(holdsBytesNotShiftJis(first, read.recCount) || holdsLevel2Leads(mixed), "a changed file reads in another encoding");
            return 0;
        }
        check(mixedRead.ok && mixedRead.recCount == count, "a changed table reads back with another record count");
        const auto &asRead = datafile::RecordsAsReadAccess::records(read.asRead);
        for (int rec = 1; rec < count; ++rec) {
            // A record read in another encoding is written anew in Shift_JIS.
            if (!asRead.at(rec - 1).inProgramEncoding)
                continue;
            for (int field = rec == 1 ? records::Reki : records::Name; field <= records::FieldCount; ++field)
                check(back.field(rec, field) == first.field(rec, field), "a field the user left alone changed");
        }
        check(back.field(count, records::Name) == QStringLiteral("added"), "the added record was lost");
    }
    return 0;
}
