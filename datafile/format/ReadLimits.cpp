/*
 * Words the two Japanese reasons for refusing a file, with byte and character counts grouped as
 * the Japanese locale writes them.
 */
#include "datafile/format/ReadLimits.h"

#include <QLocale>

namespace datafile {

namespace {

QString grouped(qint64 number)
{
    return QLocale(QLocale::Japanese).toString(number);
}

} // namespace

QString fileTooLargeReason(qint64 size)
{
    // A negative size means that the total is unknown, so the limit that was passed is named
    // instead: 64 * 1024 * 1024 shows as 67,108,864.
    const QString found = size < 0 ? QStringLiteral("読んでいる間に %1 バイトを超えました").arg(grouped(MaxFileBytes))
                                   : QStringLiteral("%1 バイトあります").arg(grouped(size));
    return QStringLiteral("ファイルが大きすぎます（%1）。このプログラムが読めるデータ ファイルは %2 MB（%3 バイト）までです。")
        .arg(found)
        .arg(MaxFileBytes / (1024 * 1024))
        .arg(grouped(MaxFileBytes));
}

QString fieldTooLongReason(int record, int field, qint64 line)
{
    return QStringLiteral("%1 件目の記録の %2 番目の欄（%3 行目）が長すぎます。一つの欄に読めるのは %4 文字までです。")
        .arg(record)
        .arg(field)
        .arg(line)
        .arg(grouped(records::MaxFieldLength));
}

} // namespace datafile
