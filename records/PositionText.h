#pragma once

#include <QString>
#include <QtGlobal>

namespace records {

// "3/10": the shown record number and the number of registered records.
QString positionText(qint16 curRec, qint16 recCount);

// "5/新規": the shown record is the new, not yet registered one.
QString newRecordText(qint16 curRec);

} // namespace records
