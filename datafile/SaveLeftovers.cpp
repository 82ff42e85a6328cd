/*
 * Deletes temporary files that an interrupted save left beside the data file.
 * removeSaveLeftovers() lists candidates by a loose wildcard, then removes a file only if
 * isSaveLeftoverName() accepts its name and isOwnRegularFile() its type and, on Unix, its owner.
 */
#include "datafile/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace datafile {

namespace {

constexpr int RandomLetters = 6;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// All small, all capital, or one capital then small: the shapes of a word.
bool readsLikeAWord(QStringView letters)
{
    int upper = 0;
    for (QChar c : letters)
        upper += isUpper(c) ? 1 : 0;
    // "qXbTfR" has three capitals among six letters and is no word; "beFore" has one, but not in
    // front, so it is none either.
    return upper == 0 || upper == letters.size() || (upper == 1 && isUpper(letters.front()));
}

bool isOwnRegularFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // lstat() looks at a link itself, so a link is refused even when it points to a regular file
    // of this user.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
#else
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
#endif
}

} // namespace

bool isSaveLeftoverName(const QString &name, const QString &dataFileName)
{
    // The length is tested first, which keeps the index of the dot in range: for "data.txt" a name
    // needs 8 + 1 + 6 = 15 characters.
    if (name.size() != dataFileName.size() + 1 + RandomLetters || !name.startsWith(dataFileName) || name[dataFileName.size()] != u'.')
        return false;
    const QStringView letters = QStringView(name).right(RandomLetters);
    for (QChar c : letters) {
        if (!isAsciiLetter(c))
            return false;
    }
    return !readsLikeAWord(letters);
}

int removeSaveLeftovers(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    const QDir folder = info.absoluteDir();
    int removed = 0;
    const QStringList names = folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (isSaveLeftoverName(name, info.fileName()) && isOwnRegularFile(path) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace datafile
