/*
 * Joins plain decimal numbers into the position texts, without padding; neither function checks
 * its numbers' range.
 */
#include "records/PositionText.h"

#include "records/FieldNumber.h"

namespace records {

QString positionText(qint16 curRec, qint16 recCount)
{
    return trimmedDecimal(curRec) + u'/' + trimmedDecimal(recCount);
}

QString newRecordText(qint16 curRec)
{
    return trimmedDecimal(curRec) + QStringLiteral("/新規");
}

} // namespace records
