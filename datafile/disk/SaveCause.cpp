/*
 * Turns a SaveCause into the Japanese text the user reads: one function gives what went wrong, the
 * other what to do about it. Both go through the same lookup in a table fixed at compile time, so
 * the two texts for a cause come from one row. The lookup goes by the cause stored in the row, not
 * by its position, and falls back to the first row.
 */
#include "datafile/DataFileWords.h"

namespace datafile {

namespace {

// The pointers refer to string literals, which live as long as the program, so a row owns nothing
// and can be handed out by reference.
struct CauseWords {
    SaveCause cause;
    const char16_t *reason; // empty: the system's own text
    const char16_t *advice;
};

// One row per cause: the words and the advice side by side, so that what the user is told
// went wrong and what to do about it cannot drift apart.
// clang-format off
constexpr CauseWords Table[] = {
    {SaveCause::Other,              u"",
                                    u"ディスクを確かめてから"},
    {SaveCause::NoDrive,            u"ドライブが見つかりません",
                                    u"ドライブ A: を用意してから"},
    {SaveCause::NotFound,           u"ファイルまたはフォルダが見つかりません",
                                    u"データファイルのフォルダ（ドライブ A:）があるかを確かめてから"},
    {SaveCause::HiddenOrSystemFile, u"同じ名前の隠しファイルかシステム ファイルがあります",
                                    u"隠しファイルかシステム ファイルの名前を変えるか、別の場所へ移してから"},
    {SaveCause::FolderInPlace,      u"ファイルの場所に、同じ名前のフォルダがあります",
                                    u"同じ名前のフォルダの名前を変えるか、別の場所へ移してから"},
    {SaveCause::DeviceInPlace,      u"ファイルではなく、装置や名前付きパイプなどがあります",
                                    u"ファイルの場所にあるものを取り除いてから"},
    {SaveCause::ReadOnlyFile,       u"ファイルが書き込み禁止になっています",
                                    u"ファイルの書き込み禁止（読み取り専用の属性やアクセス権）を外してから"},
    {SaveCause::NoPermission,       u"アクセスする権限がありません",
                                    u"ファイルとフォルダに書き込む権限があるかを確かめてから"},
    {SaveCause::InUse,              u"ほかのプログラムがファイルを使っています",
                                    u"ファイルを開いているほかのプログラム（表計算ソフトなど）でファイルを閉じてから"},
    {SaveCause::MappedInMemory,     u"ほかのプログラムがファイルをメモリーに読み込んで開いています",
                                    u"ファイルを開いているほかのプログラムを終了してから"},
    {SaveCause::RunAsProgram,       u"ファイルがプログラムとして実行されています",
                                    u"ファイルを実行しているプログラムを終了してから"},
    {SaveCause::DiskFull,           u"ディスクの空きがありません",
                                    u"いらないファイルを消してディスクに空きを作ってから"},
    {SaveCause::QuotaFull,          u"ディスクの使用できる容量の上限に達しました",
                                    u"いらないファイルを消すか、管理者に容量の上限を上げてもらってから"},
    {SaveCause::TooLarge,           u"ファイルが大きすぎます",
                                    u"ファイルの大きさの上限（プログラムに許された大きさや、ディスクの形式による上限）を確かめてから"},
    {SaveCause::NoMedium,           u"ドライブにディスクが入っていません",
                                    u"ドライブにディスクを入れてから"},
    {SaveCause::DriveNotReady,      u"ドライブの準備ができていません",
                                    u"ドライブにディスクが入っているか、ドライブがつながっているかを確かめてから"},
    {SaveCause::WriteProtectedDisk, u"ディスクが書き込み禁止か、読み取り専用です",
                                    u"ディスクの書き込み禁止を外してから（フロッピー ディスクは書き込み禁止のつまみを戻します）"},
    {SaveCause::DiskError,          u"ディスクの読み書き中にエラーが起きました",
                                    u"ディスクを確かめてから"},
    {SaveCause::UnreadableName,     u"フォルダの名前に、UTF-8 の文字として読めないバイトがあります",
                                    u"フォルダの名前（環境変数 HOME や XDG_STATE_HOME の値）を UTF-8 の文字だけに直してから"},
};
// clang-format on
static_assert(sizeof(Table) / sizeof(Table[0]) == SaveCauseCount, "one row per cause");

// Rows may stand in another order than the enum, but Other must stay first for the fallback. The
// static_assert above compares only the number of rows, 19 for the enum values 0 to 18; it does
// not tell whether one cause is listed twice and another left out.
const CauseWords &wordsOf(SaveCause cause)
{
    for (const CauseWords &row : Table) {
        if (row.cause == cause)
            return row;
    }
    // Reached only for a value that has no row, such as an int cast to SaveCause.
    return Table[0]; // Other
}

} // namespace

QString reasonOf(SaveCause cause)
{
    // Without a length, fromUtf16 reads up to the terminating zero, so a text in the table must be
    // a terminated literal.
    return QString::fromUtf16(wordsOf(cause).reason);
}

QString adviceFor(SaveCause cause)
{
    // The advice is an unfinished clause: DiskFull gives words ending in 空きを作ってから, and the
    // caller's sentence has to go on from there.
    return QString::fromUtf16(wordsOf(cause).advice);
}

} // namespace datafile
