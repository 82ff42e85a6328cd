#pragma once

#include <QString>

namespace records {

// A record's text is one line: the data file keeps one record per line.
// True for the characters that end a line: CR, LF, VT, FF, NEL, U+2028, U+2029.
bool isLineBreak(QChar c);

// Replaces each line-break character and each tab by one space, in place, keeping the
// length: a text box shows them so, and a cursor position stays valid. A tab (two
// spreadsheet cells copied give one) would split the field for a program that reads the
// file as tab-separated, as a line break splits the record.
void replaceLineBreaksAndTabs(QString &text);

} // namespace records
