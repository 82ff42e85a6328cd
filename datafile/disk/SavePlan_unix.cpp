#include "datafile/disk/SavePlan.h"

#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace datafile {

namespace {

bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(count > 0 ? count : 0));
    if (count <= 0 || ::getgroups(count, groups.data()) < 0)
        return false;
    for (const gid_t g : groups) {
        if (g == group)
            return true;
    }
    return false;
}

} // namespace

SaveObstacle systemObstacleAt(const QString &)
{
    return SaveObstacle(); // no drives, and a file's attributes never hide it from the program
}

WriteRefusal whyNobodyMayWrite(const QString &target)
{
    WriteRefusal refusal;
    const QByteArray name = QFile::encodeName(target);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return refusal; // the save itself says what is wrong
    // Root may write anything but an immutable file; a file without any w bit is still one
    // that someone meant to protect, and is not made writable behind their back.
    if (::access(name.constData(), W_OK) != 0) {
        const int error = errno;
        const bool refused = error == EACCES || error == EPERM;
        refusal.why
            = QStringLiteral("ファイルが書き込み禁止になっています（%1）。").arg(refused ? noPermissionReason() : systemReason(error));
        if (!refused)
            refusal.cause = causeOfError(error); // a read-only disk, not the file's mode
    } else if ((status.st_mode & 0222) == 0) {
        refusal.why = QStringLiteral("ファイルが書き込み禁止になっています（%1）。").arg(noPermissionReason());
    }
    return refusal;
}

bool keepsItselfOnlyInPlace(const QString &target)
{
    struct stat status;
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return false;
    // As root any owner and group can be given to the new file, but the links cannot.
    if (::geteuid() == 0)
        return status.st_nlink > 1 || status.st_uid != 0;
    return status.st_nlink > 1 || status.st_uid != ::geteuid() || !isMemberOf(status.st_gid);
}

bool isFolderRefusal(int error)
{
    return error == EACCES || error == EPERM;
}

bool isRenameRefusal(int error)
{
    // EACCES would mean the folder itself is closed, where the temporary file was just made.
    return error == EPERM;
}

} // namespace datafile
