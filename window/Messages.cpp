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

namespace {

// A character as the user can see it in a message; one that shows nothing by itself
// (a combining mark, a control or format character) by its code instead.
QString visibleCharacter(const QString &character)
{
    const char32_t code = character.toUcs4().value(0);
    const QChar::Category category = QChar::category(code);
    const bool showsNothing = !QChar::isPrint(code) || category == QChar::Mark_NonSpacing
        || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
    if (showsNothing)
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("「%1」").arg(character);
}

} // namespace

QString unsavableCharactersNotice(const QStringList &characters)
{
    constexpr int MaxListed = 20;
    QStringList listed;
    for (const QString &character : characters.mid(0, MaxListed))
        listed << visibleCharacter(character);
    QString list = listed.join(QStringLiteral(" "));
    if (characters.size() > MaxListed)
        list += QStringLiteral(" ほか %1 文字").arg(characters.size() - MaxListed);
    return QStringLiteral("次の文字はデータファイル（シフトJIS）に書けないため、"
                          "保存すると「?」になります。\n\n%1\n\n"
                          "記録は入力したとおりに登録しました。残したくない場合は、"
                          "別の文字に直してからもう一度［登録］を押してください。")
        .arg(list);
}

QString recordsBeyondTableNotice(qint64 count)
{
    return QStringLiteral("データファイルには、この画面で扱える 100 件より %1 件多い記録があります。\n\n"
                          "101 件目からの %1 件は表示できませんが、ファイルの中にそのまま残ります。"
                          "［終了］で保存するときも、変えずに 100 件目の後ろへ書き戻します。")
        .arg(count);
}

void showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    if (parent)
        box.setFont(parent->font()); // a window of its own would not inherit it
    box.exec();
}

} // namespace window
