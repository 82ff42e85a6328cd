/*
 * Turns one record of the table into a line of the data file: text fields quoted and encoded, the
 * others as bare integers, separated by commas and ended by CR LF.
 */
#include "datafile/RecordLine.h"

#include "datafile/Cp932Codec.h"
#include "records/FieldNumber.h"
#include "records/OneLineText.h"

namespace datafile {

namespace {

QByteArray textItem(const QString &text, const Cp932Codec &codec)
{
    QString safe = text;
    records::replaceLineBreaks(safe); // a line break inside the quotes would split the record
    // The format has no escape for a quote, and FieldScanner would end the field at the first one
    // inside it.
    safe.replace(u'"', u'\u201D');
    return '"' + codec.encode(safe) + '"';
}

QByteArray numberItem(const QString &text)
{
    return QByteArray::number(records::integerValue(text));
}

} // namespace

QByteArray recordLine(const records::RecordTable &table, int rec, const Cp932Codec &codec)
{
    QByteArray line;
    for (int field = 1; field <= records::FieldCount; ++field) {
        if (field > 1)
            line += ',';
        const QString &text = table.field(rec, field);
        line += isTextField(field) ? textItem(text, codec) : numberItem(text);
    }
    line += "\r\n";
    return line;
}

} // namespace datafile
