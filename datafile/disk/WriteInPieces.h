#pragma once

#include "datafile/format/FileBytes.h"

#include <QByteArrayView>

class QFileDevice;

namespace datafile {

// A large file goes to the disk in pieces: one write of 100 MB is several times slower than a
// hundred of 1 MB (the kernel takes the whole user buffer in at once), and a user waits on it.
constexpr qsizetype WritePiece = 1024 * 1024;

// Writes all of bytes, piece by piece; false when a write fails or falls short.
bool writeInPieces(QFileDevice &file, QByteArrayView bytes);
bool writeInPieces(QFileDevice &file, const FileBytes &bytes);

} // namespace datafile
