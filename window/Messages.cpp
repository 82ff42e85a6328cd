/*
 * Builds the Japanese texts the user reads about loading, saving and odd characters in the data
 * file, and shows texts in modal boxes. The text functions take plain values and return a QString
 * without touching a widget; askYesNo and showMessage then display whatever text they are given.
 * Small helpers supply the parts that recur: the path lines, a visible form for a character,
 * shortened lists of lines and characters. Nothing is kept between calls, so no order of calls is
 * needed, though fileChangedQuestion looks at the disk when the path has become a link.
 */
#include "window/Messages.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>

namespace window {

// Form1 takes this as its window title and the boxes below take it as theirs, so they match. The
// message texts that mention the program spell the name out again, so a new name has to be put
// there too.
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
    // Qt paths use forward slashes; on Windows this turns them into backslashes, so the comparison
    // below sees both paths in the same notation.
    const QString native = QDir::toNativeSeparators(hostPath);
    if (native == displayPath)
        return QStringLiteral("ファイル: ") + displayPath;
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a path that itself contains "%2" would have the second value put into it. The longer
    // messages below rely on the same thing when they insert these lines.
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

// The sentence saveFailedMessage puts after the reason, telling what the failed save left behind.
// wholeCopy matters just for a file that may be incomplete; for the other outcomes it is ignored.
QString whatIsOnTheDisk(datafile::SaveResult::OnDisk onDisk, const QString &wholeCopy)
{
    using OnDisk = datafile::SaveResult::OnDisk;
    switch (onDisk) {
    case OnDisk::OldFileWhole:
        return QStringLiteral("前のファイルはそのまま残っています。");
    case OnDisk::NoFileBefore:
        return QStringLiteral("ファイルはまだ作られていません。");
    case OnDisk::FileMayBeIncomplete:
        // With a whole copy at hand the text says outright that the file is incomplete and names
        // the copy; without one it says the file may be incomplete and has no path to offer.
        if (!wholeCopy.isEmpty())
            return QStringLiteral("ファイルをその場で書き直す途中で失敗したため、ファイルは不完全です。"
                                  "保存する記録をすべて収めた控えが %1 にあります。")
                .arg(QDir::toNativeSeparators(wholeCopy));
        return QStringLiteral("ファイルをその場で書き直していたため、ファイルは不完全になっているかもしれません。");
    case OnDisk::NewFileNotConfirmed:
        return QStringLiteral("新しいファイルに置き換えましたが、ディスクに書き込まれたかどうかはわかりません。");
    }
    // The switch covers the outcomes by name and has no default; this return satisfies the
    // compiler for a value outside them, and the message then simply lacks the sentence.
    return QString();
}

} // namespace

// The advice for the cause lands in the middle of the last sentence, between "the records are all
// still on the screen, so" and "press exit again". adviceFor therefore has to return a clause that
// reads on there, not a full sentence with its own stop.
QString saveFailedMessage(const QString &displayPath, const QString &hostPath, const QString &reason, datafile::SaveResult::OnDisk onDisk,
                          const QString &wholeCopy, datafile::SaveCause cause)
{
    return QStringLiteral("データファイルを保存できませんでした。\n\n%1\n理由: %2\n\n%3"
                          "記録はすべて画面に残っているので、%4、もう一度［終了］を押してください。")
        .arg(fileLines(displayPath, hostPath), reason, whatIsOnTheDisk(onDisk, wholeCopy), datafile::adviceFor(cause));
}

