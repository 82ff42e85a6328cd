#include "datafile/format/RecordLine.h"

#include "datafile/format/Cp932Codec.h"
#include "records/FieldNumber.h"
#include "records/OneLineText.h"

namespace datafile {

namespace {

QByteArray textItem(const QString &text, const Cp932Codec &codec)
{
    QString safe = text;
    records::replaceLineBreaksAndTabs(safe); // a line break inside the quotes would split the record
    safe.replace(u'"', QuoteWrittenAs);
    return '"' + codec.encode(safe) + '"';
}

QByteArray numberItem(const QString &text)
{
    return QByteArray::number(records::integerValue(text));
}

// Only the text "1" reads as male: a hand-made "01" or "1.0" shows female, and stays so.
QByteArray sexItem(const QString &text)
{
    const QByteArray item = numberItem(text);
    return item == "1" && text != QStringLiteral("1") ? QByteArray("0") : item;
}

} // namespace

QByteArray fieldItem(int field, const QString &text, const Cp932Codec &codec)
{
    if (isTextField(field))
        return textItem(text, codec);
    return field == records::Sex ? sexItem(text) : numberItem(text);
}

QByteArray recordLine(const records::RecordTable &table, int rec, const Cp932Codec &codec)
{
    QByteArray line;
    for (int field = 1; field <= records::FieldCount; ++field) {
        if (field > 1)
            line += ',';
        line += fieldItem(field, table.field(rec, field), codec);
    }
    line += "\r\n";
    return line;
}

} // namespace datafile
