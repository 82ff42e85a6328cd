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
        record.complete = true;
        for (int field = 1; field <= records::FieldCount; ++field) {
            const QString text = codec.decode(scanner.nextField());
            table.setField(result.recCount, field, text);
            record.texts[std::size_t(field - 1)] = text;
            if (field < records::FieldCount && scanner.lastFieldEnd() == FieldScanner::FieldEnd::FileEnd)
                record.complete = false;
        }
        record.endsAtFileEnd = scanner.lastFieldEnd() == FieldScanner::FieldEnd::FileEnd;
        if (scanner.lastFieldUnclosed())
            record.complete = false; // a line end after it would still be inside the quotes
        record.bytes = scanner.takeConsumed();
        asRead.append(std::move(record));
    }
    QByteArray rest;
    if (result.recCount == records::MaxRecords) {
        rest = scanner.takeRest();
    } else if (!asRead.isEmpty()) {
        asRead.last().bytes += scanner.takeConsumed(); // the empty lines after the last record
    }
    QByteArray whole;
    for (const RecordsAsReadAccess::Record &record : asRead)
        whole += record.bytes;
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