// An empty result means there is nothing to tell: that is what the kind None gives, so a caller
// can test the text instead of the kind.
QString saveObstacleNotice(const QString &displayPath, const QString &hostPath, const datafile::SaveObstacle &obstacle)
{
    using Obstacle = datafile::SaveObstacle;
    QString what;
    switch (obstacle.kind) {
    case Obstacle::NoDrive:
        // %1 stands in this text five times and arg replaces each of them with the drive, so the
        // drive is passed once. The path lines are %2.
        what = QStringLiteral("この PC にはドライブ %1 がないため、このままでは［終了］で記録を保存できません。\n\n%2\n\n"
                              "記録を入力する前か、［終了］を押す前に、次のどちらかでドライブ %1 を用意してください。\n"
                              "・フロッピー ディスク ドライブ（USB のものでもかまいません）をつなぎ、ドライブ文字を %1 にする。\n"
                              "・コマンド プロンプトで「subst %1 フォルダ名」を実行して、好きなフォルダを %1 にする。")
                   .arg(obstacle.drive, fileLines(displayPath, hostPath));
        break;
    case Obstacle::HiddenOrSystemFile:
        // Two facts have to stay together here: the file was not read, and exit will not overwrite
        // it. If the program's handling of hidden files changes, this text must change with it.
        what = QStringLiteral("データファイルと同じ名前の隠しファイルかシステム ファイルがあります。\n\n%1\n\n"
                              "このファイルは読み込んでいないので、記録は新規から始まります。"
                              "中の記録が失われないよう、［終了］でもこのファイルは上書きしません（保存できません）。\n"
                              "このファイルの記録を使うときは、属性を外して（attrib -h -s）から起動し直してください。"
                              "使わないときは、名前を変えるか別の場所へ移してから［終了］を押してください。")
                   .arg(fileLines(displayPath, hostPath));
        break;
    case Obstacle::Folder:
        what = QStringLiteral("データファイルの場所に、同じ名前のフォルダがあります。\n\n%1\n\n"
                              "記録は新規から始まりますが、フォルダは置き換えないので、このままでは［終了］で保存できません。"
                              "［終了］を押す前に、フォルダの名前を変えるか、別の場所へ移してください。")
                   .arg(fileLines(displayPath, hostPath));
        break;
    case Obstacle::None:
        break;
    }
    return what;
}

namespace {

// A character as the user can see it in a message; one that shows nothing by itself
// (a combining mark, a control or format character) by its code instead.
QString visibleCharacter(const QString &character)
{
    // A character outside the basic plane is two QChars: 「𠮷」 is a surrogate pair. toUcs4 joins
    // them into one code, so the tests below judge the character and not half of it. An empty
    // string gives 0, a control code, and is shown as U+0000.
    const char32_t code = character.toUcs4().value(0);
    const QChar::Category category = QChar::category(code);
    // isPrint rejects control and format characters but accepts combining marks, so the three mark
    // categories are tested separately. A mark put between 「 and 」 would attach itself to the
    // bracket.
    const bool showsNothing = !QChar::isPrint(code) || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                              || category == QChar::Mark_Enclosing;
    // The code is padded to at least four hexadecimal digits and then raised to capitals: 0x301
    // becomes "U+0301", 0x200d becomes "U+200D". Longer codes keep all their digits.
    if (showsNothing)
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("「%1」").arg(character);
}

} // namespace

QString unfinishedSaveNotice(const QString &displayPath, const QString &hostPath, const QString &wholeCopy)
{
    return QStringLiteral("前回の保存は、データファイルをその場で書き直している途中で止まりました。\n\n%1\n\n"
                          "ファイルは不完全かもしれません。画面の記録は、今のファイルから読んだものです。\n"
                          "そのとき保存しようとした記録をすべて収めた控えが %2 にあります。"
                          "控えの中身を確かめて、データファイルの代わりに使ってください。")
        .arg(fileLines(displayPath, hostPath), QDir::toNativeSeparators(wholeCopy));
}

QString unsavableCharactersNotice(const QStringList &characters)
{
    // Keeps the box from outgrowing the screen with a long list. With 23 characters the first 20
    // are listed and the rest are told as a number, "ほか 3 文字"; with exactly 20 nothing is added.
    constexpr int MaxListed = 20;
    QStringList listed;
    for (const QString &character : characters.mid(0, MaxListed))
        listed << visibleCharacter(character);
    QString list = listed.join(QStringLiteral(" "));
    if (characters.size() > MaxListed)
        list += QStringLiteral(" ほか %1 文字").arg(characters.size() - MaxListed);
    return QStringLiteral("次の文字はデータファイル（シフトJIS）に書けないため、"
                          "保存すると「?」になります。\n\n%1\n\n"
                          "記録は入力したとおりに登録しました。「?」にしたくないときは、"
                          "別の文字に直してから、もう一度［登録］を押してください。")
        .arg(list);
}

