/*
 * Keeps the whole table in one flat array, record after record.
 */
#include "records/RecordTable.h"

namespace records {

std::size_t RecordTable::slot(int rec, int field)
{
    Q_ASSERT(rec >= 1 && rec <= MaxRecords);
    Q_ASSERT(field >= 1 && field <= FieldCount);
    // Record 2, field 3 is slot 7 + 2 = 9; the last slot is 699.
    return std::size_t(rec - 1) * FieldCount + std::size_t(field - 1);
}

const QString &RecordTable::field(int rec, int field) const
{
    return m_texts[slot(rec, field)];
}

void RecordTable::setField(int rec, int field, const QString &text)
{
    m_texts[slot(rec, field)] = text;
}

} // namespace records
