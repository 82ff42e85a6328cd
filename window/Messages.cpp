#include "window/Messages.h"

#include <QDir>

namespace window {

QString applicationTitle()
{
    return QStringLiteral("ナダリム");
}

QString savingNotice(const QString &displayPath)
{
    return QStringLiteral("[ ") + displayPath + QStringLiteral(" ] で保存します。");
}

namespace {

// On hosts without drive A: the user also needs to know where the file really is.
QString fileLines(const QString &displayPath, const QString &hostPath)
{
    const QString native = QDir::toNativeSeparators(hostPath);
    if (native == displayPath)
        return QStringLiteral("ファイル: ") + displayPath;
    return QStringLiteral("ファイル: %1\n（この機械では %2）").arg(displayPath, native);
}

} // namespace

QString readFailedMessage(const QString &displayPath, const QString &hostPath, const QString &reason)
{
    return QStringLiteral("データファイルを読み込めません。\n\n%1\n理由: %2\n\n"
                          "記録を守るため、ファイルには手を触れずに終了します。")
        .arg(fileLines(displayPath, hostPath), reason);
}

namespace {

QString whatIsOnTheDisk(datafile::SaveResult::OnDisk onDisk)
{
    using OnDisk = datafile::SaveResult::OnDisk;
    switch (onDisk) {
    case OnDisk::OldFileWhole:
        return QStringLiteral("前のファイルはそのまま残っています。");
    case OnDisk::NoFileBefore:
        return QStringLiteral("ファイルはまだ作られていません。");
    case OnDisk::FileMayBeIncomplete:
        return QStringLiteral("ファイルをその場で書き直していたため、ファイルは不完全になっているかもしれません。");
    case OnDisk::NewFileNotConfirmed:
        return QStringLiteral("新しいファイルに置き換えましたが、ディスクに書き込まれたかどうかはわかりません。");
    }
    return QString();
}

} // namespace

QString saveFailedMessage(const QString &displayPath, const QString &hostPath, const QString &reason,
                          datafile::SaveResult::OnDisk onDisk)
{
    return QStringLiteral("データファイルを保存できませんでした。\n\n%1\n理由: %2\n\n%3"
                          "記録はすべて画面に残っているので、"
                          "ディスクを確かめてから、もう一度［終了］を押してください。")
        .arg(fileLines(displayPath, hostPath), reason, whatIsOnTheDisk(onDisk));
}

void showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    if (parent)
        box.setFont(parent->font()); // a window of its own would not inherit it
    box.exec();
}

} // namespace window