namespace {

// Gives the code even for a character that can be seen, unlike visibleCharacter, in the same form:
// at least four digits, in capitals.
QString codePoint(const QString &character)
{
    return QStringLiteral("U+%1").arg(uint(character.toUcs4().value(0)), 4, 16, QChar(u'0')).toUpper();
}

// 「‾」 → 「~」; with the code points where the font draws both alike: 「¥」 U+00A5 → 「\」 U+005C.
QString changeShown(const SeenChange &change)
{
    const datafile::CharacterNotKept &character = change.character;
    // Where the two glyphs differ on the screen the pair explains itself. Where they look the
    // same, "「¥」 → 「\」" could seem to show no change at all, so the codes are added.
    if (!change.drawnAlike)
        return QStringLiteral("%1 → %2").arg(visibleCharacter(character.typed), visibleCharacter(character.readBack));
    return QStringLiteral("%1 %2 → %3 %4")
        .arg(visibleCharacter(character.typed), codePoint(character.typed), visibleCharacter(character.readBack),
             codePoint(character.readBack));
}

} // namespace

QString lookAlikeCharactersNotice(const QList<SeenChange> &characters)
{
    // The limit counts pairs, each on a line of its own, so the box holds at most 20 such lines
    // and one for the remainder.
    constexpr int MaxListed = 20;
    QStringList listed;
    for (const SeenChange &character : characters.mid(0, MaxListed))
        listed << changeShown(character);
    QString list = listed.join(QStringLiteral("\n"));
    if (characters.size() > MaxListed)
        list += QStringLiteral("\nほか %1 文字").arg(characters.size() - MaxListed);
    return QStringLiteral("次の文字はデータファイル（シフトJIS）にそのままでは書けないため、"
                          "保存して読み直すと右の文字に変わります。\n\n%1\n\n"
                          "記録は入力したとおりに登録しました。変わっては困るときは、"
                          "別の文字に直してから、もう一度［登録］を押してください。")
        .arg(list);
}

QString eraNotInListNotice(const QString &typed)
{
    return QStringLiteral("元号「%1」は一覧にないため、元号なしで登録しました。\n\n"
                          "元号を記録するには、一覧から選び直して、もう一度［登録］を押してください。")
        .arg(typed);
}

namespace {

// "3、5、8 行目", at most ten of them.
QString lineList(const QList<qint64> &lines)
{
    // For 12 lines this gives the first ten, then " 行目", then "ほか 2 行". An empty list would leave
    // a bare " 行目", which is why encodingFound and fileShapeNotice check for emptiness before they
    // call.
    constexpr int MaxListed = 10;
    QStringList listed;
    for (qint64 line : lines.mid(0, MaxListed))
        listed << QString::number(line);
    QString list = listed.join(QStringLiteral("、")) + QStringLiteral(" 行目");
    if (lines.size() > MaxListed)
        list += QStringLiteral("ほか %1 行").arg(lines.size() - MaxListed);
    return list;
}

} // namespace

