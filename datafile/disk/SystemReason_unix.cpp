/*
 * Reads and resets errno, and words its codes through strerror, decoded from the locale's 8-bit
 * encoding.
 */
#include "datafile/disk/SystemReason.h"
#include "datafile/disk/SystemReasonCodes.h"

#include <cerrno>
#include <cstring>

namespace datafile {

int lastSystemError()
{
    return errno;
}

void clearSystemError()
{
    errno = 0;
}

QString systemTextOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace datafile
