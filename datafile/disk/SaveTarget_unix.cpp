#include "datafile/disk/SaveTarget.h"

namespace datafile {

QString whySaveMustNotWrite(const QString &)
{
    return QString(); // every failure shows in the save itself
}

} // namespace datafile