namespace {

// Returns an empty string for a Shift_JIS file with nothing to remark on, and fileShapeNotice then
// leaves the item out. The other encodings return at once from the switch; just Shift_JIS goes on
// to the checks after it.
QString encodingFound(const datafile::FileShape &shape)
{
    using Encoding = datafile::FileShape::Encoding;
    const QString mark = shape.byteOrderMark ? QStringLiteral("BOM つき") : QStringLiteral("BOM なし");
    switch (shape.encoding) {
    case Encoding::Utf16:
        return QStringLiteral("・文字コードがシフトJISではなく、UTF-16（%1、%2）です。UTF-16 として読みました。")
            .arg(shape.bigEndian ? QStringLiteral("ビッグエンディアン") : QStringLiteral("リトルエンディアン"), mark);
    case Encoding::Utf8:
        return QStringLiteral("・文字コードがシフトJISではなく、UTF-8（%1）です。UTF-8 として読みました。").arg(mark);
    case Encoding::EucJp:
        return QStringLiteral("・文字コードがシフトJISではなく、EUC-JP です。EUC-JP として読みました。");
    case Encoding::ShiftJis:
        break;
    }
    if (shape.eucJpReadAsShiftJis)
        return QStringLiteral("・文字コードが EUC-JP かもしれません。シフトJISとしても読めるため、シフトJISとして読みました。"
                              "名前などが正しく表示されないときは、ファイルをシフトJISに変換してください。");
    // A byte order mark and lines in UTF-8 can both occur in one Shift_JIS file. Each remark is a
    // bullet of its own, so the line break goes in when the first is already there.
    QString found;
    if (shape.byteOrderMark)
        found = QStringLiteral("・ファイルの先頭に BOM（バイト順マーク）があります。1 件目の名前に入って見えます。");
    if (!shape.linesOfOtherEncoding.isEmpty()) {
        if (!found.isEmpty())
            found += u'\n';
        found += QStringLiteral("・シフトJISのファイルに、UTF-8 で書かれた行があります（%1）。その行は UTF-8 として読みました。")
                     .arg(lineList(shape.linesOfOtherEncoding));
    }
    return found;
}

// 「𠮷」（3 行目） or 「‾」 → 「~」（5、8 行目）, at most twenty of them.
QString charactersOnLines(const QList<SeenChange> &characters)
{
    constexpr int MaxListed = 20;
    QStringList listed;
    for (const SeenChange &character : characters.mid(0, MaxListed)) {
        // A character that cannot be saved is shown alone, since the sentence around the list
        // already says it becomes "?". One that turns into another is shown as a pair, with what
        // it will be read back as.
        const QString shown = character.character.unsavable ? visibleCharacter(character.character.typed) : changeShown(character);
        listed << QStringLiteral("%1（%2）").arg(shown, lineList(character.character.lines));
    }
    QString list = listed.join(QStringLiteral("、"));
    if (characters.size() > MaxListed)
        list += QStringLiteral(" ほか %1 文字").arg(characters.size() - MaxListed);
    return list;
}

// What a save after a registration does to a file not all in Shift_JIS.
QString rewriteInShiftJis(const QList<SeenChange> &notKept)
{
    // Opens and closes with the choice the user has: registering leads to the whole file being
    // rewritten at exit, while leaving without registering keeps it as it was. The character
    // warnings stand between the two and appear only if there are such characters.
    QString told = QStringLiteral("［登録］すると、そのあとの［終了］で、ファイル全体をこのプログラムの形式（シフトJIS）で書き直します。");
    // The loop below splits notKept in two, keeping its order. Both branches of the conditional
    // are the lists themselves, so << appends to the chosen list and not to a copy.
    QList<SeenChange> unsavable, changed;
    for (const SeenChange &character : notKept)
        (character.character.unsavable ? unsavable : changed) << character;
    if (!unsavable.isEmpty())
        told += QStringLiteral("次の文字はシフトJISにないため、そのとき「?」になります: %1。").arg(charactersOnLines(unsavable));
    if (!changed.isEmpty())
        told += QStringLiteral("次の文字はシフトJISでは別の文字になり、そのとき右の文字に変わります: %1。").arg(charactersOnLines(changed));
    return told + QStringLiteral("［登録］しないで［終了］すれば、ファイルは読んだとおりのまま残ります。");
}

} // namespace

// Gathers one bullet for each oddity found, then says what saving will do to the file. It expects
// a shape with something to report: with none, the text would still claim that the file differs,
// above an empty list.
QString fileShapeNotice(const datafile::FileShape &shape, const QList<SeenChange> &notKept)
{
    QStringList found;
    const QString encoding = encodingFound(shape);
    if (!encoding.isEmpty())
        found << encoding;
    if (shape.headerRow)
        found << QStringLiteral("・1 行目は見出しの行のようです（数字の項目に言葉があります）。"
                                "1 件目の記録として読んだため、元号・都道府県・性別などは正しく表示されません。");
    if (!shape.linesOfOtherFieldCount.isEmpty())
        found << QStringLiteral("・項目が 7 つでない行があります（%1）。"
                                "項目は順に読むため、その行からあとの記録は項目がずれて見えます。")
                     .arg(lineList(shape.linesOfOtherFieldCount));
    if (!shape.linesWithControlCharacters.isEmpty())
        found << QStringLiteral("・項目の中に制御文字（0x1A、タブなど、画面には見えない文字）があります（%1）。")
                     .arg(lineList(shape.linesWithControlCharacters));
    // A file in the program's own encoding gets the promise that unregistered records are written
    // back as read. Otherwise the rewrite is explained instead; notKept is used in that case
    // alone.
    const QString keeping = shape.inProgramEncoding()
                                ? QStringLiteral("［登録］しなかった記録は、［終了］で保存するときも読んだとおりのまま書き戻します。")
                                : rewriteInShiftJis(notKept);
    return QStringLiteral("データファイルは、このプログラムが書く形とは違います。\n\n%1\n\n%2"
                          "直すときは、シフトJISで、1 行に 7 項目、見出しの行なしで保存してください。")
        .arg(found.join(QStringLiteral("\n")), keeping);
}

