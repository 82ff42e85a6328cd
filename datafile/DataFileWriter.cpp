#include "datafile/DataFileWriter.h"

#include "datafile/Cp932Codec.h"
#include "datafile/RecordLine.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace datafile {

namespace {

// The new content must be on the disk before it takes the old file's place; some file
// systems report a full disk only here. Returns the reason it failed, or nothing.
QString syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(file);
#endif
    return QString();
}

} // namespace

FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return FileResult::failure(Cp932Codec::unavailableReason());
    bytes.clear();
    for (int rec = 1; rec <= recCount; ++rec)
        bytes += recordLine(table, rec, codec);
    return FileResult::success();
}

FileResult commitBytes(QSaveFile &file, const QByteArray &bytes)
{
    // Unbuffered, so that a full disk fails the write itself: a failed flush inside
    // commit() is not always reported, and the file would be replaced by an empty one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileResult::failure(QStringLiteral("ファイルを書き込み用に開けません（%1）。").arg(file.errorString()));
    QString reason;
    if (file.write(bytes) != bytes.size())
        reason = file.errorString();
    else
        reason = syncToDisk(file);
    if (!reason.isEmpty()) {
        file.cancelWriting(); // the temporary file is dropped, the old file stays
        return FileResult::failure(QStringLiteral("書き込み中にエラーが起きました（%1）。").arg(reason));
    }
    if (!file.commit())
        return FileResult::failure(QStringLiteral("ファイルを保存できません（%1）。").arg(file.errorString()));
    return FileResult::success();
}

FileResult saveDataFile(const QString &path, const records::RecordTable &table, qint16 recCount)
{
    QByteArray bytes;
    const FileResult encoded = encodeRecords(table, recCount, bytes);
    if (!encoded.ok)
        return encoded;

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return FileResult::failure(QStringLiteral("フォルダ %1 を作れません。").arg(QDir::toNativeSeparators(folder)));

    QSaveFile file(path);
    return commitBytes(file, bytes);
}

} // namespace datafile
