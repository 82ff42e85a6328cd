#include "datafile/DataFileLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace datafile {

namespace {
const QString FileName = QStringLiteral("カロメス.txt");
}

QString displayPath()
{
    return QStringLiteral("A:\\") + FileName;
}

QString dataFilePath()
{
#ifdef Q_OS_WIN
    return displayPath();
#else
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QStringLiteral("nadarimu/A/") + FileName);
#endif
}

bool dataFileExists(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return false;
#endif
    return true;
}

} // namespace datafile