// count is the number of records past the hundredth, not the total: for a file of 103 records it
// is 3. The 100 and 101 are written into the text, so they have to follow if the size of the table
// changes.
QString recordsBeyondTableNotice(qint64 count)
{
    return QStringLiteral("データファイルには、この画面で扱える 100 件より %1 件多い記録があります。\n\n"
                          "101 件目からの %1 件は表示できませんが、ファイルの中にそのまま残ります。"
                          "［終了］で保存するときも、変えずに 100 件目の後ろへ書き戻します。")
        .arg(count);
}

QString alreadyOpenMessage(const QString &displayPath, const QString &hostPath, qint64 ownerProcess)
{
    // An owner of zero or less counts as unknown; the bracketed process number is then left out
    // and the sentence still reads on without it.
    const QString which = ownerProcess > 0 ? QStringLiteral("（プロセス番号 %1）").arg(ownerProcess) : QString();
    return QStringLiteral("このデータファイルは、すでに別のナダリムで開かれています。\n\n%1\n\n"
                          "二つのナダリムで同じファイルを開くと、あとから終了した方が、"
                          "先に保存された記録を消してしまいます。開いているナダリムの画面を使ってください。"
                          "画面が見当たらないときは、そのナダリム%2を終了させてから起動し直してください。\n\n"
                          "こちらは何も変えずに終了します。")
        .arg(fileLines(displayPath, hostPath), which);
}

QString noDataPlaceMessage(const QString &reason)
{
    return QStringLiteral("データファイルを置く場所が決まりません。\n\n理由: %1\n\n"
                          "ファイルがどこにもできないよう、何もせずに終了します。"
                          "HOME か XDG_DATA_HOME を、UTF-8 で読める名前の絶対パスで設定してから、起動し直してください。")
        .arg(reason);
}

