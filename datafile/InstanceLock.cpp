#include "datafile/InstanceLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace datafile {

namespace {

// The data file's path with links resolved as far as they exist: the file itself may
// not exist yet, nor its folder.
QString realPath(const QString &path)
{
    const QFileInfo file(path);
    QString real = file.canonicalFilePath();
    if (real.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        real = folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + u'/' + file.fileName();
    }
#ifdef Q_OS_WIN
    real = real.toCaseFolded(); // one file, whatever the case it is spelt in
#endif
    return real;
}

QString lockFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
#endif
}

} // namespace

QString lockFilePathFor(const QString &dataFilePath)
{
    const QByteArray key = QCryptographicHash::hash(realPath(dataFilePath).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(lockFolder()).filePath(QStringLiteral("nadarimu-%1.lock").arg(QString::fromLatin1(key)));
}

InstanceLock::InstanceLock(const QString &dataFilePath)
    : m_path(lockFilePathFor(dataFilePath))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // Only a lock whose owner has ended is stale, however long the owner has run.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Outcome InstanceLock::tryTake()
{
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Taken;
    if (m_lock->error() != QLockFile::LockFailedError)
        return Unavailable;
    // Process numbers come round again (Wine hands out the same ones at every start): a
    // lock in our own number was left by an earlier copy. The system keeps a lock that
    // this process itself holds from being removed, so that one still counts.
    if (ownerProcess() == QCoreApplication::applicationPid() && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return Taken;
    return HeldByAnother;
}

qint64 InstanceLock::ownerProcess() const
{
    qint64 pid = 0;
    QString host, application;
    return m_lock->getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace datafile
