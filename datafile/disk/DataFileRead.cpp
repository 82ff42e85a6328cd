#include "datafile/disk/DataFileRead.h"

#include "datafile/disk/ContentDigest.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemReason.h"

#include <QFile>

namespace datafile {

namespace {

// Keeps the system's error of a failed read, which later calls would overwrite before the
// reader hands its result back, and the digest of every byte read, so that the stamp needs no
// second pass over the file.
class ErrorKeepingFile : public QFile {
public:
    ErrorKeepingFile(const QString &path, ContentDigest *digest)
        : QFile(path)
        , m_digest(digest)
    {
    }
    int readError() const { return m_readError; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        clearSystemError();
        const qint64 got = QFile::readData(data, maxSize);
        if (got < 0)
            m_readError = lastSystemError();
        else if (m_digest)
            m_digest->add(QByteArrayView(data, got));
        return got;
    }

private:
    ContentDigest *m_digest;
    int m_readError = 0;
};

} // namespace

ReadResult readDataFile(const QString &path, records::RecordTable &table, ContentDigest *digest)
{
    ErrorKeepingFile file(path, digest);
    clearSystemError();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString reason = systemReason(lastSystemError(), file.errorString());
        return ReadResult::failure(QStringLiteral("ファイルを開けません（%1）。").arg(reason));
    }
    ReadResult read = readRecords(file, table);
    if (read.readFailed) {
        const QString reason = systemReason(file.readError(), read.errorString);
        read.errorString = QStringLiteral("読み込み中にエラーが起きました（%1）。").arg(reason);
    }
    return read;
}

} // namespace datafile
