#pragma once

#include "records/RecordTable.h"

#include <QByteArray>

namespace datafile {

class Cp932Codec;

// One record as a line of the data file:  "Name",Reki,"Birthday",Ken,Sex,PC,Phone CR LF
// Text items are quoted; a '"' inside a text cannot be carried by the format and is
// written as '”', and a line break as a space, so that a record stays one line.
// Number items are the integer value of the field in decimal; a sex other than the text "1"
// that would be written as 1 is written as 0, since only "1" reads as male.
QByteArray recordLine(const records::RecordTable &table, int rec, const Cp932Codec &codec);

// One field's item as a line of the program holds it: text quoted, numbers as above.
QByteArray fieldItem(int field, const QString &text, const Cp932Codec &codec);

// The character a '"' in a text is written as, which reads back as itself.
constexpr char16_t QuoteWrittenAs = u'\u201D'; // ”

// True for the fields that are written quoted.
constexpr bool isTextField(int field)
{
    return field == records::Name || field == records::Birthday;
}

} // namespace datafile
