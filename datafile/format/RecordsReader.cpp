#include "datafile/format/RecordsReader.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/EncodingSniffer.h"
#include "datafile/format/EucJpAsUtf8.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/format/FileShapeOf.h"
#include "datafile/format/ReadLimits.h"
#include "datafile/format/RecordsAsReadAccess.h"
#include "datafile/format/RecordsBeyondTableAccess.h"
#include "datafile/format/Utf16AsUtf8.h"
#include "datafile/format/Utf8Likelihood.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <optional>

namespace datafile {

ReadResult ReadResult::failure(const QString &reason)
{
    ReadResult result;
    result.ok = false;
    result.errorString = reason;
    return result;
}

namespace {

ReadResult beyondLimits(const QString &reason)
{
    ReadResult result = ReadResult::failure(reason);
    result.beyondLimits = true;
    return result;
}

// A field longer than records::MaxFieldLength: its record and its number, from 1, and the line it began on.
struct LongField {
    int record, field;
    qint64 line;
};

using Record = RecordsAsReadAccess::Record;
constexpr char Utf8TypedQuote[] = "\xE2\x80\x9D"; // ”

// Cuts the comma or line end that ended a field off the bytes consumed with it. A line end
// is CR LF, CR or LF; the field before it never ends in CR, since a CR would have ended it.
QByteArray takeSeparator(QByteArray &consumed, FieldScanner::FieldEnd end)
{
    qsizetype length = 0;
    if (end == FieldScanner::FieldEnd::Comma)
        length = 1;
    else if (end == FieldScanner::FieldEnd::LineEnd)
        length = consumed.endsWith("\r\n") ? 2 : 1;
    const QByteArray separator = consumed.right(length);
    consumed.chop(length);
    return separator;
}

// Scans records until the end or the table's last record, each with its fields' bytes; utf8
// when the scanner reads UTF-8 (a file in UTF-8, UTF-16 or EUC-JP). Notes the first field whose
// bytes ran past what the scanner keeps in pastFieldLimit.
template <typename Decode>
void scanRecords(FieldScanner &scanner, Decode decode, QList<Record> &records, bool utf8, std::optional<LongField> &pastFieldLimit)
{
    scanner.setFieldLimit(MaxFieldBytes);
    while (records.size() < records::MaxRecords && !scanner.atEndBeforeRecord()) {
        Record record;
        record.inProgramEncoding = !utf8;
        record.firstLine = scanner.line();
        record.before = scanner.takeConsumed();
        for (RecordsAsReadAccess::Field &field : record.fields) {
            const int number = int(&field - record.fields.data());
            field.line = scanner.line();
            field.text = decode(scanner.nextField());
            if (!pastFieldLimit && scanner.lastFieldOverLimit())
                pastFieldLimit = LongField{int(records.size()) + 1, number + 1, field.line};
            field.closed = !scanner.lastFieldUnclosed();
            field.item = scanner.takeConsumed();
            field.separator = takeSeparator(field.item, scanner.lastFieldEnd());
            field.utf8 = utf8;
        }
        record.lastLine = scanner.line() - (scanner.lastFieldEnd() == FieldScanner::FieldEnd::LineEnd ? 1 : 0);
        records.append(std::move(record));
    }
}

bool standsOnAny(const Record &record, const QList<qint64> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [&](qint64 line) { return line >= record.firstLine && line <= record.lastLine; });
}

// The odds that a record's texts, read as Shift_JIS, are UTF-8: their bytes as the file held
// them (what a field's quotes left out is no text, and does not count).
Utf8Odds oddsOfTexts(const Record &record, const Cp932Codec &codec)
{
    Utf8Odds odds;
    for (const RecordsAsReadAccess::Field &field : record.fields)
        odds.add(utf8Odds(codec.encode(field.text)));
    return odds;
}

// A record on a line of UTF-8 inside a Shift_JIS file, read again from its bytes: each field
// whose bytes are likelier UTF-8 than Shift_JIS (Utf8Likelihood) as UTF-8, field by field, since
// a record of a file of another shape straddles lines of both. Even odds stay Shift_JIS, the
// program's own. The record's bytes stay for a save of the file left as read; a registration's
// save re-encodes its UTF-8 fields. False when no field is UTF-8.
bool readAsUtf8(Record &record)
{
    QByteArray bytes = record.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FieldScanner scanner(buffer);
    scanner.setTypedQuote(Utf8TypedQuote);
    scanner.atEndBeforeRecord();
    for (RecordsAsReadAccess::Field &field : record.fields) {
        const QByteArray item = scanner.nextField();
        if (likelierUtf8ThanShiftJis(item)) {
            field.utf8 = true;
            field.text = QString::fromUtf8(item);
            record.inProgramEncoding = false;
        }
    }
    return !record.inProgramEncoding;
}

QByteArray wholeOf(QList<Record> &records, QByteArray rest)
{
    QByteArray whole;
    for (Record &record : records) {
        whole += record.bytes();
        record = Record(); // freed as the whole grows
    }
    return whole + rest;
}

struct Scanned {
    QList<Record> records;
    QByteArray rest; // after the table's last record, as the scanner read it
    QList<FieldScanner::LineFields> lineFields;
    std::optional<LongField> pastFieldLimit;
};

// The first field whose text, as read, is longer than a text box takes.
std::optional<LongField> firstLongText(const Scanned &scanned)
{
    for (qsizetype rec = 0; rec < scanned.records.size(); ++rec) {
        const auto &fields = scanned.records.at(rec).fields;
        for (std::size_t field = 0; field < fields.size(); ++field) {
            if (fields[field].text.size() > records::MaxFieldLength)
                return LongField{int(rec) + 1, int(field) + 1, fields[field].line};
        }
    }
    return std::nullopt;
}

// A file in UTF-8, UTF-16 or EUC-JP (given as UTF-8 in eucJpUtf8), held whole, read again in
// its own encoding through UTF-8.
Scanned readInOwnEncoding(const QByteArray &whole, const EncodingSniffer::Verdict &verdict, const QByteArray &eucJpUtf8)
{
    using Encoding = EncodingSniffer::Encoding;
    std::unique_ptr<QIODevice> device;
    if (verdict.encoding == Encoding::Utf8 || verdict.encoding == Encoding::EucJp) {
        auto buffer = std::make_unique<QBuffer>();
        if (verdict.encoding == Encoding::EucJp)
            buffer->setData(eucJpUtf8);
        else
            buffer->setData(
                QByteArray::fromRawData(whole.constData() + verdict.byteOrderMarkSize, whole.size() - verdict.byteOrderMarkSize));
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
    } else {
        device = std::make_unique<Utf16AsUtf8>(whole, verdict.encoding == Encoding::Utf16LittleEndian);
    }
    FieldScanner scanner(*device);
    scanner.setTypedQuote(Utf8TypedQuote);
    Scanned scanned;
    scanRecords(
        scanner, [](const QByteArray &field) { return QString::fromUtf8(field); }, scanned.records, true, scanned.pastFieldLimit);
    if (scanned.records.size() == records::MaxRecords)
        scanned.rest = scanner.takeRest();
    else if (!scanned.records.isEmpty())
        scanned.records.last().after = scanner.takeConsumed(); // the empty lines after the last record
    scanned.lineFields = scanner.lineFields();
    return scanned;
}

} // namespace

