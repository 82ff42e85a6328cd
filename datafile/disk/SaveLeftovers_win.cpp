#include "datafile/disk/SaveLeftoverNote.h"

namespace datafile {

// Windows keeps no note of a save's temporary file, and so removes none.
bool describeOpenFile(int, Noted &)
{
    return false;
}

bool removeNotedFile(const QString &, const Noted &)
{
    return false;
}

} // namespace datafile
