/*
 * Rebuilds a record's stretch of the file by joining its stored pieces in order.
 */
#include "datafile/format/RecordsAsRead.h"

namespace datafile {

QByteArray RecordsAsRead::Record::bytes() const
{
    QByteArray whole = before;
    for (const Field &field : fields)
        whole += field.item + field.separator;
    return whole + after;
}

} // namespace datafile
