#include "datafile/disk/EnvironmentFolder.h"

#include <QDir>
#include <QFile>

namespace datafile {

namespace {

bool readsBack(const QByteArray &bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// The bytes as the user can see them: each character that reads as UTF-8 as it is, each
// byte that does not as \xFF.
QString shownBytes(const QByteArray &bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = 1;
        while (length <= 4 && !readsBack(bytes.mid(at, length))) // a character has at most 4 bytes
            ++length;
        if (length <= 4) {
            shown += QFile::decodeName(bytes.mid(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(uchar(bytes[at]), 16).toUpper().rightJustified(2, u'0');
            ++at;
        }
    }
    return shown;
}

} // namespace

EnvironmentFolder folderInEnvironment(const char *variable)
{
    EnvironmentFolder folder;
    const QByteArray bytes = qgetenv(variable);
    if (bytes.isEmpty())
        return folder;
    // Qt reads file names as UTF-8 and puts U+FFFD for each byte it cannot read.
    if (!readsBack(bytes)) {
        folder.state = EnvironmentFolder::Unreadable;
        return folder;
    }
    const QString name = QFile::decodeName(bytes);
    if (!QDir::isAbsolutePath(name)) {
        folder.state = EnvironmentFolder::Relative;
        return folder;
    }
    folder.state = EnvironmentFolder::Absolute;
    folder.path = QDir::cleanPath(name);
    return folder;
}

QString unreadableFolderReason(const char *variable)
{
    return QStringLiteral("環境変数 %1 のフォルダ名（%2）に、UTF-8 の文字として読めないバイトがあるため、"
                          "そのフォルダのファイルを正しい名前で開けません")
        .arg(QString::fromLatin1(variable), shownBytes(qgetenv(variable)));
}

} // namespace datafile
