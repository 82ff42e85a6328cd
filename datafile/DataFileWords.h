#pragma once

// The words the window and the data file share: what opening found, the file's shape as the
// user is told it, what changed on the disk, the save's result and what stopped it, the
// characters a text cannot keep. Plain values: nothing here reads or writes a file, and this
// header includes nothing of format/ or disk/, which the window cannot reach.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace datafile {

// The outcome of a pass over the data file. errorString is Japanese, ready for the user.
struct [[nodiscard]] FileResult {
    bool ok = true;
    QString errorString;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &reason) { return {false, reason}; }
};

// A character that a save in Shift_JIS does not keep as it is: the file cannot hold it and
// writes '?' (𠮷, emoji, €, ü ...), or holds it as the code of another, so that read again
// the text holds that other (‾ as ~, ¥ as \, '"' as ”, 〜 as ～).
struct CharacterNotKept {
    QString typed;    // a surrogate pair as one character
    QString readBack; // "?" where the file cannot hold it
    bool unsavable = false;
    // Shift_JIS holds the two as one character that Unicode spells twice (〜 ～, − －, ‖ ∥):
    // whether that change shows is the font's matter. Otherwise readBack is another character
    // to every program that reads the file.
    bool oneCharacterOfJis = false;
    QList<qint64> lines; // where lines were given: those (from 1) it stands on
    bool operator==(const CharacterNotKept &other) const
    {
        return typed == other.typed && readBack == other.readBack && unsavable == other.unsavable
               && oneCharacterOfJis == other.oneCharacterOfJis && lines == other.lines;
    }
};

// How a data file read at start-up differs from the files the program writes, in ways
// that make it read otherwise than its author meant, or that the first save after a
// registration changes: the user is told, and nothing of it is rewritten unless the user
// registers a record.
struct FileShape {
    enum class Encoding {
        ShiftJis, // as the program writes it, or nothing else it could be
        Utf8,
        Utf16,
        EucJp,
    };
    Encoding encoding = Encoding::ShiftJis;
    bool bigEndian = false; // for UTF-16
    bool byteOrderMark = false;
    // uchardet names EUC-JP, but the bytes are valid Shift_JIS too (or no converter was at
    // hand): read as Shift_JIS.
    bool eucJpReadAsShiftJis = false;
    // Lines (numbered from 1) that hold other than seven fields.
    QList<qint64> linesOfOtherFieldCount;
    // In a Shift_JIS file: the lines written in UTF-8, read as UTF-8.
    QList<qint64> linesOfOtherEncoding;
    // Line 1 holds words where the numbers stand: the column names of a spreadsheet.
    bool headerRow = false;
    // Lines whose fields hold control characters (0x1A, tab, ...), which show as nothing.
    QList<qint64> linesWithControlCharacters;
    // What a registration's save, which writes the whole file in Shift_JIS, does not keep:
    // the characters it writes as '?' or as others, and the lines they stand on.
    QList<CharacterNotKept> charactersNotKept;

    bool inProgramEncoding() const { return encoding == Encoding::ShiftJis && linesOfOtherEncoding.isEmpty(); }
    bool isAsWritten() const
    {
        return inProgramEncoding() && !eucJpReadAsShiftJis && !byteOrderMark && linesOfOtherFieldCount.isEmpty() && !headerRow
               && linesWithControlCharacters.isEmpty();
    }
};

// What another program did to the data file since start-up (or since a failed save).
enum class FileChange {
    None,                 // the same file, or nothing can be told
    Changed,              // another content in the same file
    OtherFile,            // another file, with other bytes, in its place
    BecameLink,           // a symbolic link in its place, where start-up found none: it is not followed
    AttributesChanged,    // the same bytes in the same file; only its mode, owner or attributes differ
    SameBytes,            // written again or replaced, but with the very bytes read: nothing would be lost
    BecameUnreadable,     // the same file, its size and time as read, but its bytes may no longer be read
    BecameWriteProtected, // as AttributesChanged, and now it may not be written
    Appeared,             // there was no file at start-up, now there is one
    Removed,              // there was one, now there is none
    OtherDiskEmpty,       // the folder is on another disk than at start-up, with no data file
    OtherDiskWithFile,    // the folder is on another disk, which holds a data file
    Unhidden,             // hidden or system at start-up, so never read, and now a plain file
};

