/*
 * Fetches the text for SaveCause::DeviceInPlace from reasonOf.
 */
#include "datafile/disk/PathLook.h"

#include "datafile/DataFileWords.h"

namespace datafile {

QString deviceInPlaceReason()
{
    return reasonOf(SaveCause::DeviceInPlace);
}

} // namespace datafile
