#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace datafile {

// The records of a data file after the last one the table can hold, kept exactly as the
// file held them, so that the save writes them back unchanged. Whoever shows the records
// only holds this and hands it back to the save; what is inside stays the data file's own.
class RecordsBeyondTable {
public:
    // How many records they are, counted by the reader's own field rules.
    qint64 count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

private:
    friend struct RecordsBeyondTableAccess;
    QByteArray m_bytes;
    qint64 m_count = 0;
};

} // namespace datafile
