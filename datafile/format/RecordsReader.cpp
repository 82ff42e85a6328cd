#include "datafile/format/RecordsReader.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/format/RecordsAsReadAccess.h"
#include "datafile/format/RecordsBeyondTableAccess.h"

#include <QIODevice>

namespace datafile {

ReadResult ReadResult::failure(const QString &reason)
{
    ReadResult result;
    result.ok = false;
    result.errorString = reason;
    return result;
}

namespace {

RecordsBeyondTable keepRecordsBeyondTable(QByteArray rest)
{
    const qint64 count = FieldScanner::countRecords(rest, records::FieldCount);
    if (count == 0)
        return RecordsBeyondTable();
    return RecordsBeyondTableAccess::make(std::move(rest), count);
}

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

} // namespace

ReadResult readRecords(QIODevice &device, records::RecordTable &table)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return ReadResult::failure(Cp932Codec::unavailableReason());

    FieldScanner scanner(device);
    ReadResult result;
    QList<RecordsAsReadAccess::Record> &asRead = RecordsAsReadAccess::records(result.asRead);
    while (result.recCount < records::MaxRecords && !scanner.atEndBeforeRecord()) {
        ++result.recCount;
        RecordsAsReadAccess::Record record;
        record.before = scanner.takeConsumed();
        for (int field = 1; field <= records::FieldCount; ++field) {
            RecordsAsReadAccess::Field &read = record.fields[std::size_t(field - 1)];
            read.text = codec.decode(scanner.nextField());
            read.closed = !scanner.lastFieldUnclosed();
            read.item = scanner.takeConsumed();
            read.separator = takeSeparator(read.item, scanner.lastFieldEnd());
            table.setField(result.recCount, field, read.text);
        }
        asRead.append(std::move(record));
    }
    QByteArray rest;
    if (result.recCount == records::MaxRecords) {
        rest = scanner.takeRest();
    } else if (!asRead.isEmpty()) {
        asRead.last().after = scanner.takeConsumed(); // the empty lines after the last record
    }
    QByteArray whole;
    for (const RecordsAsReadAccess::Record &record : asRead)
        whole += record.bytes();
    whole += rest;
    result.shape = fileShape(whole, scanner.lineFields(), records::FieldCount);
    if (!rest.isEmpty())
        result.beyondTable = keepRecordsBeyondTable(std::move(rest));
    if (scanner.failed()) {
        result.ok = false;
        result.readFailed = true;
        result.errorString = device.errorString();
    }
    return result;
}

} // namespace datafile
