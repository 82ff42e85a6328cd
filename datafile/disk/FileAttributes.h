#pragma once

#include <QString>

namespace datafile {

// Gives the open file fd the extended attributes of the file at oldFile: the user's own
// (user.*), the access ACL (system.posix_acl_access) and any other the system lets this user
// set. The file has its mode already: the ACL given after it makes the group bits the ACL's
// mask again, as on the old file, while the owning group's entry keeps its own bits. An ACL the new file got from its folder
// that the old file did not have is taken off.
//
// Returns 0 when the new file has them all (or the system has no such attributes), else the
// system's error, as systemReason() takes it, for the attribute that could not be given: the
// save must then not replace the old file by this one.
int copyExtendedAttributes(const QString &oldFile, int fd);

// False when the open file fd has another group than the file at oldFile: the user may not
// give it that group. Always true where files have no group (Windows).
bool hasGroupOf(const QString &oldFile, int fd);

} // namespace datafile
