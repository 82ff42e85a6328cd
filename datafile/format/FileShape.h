#pragma once

#include "datafile/format/SavableText.h"

#include <QList>
#include <QStringList>

namespace datafile {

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

} // namespace datafile
