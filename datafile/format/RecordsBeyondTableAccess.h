#pragma once

#include "datafile/format/RecordsBeyondTable.h"

namespace datafile {

// For the reader and the writer only: the bytes inside RecordsBeyondTable.
struct RecordsBeyondTableAccess {
    static RecordsBeyondTable make(QByteArray bytes, qint64 count)
    {
        RecordsBeyondTable records;
        records.m_bytes = std::move(bytes);
        records.m_count = count;
        return records;
    }
    static const QByteArray &bytes(const RecordsBeyondTable &records) { return records.m_bytes; }
};

} // namespace datafile