// What stopped a save or a read, so far as it decides the words the user reads and what the
// user can do about it before 終了 again. Each system's error codes are mapped to these by
// causeOfError() alone; the words and the advice of each are in one table (SaveCause.cpp).
enum class SaveCause {
    Other,              // no words of our own: the system's text, and the general advice
    NoDrive,            // the path's drive does not exist
    NotFound,           // a file or folder on the way is not there
    HiddenOrSystemFile, // a file the start-up did not read, which the save will not replace
    FolderInPlace,      // a folder of the data file's name
    DeviceInPlace,      // a pipe or a device of that name
    ReadOnlyFile,       // the file itself is write-protected (its mode, its read-only attribute)
    NoPermission,       // the folder or the file refuses this user
    InUse,              // another program holds the file open
    MappedInMemory,     // another program has the file mapped into its memory
    RunAsProgram,       // the file is being run as a program
    DiskFull,
    QuotaFull,          // the user's share of the disk is used up
    TooLarge,           // more than the file system or the process may have in one file
    NoMedium,           // no disk in the drive
    DriveNotReady,      // the drive does not answer
    WriteProtectedDisk, // the disk or its file system takes no writes
    DiskError,          // an I/O error
    UnreadableName,     // a name with bytes that are no UTF-8
};
constexpr int SaveCauseCount = int(SaveCause::UnreadableName) + 1;

// Our words for the cause, as the reason in brackets; empty for Other.
QString reasonOf(SaveCause cause);

// What the user does before pressing 終了 again: "…してから".
QString adviceFor(SaveCause cause);

// What stops a save before it writes anything, found at start-up already so that the user is
// told then. On Windows: the path's drive does not exist (most PCs have no drive A:), or a
// hidden or system file is there, which the existence test took for no file, so its records
// were never read and replacing it would lose them all. Anywhere: a folder of that name.
struct SaveObstacle {
    enum Kind {
        None,
        NoDrive,
        HiddenOrSystemFile,
        Folder,
    };
    Kind kind = None;
    QString drive; // with NoDrive: "A:"
};

// The outcome of a save; when it failed, also what it left on the disk.
struct [[nodiscard]] SaveResult : FileResult {
    enum class OnDisk {
        OldFileWhole,        // the file that was there before, untouched
        NoFileBefore,        // there was no file, and there is none
        FileMayBeIncomplete, // written in place, and that failed: the file is incomplete
        NewFileNotConfirmed, // the new file took the old one's place, but the disk did not confirm it
    };
    OnDisk onDisk = OnDisk::OldFileWhole;
    QString wholeCopy;                  // after a failed in-place write: the complete new file, kept for the user
    bool declined = false;              // the user chose to keep a file changed on the disk: nothing written
    bool changedMeanwhile = false;      // just before the commit, the path held another file, or a link: nothing written
    SaveCause cause = SaveCause::Other; // what the user can do about it depends on it

    static SaveResult failure(OnDisk onDisk, const QString &reason, SaveCause cause = SaveCause::Other);
};

// What opening the data file found.
struct OpenResult {
    enum class Outcome {
        NoPlace,       // there is no folder for the file; reason says why
        HeldByAnother, // another copy of the program has the file; ownerProcess is it
        Unreadable,    // the file is there but cannot be read; reason says why
        NoFile,        // no file yet: the table is empty
        Read,          // the file's records are in the table
    };
    Outcome outcome = Outcome::NoFile;
    QString reason;
    qint64 ownerProcess = 0;

    // With Read: how many records the table now holds, and what the user is to be told.
    qint16 recCount = 0;
    qint64 recordsBeyondTable = 0; // records after the last one the table holds, kept unread
    FileShape shape;               // how the file differs from what the program writes
    QString unfinishedCopy;        // a save that stopped part-way left the whole file here

    // With NoFile: what would stop the save at 終了 (no drive, a hidden file, a folder in the
    // file's place), told at start-up so that the user can mend it before typing in records.
    SaveObstacle saveObstacle;

    bool mayGoOn() const { return outcome == Outcome::NoFile || outcome == Outcome::Read; }
};

} // namespace datafile
