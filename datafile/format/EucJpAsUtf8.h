#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace datafile {

// The bytes of an EUC-JP file as UTF-8, for the field scanner to read as it reads a UTF-8
// file. False when they are no valid EUC-JP, or when no EUC-JP converter is at hand (Qt
// converts through ICU, which the Qt for Windows lacks): the file is then read as Shift_JIS,
// and the user told that it looks like EUC-JP.
bool eucJpAsUtf8(QByteArrayView eucJp, QByteArray &utf8);

} // namespace datafile
