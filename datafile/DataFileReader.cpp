/*
 * Fills the record table from the data file: the scanner cuts the device's bytes into fields, the
 * codec decodes each, and the table takes them by record and field number, both from 1. Records
 * that follow a full table are kept as raw bytes.
 */
#include "datafile/DataFileReader.h"

#include "datafile/Cp932Codec.h"
#include "datafile/FieldScanner.h"
#include "datafile/RecordsBeyondTableAccess.h"
#include "datafile/SystemReason.h"

#include <QFile>

#include <cerrno>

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
    // Counted before the move below, which gives the bytes away.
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
    while (result.recCount < records::MaxRecords && !scanner.atEndBeforeRecord()) {
        // Raised before the fields are read, so it is also the record's number: the first record
        // goes to 1.
        ++result.recCount;
        for (int field = 1; field <= records::FieldCount; ++field)
            table.setField(result.recCount, field, codec.decode(scanner.nextField()));
    }
    if (result.recCount == records::MaxRecords)
        result.beyondTable = keepRecordsBeyondTable(scanner.takeRest());
    // Tested once, after the last read, so a failure can leave the table partly filled: its
    // contents count only when the result is ok.
    if (scanner.failed()) {
        const QString reason = systemReason(scanner.systemError(), device.errorString());
        return ReadResult::failure(QStringLiteral("読み込み中にエラーが起きました（%1）。").arg(reason));
    }
    return result;
}

ReadResult readDataFile(const QString &path, records::RecordTable &table)
{
    QFile file(path);
    // Keeps an earlier call's error from being reported as the reason this open failed.
    clearSystemError();
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = systemReason(lastSystemError(), file.errorString());
        return ReadResult::failure(QStringLiteral("ファイルを開けません（%1）。").arg(reason));
    }
    return readRecords(file, table);
}

} // namespace datafile
