#include "datafile/DataFileReader.h"

#include "datafile/Cp932Codec.h"
#include "datafile/FieldScanner.h"

#include <QFile>

namespace datafile {

namespace {

ReadResult failed(const QString &reason)
{
    ReadResult result;
    result.ok = false;
    result.errorString = reason;
    return result;
}

} // namespace

ReadResult readRecords(QIODevice &device, records::RecordTable &table)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return failed(Cp932Codec::unavailableReason());

    FieldScanner scanner(device);
    ReadResult result;
    while (result.recCount < records::MaxRecords && !scanner.atEndBeforeRecord()) {
        ++result.recCount;
        for (int field = 1; field <= records::FieldCount; ++field)
            table.setField(result.recCount, field, codec.decode(scanner.nextField()));
    }
    if (result.recCount == records::MaxRecords)
        result.moreThanTable = !scanner.atEndBeforeRecord();
    if (scanner.failed()) {
        return failed(QStringLiteral("読み込み中にエラーが起きました（%1）。").arg(device.errorString()));
    }
    return result;
}

ReadResult readDataFile(const QString &path, records::RecordTable &table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("ファイルを開けません（%1）。").arg(file.errorString()));
    return readRecords(file, table);
}

} // namespace datafile
