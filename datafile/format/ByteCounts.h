#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace datafile {

// Counts over a whole large file in few instructions a byte: eight bytes at a time, as most
// of such a file is ASCII that only needs its line ends counted.

// How many of bytes are one of the given bytes (at most four).
qint64 countBytes(QByteArrayView bytes, const char *of, int count);

// Line ends in bytes (CR LF, CR or LF), a CR LF counted once.
qint64 countLineEnds(QByteArrayView bytes);

} // namespace datafile