ReadResult readRecords(QIODevice &device, records::RecordTable &table)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return ReadResult::failure(Cp932Codec::unavailableReason());

    // Known before a byte is read, for a file: a file of 4 GB is not read to find it out.
    if (!device.isSequential() && device.size() - device.pos() > MaxFileBytes)
        return beyondLimits(fileTooLargeReason(device.size() - device.pos()));

    EncodingSniffer sniffer;
    FieldScanner scanner(device);
    scanner.watchChunks([&sniffer](QByteArrayView chunk) { sniffer.feed(chunk); });
    scanner.setFileLimit(MaxFileBytes); // a file that grows while it is read, a device of no size
    Scanned scanned;
    scanRecords(
        scanner, [&codec](const QByteArray &field) { return codec.decode(field); }, scanned.records, false, scanned.pastFieldLimit);
    QByteArray lineEndsOnly; // all a file of no record holds
    if (scanned.records.size() == records::MaxRecords) {
        sniffer.passTable(); // the rest is kept as bytes
        scanned.rest = scanner.takeRest();
    } else if (!scanned.records.isEmpty())
        scanned.records.last().after = scanner.takeConsumed(); // the empty lines after the last record
    else
        lineEndsOnly = scanner.takeConsumed();
    if (scanner.overFileLimit())
        return beyondLimits(fileTooLargeReason(-1));
    scanned.lineFields = scanner.lineFields();
    EncodingSniffer::Verdict verdict = sniffer.finish();
    // Unmarked UTF-8 whose bytes are valid Shift_JIS as well is read as the likelier of the two
    // (Utf8Likelihood), Shift_JIS at even odds, so that no file the program wrote reads otherwise.
    if (verdict.encoding == EncodingSniffer::Encoding::Utf8 && !verdict.byteOrderMark && scanned.rest.isEmpty()) {
        Utf8Odds odds;
        for (const Record &record : scanned.records)
            odds.add(oddsOfTexts(record, codec));
        if (!odds.likelierUtf8())
            verdict.encoding = EncodingSniffer::Encoding::ShiftJis;
    }

    // EUC-JP that is no valid Shift_JIS; any other that uchardet names is read as Shift_JIS,
    // and told.
    QByteArray eucJpUtf8;
    bool eucJpReadAsShiftJis = false;
    if (verdict.encoding == EncodingSniffer::Encoding::EucJp) {
        QByteArray whole;
        for (const Record &record : scanned.records)
            whole += record.bytes();
        whole += scanned.rest + lineEndsOnly;
        const bool readAsEucJp = eucJpAndNoShiftJis(whole) && eucJpAsUtf8(whole, eucJpUtf8);
        if (!readAsEucJp) {
            verdict.encoding = EncodingSniffer::Encoding::ShiftJis;
            eucJpReadAsShiftJis = isEucJp(whole);
        }
    }

    ReadResult result;
    QByteArray &wholeFile = RecordsAsReadAccess::wholeFile(result.asRead);
    const bool inProgramEncoding = verdict.encoding == EncodingSniffer::Encoding::ShiftJis;
    if (!inProgramEncoding) {
        wholeFile = wholeOf(scanned.records, std::move(scanned.rest)) + lineEndsOnly;
        scanned = readInOwnEncoding(wholeFile, verdict, eucJpUtf8);
    }
    // Before a record is read again as UTF-8, which would hold its bytes twice.
    if (const std::optional<LongField> &field = scanned.pastFieldLimit)
        return beyondLimits(fieldTooLongReason(field->record, field->field, field->line));
    if (inProgramEncoding) {
        QList<qint64> utf8Lines;
        for (Record &record : scanned.records) {
            if (standsOnAny(record, verdict.utf8Lines) && readAsUtf8(record)) {
                for (qint64 line : verdict.utf8Lines) {
                    if (line >= record.firstLine && line <= record.lastLine)
                        utf8Lines << line;
                }
            }
        }
        verdict.utf8Lines = utf8Lines;
        if (scanned.records.isEmpty())
            wholeFile = lineEndsOnly.isNull() ? QByteArray("") : lineEndsOnly;
        if (!scanned.rest.isEmpty()) {
            const qint64 count = FieldScanner::countRecords(scanned.rest, records::FieldCount);
            if (count == 0)
                scanned.records.last().after += scanned.rest; // line ends alone after record 100 stay with it
            else
                result.beyondTable = RecordsBeyondTableAccess::make(std::move(scanned.rest), count);
        }
    } else {
        // A save after a registration writes the whole file in Shift_JIS, these records too.
        if (!scanned.rest.isEmpty()) {
            const qint64 count = FieldScanner::countRecords(scanned.rest, records::FieldCount);
            if (count > 0)
                result.beyondTable = RecordsBeyondTableAccess::make(codec.encode(QString::fromUtf8(scanned.rest)), count);
        }
    }
    if (const std::optional<LongField> field = firstLongText(scanned))
        return beyondLimits(fieldTooLongReason(field->record, field->field, field->line));
    result.shape = fileShape(verdict, scanned.records, scanned.lineFields, records::FieldCount);
    result.shape.eucJpReadAsShiftJis = eucJpReadAsShiftJis;
    for (const Record &record : scanned.records) {
        ++result.recCount;
        for (int field = 1; field <= records::FieldCount; ++field)
            table.setField(result.recCount, field, record.fields[std::size_t(field - 1)].text);
    }
    RecordsAsReadAccess::records(result.asRead) = std::move(scanned.records);
    if (scanner.failed()) {
        result.ok = false;
        result.readFailed = true;
        result.errorString = device.errorString();
    }
    return result;
}

} // namespace datafile
