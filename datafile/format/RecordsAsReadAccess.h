#pragma once

#include "datafile/format/RecordsAsRead.h"

namespace datafile {

// For the reader and the writer only: what is inside RecordsAsRead.
struct RecordsAsReadAccess {
    using Record = RecordsAsRead::Record;
    using Field = RecordsAsRead::Field;
    static QList<Record> &records(RecordsAsRead &asRead) { return asRead.m_records; }
    static const QList<Record> &records(const RecordsAsRead &asRead) { return asRead.m_records; }
    static QByteArray &wholeFile(RecordsAsRead &asRead) { return asRead.m_wholeFile; }
    static const QByteArray &wholeFile(const RecordsAsRead &asRead) { return asRead.m_wholeFile; }
};

} // namespace datafile
