#include "datafile/disk/PathLook.h"

#include "datafile/disk/SaveCause.h"

namespace datafile {

QString deviceInPlaceReason()
{
    return reasonOf(SaveCause::DeviceInPlace);
}

} // namespace datafile
