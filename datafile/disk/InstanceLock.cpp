#include "datafile/disk/InstanceLock.h"

#include "datafile/disk/Platform.h"
#include "datafile/disk/PrivateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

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
    return asSystemCompares(real);
}

} // namespace

QString dataFileKey(const QString &dataFilePath)
{
    return QString::fromLatin1(QCryptographicHash::hash(realPath(dataFilePath).toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

namespace {

QString lockFileName(const QString &dataFilePath)
{
    return QStringLiteral("nadarimu-%1.lock").arg(dataFileKey(dataFilePath));
}

} // namespace

QString lockFilePathFor(const QString &dataFilePath)
{
    const PrivateFolder folder = lockFolder();
    if (!folder.ok())
        return QString();
    return QDir(folder.path).filePath(lockFileName(dataFilePath));
}

InstanceLock::InstanceLock(const QString &dataFilePath)
    : m_folder(std::make_unique<HeldFolder>(lockFolder()))
    , m_path(lockFilePathFor(dataFilePath))
    , m_reached(m_folder->reach(lockFileName(dataFilePath)))
    , m_lock(std::make_unique<QLockFile>(m_reached))
{
    // The lock file is made, read and removed in the folder that was checked, by its descriptor.
    // Only a lock whose owner has ended is stale, however long the owner has run.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Outcome InstanceLock::tryTake()
{
    if (m_reached.isEmpty())
        return Unavailable; // no folder of this user's own to hold it
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Taken;
    // Qt fails without an error for a lock file it cannot make sense of.
    const QLockFile::LockError error = m_lock->error();
    if (error != QLockFile::LockFailedError && error != QLockFile::NoError)
        return Unavailable;
    // A copy that is still running holds the lock file's native lock, and then the
    // removal fails: only a lock nobody holds is taken over.
    if ((leftByThisMachine() || namesThisProcess()) && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return Taken;
    return HeldByAnother;
}

// Process numbers come round again (Wine hands out the same ones at every start): a lock in
// our own number was left by an earlier copy. The system keeps a lock that this process
// itself holds from being removed, so that one still counts.
bool InstanceLock::namesThisProcess() const
{
    return ownerProcess() == QCoreApplication::applicationPid();
}

bool InstanceLock::leftByThisMachine() const
{
    QFile file(m_reached);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    const QByteArray host = lines.value(2);
    const QByteArray machine = lines.value(3);
    // The lock folder is this machine's own, so a lock under another host name or
    // machine ID was written here before the machine was renamed or given a new ID.
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return true;
    if (!machine.isEmpty() && machine != QSysInfo::machineUniqueId())
        return true;
    // The lock folder is kept across a reboot, and the number a lock names may be another
    // program's since.
    const QDateTime written = QFileInfo(file).lastModified();
    if (written < lastBoot())
        return true;
    // No owner in it: a crash between making the file and writing it. Young, it may be a
    // copy that is starting this very moment.
    bool hasOwner = false;
    lines.value(0).toLongLong(&hasOwner);
    return !hasOwner && qAbs(written.secsTo(QDateTime::currentDateTime())) > 5;
}

qint64 InstanceLock::ownerProcess() const
{
    qint64 pid = 0;
    QString host, application;
    return m_lock->getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace datafile
