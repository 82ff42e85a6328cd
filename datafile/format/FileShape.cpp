/*
 * Gathers the sniffer's verdict, the records read and the scanner's field counts into one
 * description of the file. fileShape() first copies what the verdict says, then goes through the
 * lines and the records, noting line numbers in the order they are given. It changes none of its
 * inputs and leaves eucJpReadAsShiftJis at its default.
 */
#include "datafile/format/FileShapeOf.h"

#include "datafile/format/RecordLine.h"
#include "datafile/format/SavableText.h"

#include <algorithm>

namespace datafile {

namespace {

bool isControl(QChar c)
{
    // Line ends inside quotes are the text's own line breaks, shown as spaces.
    return (c.unicode() < 0x20 && c != u'\r' && c != u'\n') || c.unicode() == 0x7F;
}

// A number field that holds a word: text, but no digit at all.
bool isWord(const QString &text)
{
    // QChar::isDigit() accepts full-width digits too, so １２ is no word.
    return !text.trimmed().isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// One digit in a number field is enough to make the row data. Otherwise more than half of the
// number fields must hold words: of five, three pass (6 > 5) and two do not (4 < 5), so a record
// with mostly empty numbers is not taken for column names.
bool isHeaderRow(const RecordsAsReadAccess::Record &record)
{
    constexpr int NumberFields = records::FieldCount - 2;
    int words = 0;
    for (int field = 1; field <= records::FieldCount; ++field) {
        if (isTextField(field))
            continue;
        const QString &text = record.fields[std::size_t(field - 1)].text;
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        words += isWord(text) ? 1 : 0;
    }
    return record.firstLine == 1 && words * 2 > NumberFields;
}

} // namespace

FileShape fileShape(const EncodingSniffer::Verdict &verdict, const QList<RecordsAsReadAccess::Record> &records,
                    const QList<FieldScanner::LineFields> &lineFields, int fieldsPerLine)
{
    using Sniffed = EncodingSniffer::Encoding;
    FileShape shape;
    // Both byte orders of UTF-16 fall through to the last case; bigEndian keeps them apart.
    shape.encoding = verdict.encoding == Sniffed::ShiftJis ? FileShape::Encoding::ShiftJis
                     : verdict.encoding == Sniffed::Utf8   ? FileShape::Encoding::Utf8
                     : verdict.encoding == Sniffed::EucJp  ? FileShape::Encoding::EucJp
                                                           : FileShape::Encoding::Utf16;
    shape.bigEndian = verdict.encoding == Sniffed::Utf16BigEndian;
    shape.byteOrderMark = verdict.byteOrderMark;
    shape.linesOfOtherEncoding = verdict.utf8Lines;
    for (const FieldScanner::LineFields &line : lineFields) {
        if (line.fields != fieldsPerLine)
            shape.linesOfOtherFieldCount << line.line;
    }
    shape.headerRow = !records.isEmpty() && isHeaderRow(records.first());
    QStringList rewritten; // the texts a save after a registration encodes anew
    QList<qint64> linesOfRewritten;
    for (const RecordsAsReadAccess::Record &record : records) {
        const bool control = std::any_of(record.fields.begin(), record.fields.end(), [](const RecordsAsReadAccess::Field &field) {
            return std::any_of(field.text.begin(), field.text.end(), isControl);
        });
        // Noted once a record, under its first line, even if the field itself begins on a later
        // one.
        if (control)
            shape.linesWithControlCharacters << record.firstLine;
        for (const RecordsAsReadAccess::Field &field : record.fields) {
            // Both lists grow together, so that a text and its line share an index.
            if (field.utf8) {
                rewritten << field.text;
                linesOfRewritten << field.line;
            }
        }
    }
    shape.charactersNotKept = charactersNotKept(rewritten, linesOfRewritten);
    // A '"' of an item re-encoded stays as it is: only one typed into a text is written as ”.
    shape.charactersNotKept.removeIf([](const CharacterNotKept &one) { return one.typed == u'"'; });
    return shape;
}

} // namespace datafile