// Puts together three parts: what happened to the file, its path, and what saving would do now.
// The closing lines explain the answer No, so the text must be asked with Yes and No buttons, as
// askYesNo has them.
QString fileChangedQuestion(const QString &displayPath, const QString &hostPath, datafile::FileChange change)
{
    QString what;
    // The starting text warns that the present contents will be lost. A case below that sets no
    // consequence of its own keeps it, as Appeared and OtherFile do; a new case where that is not
    // true must replace it.
    QString consequence = QStringLiteral("上書きすると、今あるファイルの中身は失われ、この画面の記録に置き換わります。\n"
                                         "上書きして保存しますか？");
    // The folder without the file name. The two cases with another disk show it, because there the
    // user has to see where the file would go.
    const QString folder = QDir::toNativeSeparators(QFileInfo(hostPath).absolutePath());
    switch (change) {
    case datafile::FileChange::Appeared:
        what = QStringLiteral("起動したときにはなかったデータファイルが、今はあります。"
                              "ほかのプログラムで作られたか、ディスクが入れ替えられたようです。");
        break;
    case datafile::FileChange::Removed:
        // There is nothing to overwrite any more, so the question speaks of making a new file
        // instead of losing contents.
        what = QStringLiteral("起動時に読み込んだデータファイルが、今はありません。"
                              "削除されたか、別の場所へ移されたか、ディスクが取り出されたようです。");
        consequence = QStringLiteral("保存すると、この画面の記録でファイルを新しく作ります。\n保存しますか？");
        break;
    case datafile::FileChange::BecameWriteProtected: // never asked: the save refuses the file and says why
    case datafile::FileChange::AttributesChanged:
        what = QStringLiteral("データファイルの中身は起動時に読み込んだときのままですが、"
                              "アクセス権や所有者、属性が変えられています。");
        break;
    case datafile::FileChange::SameBytes:
        // The bytes match what was loaded, so the usual warning about lost contents would alarm
        // for nothing; the text says the loaded records are still on the screen.
        what = QStringLiteral("データファイルは起動時に読み込んだあとで書き直されていますが、中身は読み込んだときと同じです。");
        consequence = QStringLiteral("上書きしても、読み込んだときの記録はこの画面に残っています。\n上書きして保存しますか？");
        break;
    case datafile::FileChange::BecameUnreadable:
        what = QStringLiteral("データファイルのアクセス権が起動時から変えられ、今は中身を読めません。"
                              "大きさと最後に書き込まれた時刻は、読み込んだときのままです。");
        consequence = QStringLiteral("上書きすると、今あるファイルが、この画面の記録に置き換わります。\n上書きして保存しますか？");
        break;
    case datafile::FileChange::OtherDiskEmpty:
        what = QStringLiteral("データファイルのフォルダが、起動したときとは別のディスクの上にあります。"
                              "起動時のディスクが取り外されたか、入れ替えられたようです。"
                              "今のフォルダにはデータファイルがありません。");
        consequence = QStringLiteral("保存すると、起動時のディスクではなく、次のフォルダにファイルを新しく作ります。\n%1\n"
                                     "起動時のディスクの記録は古いまま残ります。\n保存しますか？")
                          .arg(folder);
        break;
    case datafile::FileChange::OtherDiskWithFile:
        what = QStringLiteral("データファイルのフォルダが、起動したときとは別のディスクの上にあります。"
                              "ディスクが入れ替えられたようです。"
                              "今のフォルダにあるのは、起動時に読み込んだものとは別のデータファイルです。");
        consequence = QStringLiteral("上書きすると、次のフォルダにあるファイルの中身は失われ、この画面の記録に置き換わります。\n%1\n"
                                     "上書きして保存しますか？")
                          .arg(folder);
        break;
    case datafile::FileChange::Unhidden:
        what = QStringLiteral("起動したときには隠しファイルかシステム ファイルだったため読み込まなかったデータファイルが、"
                              "今は普通のファイルになっています。その中の記録は、この画面にはありません。");
        consequence = QStringLiteral("上書きすると、そのファイルの中の記録はすべて失われ、この画面の記録に置き換わります。\n"
                                     "そのファイルの記録を使うときは、［いいえ］を選び、ナダリムを起動し直してください"
                                     "（この画面の記録は保存されません）。\n"
                                     "上書きして保存しますか？");
        break;
    // The link's target is looked up now, while the text is made. Saving replaces the link and
    // leaves the file it points to alone, so the consequence speaks of the link and not of lost
    // contents.
    case datafile::FileChange::BecameLink:
        what = QStringLiteral("データファイルの場所に、起動したときにはなかったリンクが置かれています。"
                              "リンク先は次のとおりで、起動時に読み込んだファイルではありません。\n%1")
                   .arg(QDir::toNativeSeparators(QFileInfo(hostPath).symLinkTarget()));
        consequence = QStringLiteral("保存すると、リンクをこの画面の記録のファイルに置き換えます。リンク先のファイルは変えません。\n"
                                     "保存しますか？");
        break;
    case datafile::FileChange::OtherFile:
        what = QStringLiteral("データファイルが、起動時に読み込んだものとは別のファイルに置き換えられています。"
                              "ほかのプログラムで保存し直されたか、ほかの人に置き換えられたようです。");
        break;
    // None shares the general wording, so the text has a first part for that value too.
    case datafile::FileChange::Changed:
    case datafile::FileChange::None:
        what = QStringLiteral("データファイルが、起動時に読み込んだあとで変わっています。"
                              "ほかのプログラムで書き換えられたか、ディスクが入れ替えられたようです。");
        break;
    }
    return QStringLiteral("%1\n\n%2\n\n%3\n\n"
                          "［いいえ］を選ぶと、保存せずに画面に戻ります。記録はすべて画面に残っているので、"
                          "ファイルやディスクを確かめてから、もう一度［終了］を押せます。")
        .arg(what, fileLines(displayPath, hostPath), consequence);
}

namespace {

// A message box titled and drawn like the window it belongs to.
void belongTo(QMessageBox &box, QWidget *parent)
{
    if (parent)
        box.setFont(parent->font()); // a window of its own would not inherit it
}

// Back to the records once the box is gone, even where no window manager hands focus back.
void returnFocus(QWidget *parent)
{
    // A null or hidden parent is left alone: there is no window on the screen to go back to, as
    // when a message comes before the main window is shown.
    if (parent && parent->isVisible())
        parent->activateWindow();
}

} // namespace

// Blocks until the user answers and returns true for Yes alone. No is both the default and the
// escape button, so Enter pressed at once, Esc or closing the box all give false, and whatever was
// asked about needs a deliberate Yes.
bool askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    // The standard buttons are kept and just their captions replaced, so exec still reports Yes or
    // No. The access keys Y and N are marked in the Japanese captions.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    belongTo(box, parent);
    const bool yes = box.exec() == QMessageBox::Yes;
    returnFocus(parent);
    return yes;
}

// For texts that need no answer: the result of exec is dropped. The caller chooses the icon,
// whereas askYesNo shows its questions as warnings.
void showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    belongTo(box, parent);
    box.exec();
    returnFocus(parent);
}

} // namespace window
