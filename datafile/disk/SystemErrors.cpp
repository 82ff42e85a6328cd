/*
 * Looks an error up in the platform's table; the first match wins, Other when absent.
 */
#include "datafile/disk/SystemErrors.h"

namespace datafile {

SaveCause causeOfError(int error)
{
    for (const KnownError &known : knownErrors()) {
        if (known.error == error)
            return known.cause;
    }
    return SaveCause::Other;
}

} // namespace datafile
