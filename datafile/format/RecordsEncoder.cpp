#include "datafile/format/RecordsEncoder.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordLine.h"
#include "datafile/format/RecordsAsReadAccess.h"
#include "datafile/format/RecordsBeyondTableAccess.h"

namespace datafile {

namespace {

bool textsAsRead(const records::RecordTable &table, int rec, const RecordsAsReadAccess::Record &record)
{
    for (int field = 1; field <= records::FieldCount; ++field) {
        if (table.field(rec, field) != record.texts[std::size_t(field - 1)])
            return false;
    }
    return true;
}

// The bytes record rec was read with, when its texts are still the ones read from them.
const QByteArray *bytesAsRead(const records::RecordTable &table, int rec, bool last, const RecordsAsRead &asRead, bool untouched)
{
    const auto &records = RecordsAsReadAccess::records(asRead);
    if (rec > records.size())
        return nullptr;
    const RecordsAsReadAccess::Record &record = records.at(rec - 1);
    if (!record.complete && !last)
        return nullptr; // written back as it stood, it would take fields from the next record
    if ((!record.inProgramEncoding && !untouched) || !textsAsRead(table, rec, record))
        return nullptr;
    return &record.bytes;
}

bool untouched(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead)
{
    const auto &records = RecordsAsReadAccess::records(asRead);
    if (recCount != records.size())
        return false;
    for (int rec = 1; rec <= recCount; ++rec) {
        if (!textsAsRead(table, rec, records.at(rec - 1)))
            return false;
    }
    return true;
}

FileResult encode(const records::RecordTable &table, qint16 recCount, QByteArray &bytes, const RecordsAsRead &asRead, bool untouched)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return FileResult::failure(Cp932Codec::unavailableReason());
    bytes.clear();
    bool openLastField = false; // the bytes end inside a field that only the file's end closed
    for (int rec = 1; rec <= recCount; ++rec) {
        if (openLastField)
            bytes += "\r\n";
        const QByteArray *kept = bytesAsRead(table, rec, rec == recCount, asRead, untouched);
        bytes += kept ? *kept : recordLine(table, rec, codec);
        openLastField = kept && RecordsAsReadAccess::records(asRead).at(rec - 1).endsAtFileEnd;
    }
    return FileResult::success();
}

} // namespace

FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes, const RecordsAsRead &asRead)
{
    return encode(table, recCount, bytes, asRead, untouched(table, recCount, asRead));
}

FileResult encodeFile(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead,
                      const RecordsBeyondTable &beyondTable, QByteArray &bytes)
{
    const QByteArray &whole = RecordsAsReadAccess::wholeFile(asRead);
    const bool asItWas = untouched(table, recCount, asRead);
    if (!whole.isNull() && asItWas) {
        bytes = whole;
        return FileResult::success();
    }
    const FileResult encoded = encode(table, recCount, bytes, asRead, asItWas);
    if (encoded.ok)
        bytes += RecordsBeyondTableAccess::bytes(beyondTable);
    return encoded;
}

} // namespace datafile
