/*
 * Makes the save's new file under a random name beside the old one, then renames it into place or
 * unlinks it. The descriptor in Parts carries the state: while it is 0 or more there is a
 * temporary file to drop, and once commit has closed it, the destructor's cancel does nothing.
 */
#include "datafile/disk/NewFile.h"

#include "datafile/disk/DataFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace datafile {

namespace {

// name.XXXXXX: six letters or digits, as the leftover of a killed save is known by.
QByteArray temporaryName(const QByteArray &name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary = name + '.';
    for (int i = 0; i < 6; ++i)
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return temporary;
}

} // namespace

struct NewFile::Parts {
    Parts(int folder, const QString &name)
        : folder(folder)
        , name(QFile::encodeName(name))
    {
    }
    int folder;
    QByteArray name;
    QByteArray temporary;
    int fd = -1;
    QFile file;

    // The QFile was opened with DontCloseHandle, so closing it leaves the descriptor open, to be
    // closed here.
    void close()
    {
        file.close();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

NewFile::NewFile(const DataFolder &folder, const QString &name)
    : d(new Parts(folder.fd(), name))
{
}

NewFile::~NewFile()
{
    cancel();
}

bool NewFile::open(int &error)
{
    error = EEXIST;
    // Starts as EEXIST to enter the loop; only a name already taken draws another, up to 100
    // times.
    for (int tries = 0; tries < 100 && d->fd < 0 && error == EEXIST; ++tries) {
        d->temporary = temporaryName(d->name);
        // Never through a link, and never a file that is there already.
        d->fd = ::openat(d->folder, d->temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        error = d->fd < 0 ? errno : 0;
    }
    if (d->fd < 0)
        return false;
    if (!d->file.open(d->fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        // cancel comes before error is set, as its calls may change errno but not this value.
        cancel();
        error = EBADF;
        return false;
    }
    return true;
}

bool NewFile::commit(int &error)
{
    error = ::renameat(d->folder, d->temporary.constData(), d->folder, d->name.constData()) == 0 ? 0 : errno;
    // The descriptor is still open here, which cancel needs in order to unlink the temporary file.
    if (error != 0) {
        cancel();
        return false;
    }
    d->close();
    d->temporary.clear();
    return true;
}

void NewFile::cancel()
{
    if (d->fd < 0)
        return;
    d->close();
    ::unlinkat(d->folder, d->temporary.constData(), 0);
    d->temporary.clear();
}

QFileDevice &NewFile::device()
{
    return d->file;
}

int NewFile::handle() const
{
    return d->fd;
}

QString NewFile::errorString() const
{
    return d->file.errorString();
}

} // namespace datafile
