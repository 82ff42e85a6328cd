/*
 * Decides which path the data file has, a test folder taking precedence over the host's own
 * location, and builds the results of the existence test.
 */
#include "datafile/disk/DataFileLocation.h"

#include <QDir>

namespace datafile {

QString dataFileName()
{
    return QStringLiteral("カロメス.txt");
}

QString displayPath()
{
    return QStringLiteral("A:\\") + dataFileName();
}

namespace {

QString &folderForTests()
{
    // Shared by the setter and locateDataFile(), and built at first use; while it is empty, the
    // host's location applies.
    static QString folder;
    return folder;
}

} // namespace

void setDataFolderForTests(const QString &folder)
{
    folderForTests() = folder;
}

LocationResult locateDataFile()
{
    LocationResult result;
    if (!folderForTests().isEmpty()) {
        result.path = QDir(folderForTests()).filePath(dataFileName());
        return result;
    }
    return hostDataFileLocation();
}

QString dataFilePath()
{
    return locateDataFile().path;
}

ExistsResult ExistsResult::found(bool exists)
{
    ExistsResult result;
    result.exists = exists;
    return result;
}

ExistsResult ExistsResult::testFailed(const QString &reason)
{
    // exists stays false here, so callers must check ok before taking it to mean that there is no
    // file.
    ExistsResult result;
    result.ok = false;
    result.errorString = QStringLiteral("ファイルがあるかどうかを確かめられません（%1）。").arg(reason);
    return result;
}

} // namespace datafile
