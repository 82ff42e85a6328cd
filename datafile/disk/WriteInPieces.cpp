/*
 * Splits each block into writes of at most WritePiece bytes and stops at the first short one, so a
 * false return can leave part of the data written.
 */
#include "datafile/disk/WriteInPieces.h"

#include <QFileDevice>

#include <algorithm>

namespace datafile {

bool writeInPieces(QFileDevice &file, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        // 2.5 MB goes out as 1, 1 and 0.5 MB.
        const qsizetype piece = std::min(WritePiece, bytes.size() - done);
        if (file.write(bytes.data() + done, piece) != piece)
            return false;
        done += piece;
    }
    return true;
}

bool writeInPieces(QFileDevice &file, const FileBytes &bytes)
{
    for (const QByteArrayView piece : bytes.pieces()) {
        if (!writeInPieces(file, piece))
            return false;
    }
    return true;
}

} // namespace datafile
