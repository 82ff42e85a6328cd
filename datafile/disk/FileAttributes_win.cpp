#include "datafile/disk/FileAttributes.h"

namespace datafile {

// The save moves no extended attributes here: there are none it would lose.
int copyExtendedAttributes(const QString &, int)
{
    return 0;
}

// A file's group is a Unix notion: there is none to lose.
bool hasGroupOf(const QString &, int)
{
    return true;
}

} // namespace datafile
