#include "datafile/disk/NewFile.h"

#include "datafile/disk/DataFolder.h"
#include "datafile/disk/Platform.h"
#include "datafile/disk/SystemReason.h"

#include <QSaveFile>

namespace datafile {

// Windows has no unnamed files: QSaveFile's temporary file has its name from the start, and
// its rename replaces the file.
struct NewFile::Parts {
    explicit Parts(const QString &path)
        : file(path)
    {
    }
    QSaveFile file;
    bool open = false;
};

NewFile::NewFile(const DataFolder &folder, const QString &name)
    : d(new Parts(folder.filePath(name)))
{
}

NewFile::~NewFile()
{
    cancel();
}

bool NewFile::open(int &error)
{
    // Never QSaveFile's own in-place fallback: it would empty the file with no copy kept.
    d->file.setDirectWriteFallback(false);
    clearSystemError();
    d->open = d->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    error = d->open ? 0 : lastSystemError();
    return d->open;
}

bool NewFile::commit(int &error)
{
    clearSystemError();
    d->open = false;
    const bool committed = d->file.commit();
    error = committed ? 0 : lastSystemError();
    return committed;
}

void NewFile::cancel()
{
    if (d->open)
        d->file.cancelWriting();
    d->open = false;
}

QFileDevice &NewFile::device()
{
    return d->file;
}

int NewFile::handle() const
{
    return d->file.handle();
}

QString NewFile::errorString() const
{
    return d->file.errorString();
}

} // namespace datafile
