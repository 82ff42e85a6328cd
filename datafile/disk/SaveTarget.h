#pragma once

#include <QString>

namespace datafile {

// Why a save must leave path alone before it writes anything, in Japanese; empty when it
// may go on. On Windows: the path's drive does not exist (most PCs have no drive A:), or a
// hidden or system file is there, which the existence test took for no file, so its
// records were never read and replacing it would lose them all.
QString whySaveMustNotWrite(const QString &path);

} // namespace datafile
