#include "datafile/format/RecordsEncoder.h"

#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordLine.h"
#include "datafile/format/RecordsAsReadAccess.h"
#include "datafile/format/RecordsBeyondTableAccess.h"

#include <array>
#include <optional>

namespace datafile {

namespace {

using records::FieldCount;

bool textsAsRead(const records::RecordTable &table, int rec, const RecordsAsReadAccess::Record &record)
{
    for (int field = 1; field <= FieldCount; ++field) {
        if (table.field(rec, field) != record.fields[std::size_t(field - 1)].text)
            return false;
    }
    return true;
}

// Every record as it was read: a save of such a table gives back the file's bytes.
bool untouched(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead)
{
    const auto &records = RecordsAsReadAccess::records(asRead);
    if (recCount != records.size())
        return false;
    for (int rec = 1; rec <= recCount; ++rec) {
        if (!textsAsRead(table, rec, records.at(rec - 1)))
            return false;
    }
    return true;
}

// The bytes a field left as read is written with: as read, or, when the file is rewritten in
// Shift_JIS, the text of a UTF-8 item re-encoded, quotes and all, never a number made of it.
// None where the item re-encoded would read as another field: UTF-8 decoding drops a
// byte-order mark at its start, which can bring a quote to the front of an unquoted item.
std::optional<QByteArray> itemAsRead(const RecordsAsReadAccess::Field &field, bool inShiftJis, const Cp932Codec &codec)
{
    if (!inShiftJis || !field.utf8)
        return field.item;
    QByteArray item = codec.encode(QString::fromUtf8(field.item));
    if (item.startsWith('"') != field.item.startsWith('"'))
        return std::nullopt;
    return item;
}

// Record rec as it was read, each field whose text is still the one read with the bytes it
// was read with (in Shift_JIS when inShiftJis), each other as the program writes it. The
// commas and line ends stay as read, so that a record that straddled lines keeps its place
// and the records after it keep theirs; where the file ended and more is written after it,
// the program's own go in.
QByteArray recordAsRead(const records::RecordTable &table, int rec, const RecordsAsReadAccess::Record &read, bool moreFollows,
                        bool inShiftJis, const Cp932Codec &codec)
{
    std::array<QByteArray, FieldCount> pieces;
    bool follows = moreFollows; // anything is written after the field at hand
    for (int field = FieldCount; field >= 1; --field) {
        const RecordsAsReadAccess::Field &asRead = read.fields[std::size_t(field - 1)];
        const QString &text = table.field(rec, field);
        QByteArray &piece = pieces[std::size_t(field - 1)];
        const std::optional<QByteArray> kept = text == asRead.text ? itemAsRead(asRead, inShiftJis, codec) : std::nullopt;
        if (!kept)
            piece = fieldItem(field, text, codec);
        else if (!asRead.closed && follows)
            piece = *kept + '"'; // the file ended inside its quotes: they are closed
        else
            piece = *kept;
        if (!asRead.separator.isEmpty())
            piece += asRead.separator;
        else if (follows)
            piece += field < FieldCount ? QByteArray(",") : QByteArray("\r\n");
        follows = follows || !piece.isEmpty();
    }
    QByteArray bytes = read.before;
    for (const QByteArray &piece : pieces)
        bytes += piece;
    return bytes + read.after;
}

// asItWas: the whole table is as read. A record read in another encoding than Shift_JIS keeps
// its bytes only then; after any registration its UTF-8 items are re-encoded, so that the
// file is Shift_JIS throughout, each field and separator where it was.
FileResult encode(const records::RecordTable &table, qint16 recCount, QByteArray &bytes, const RecordsAsRead &asRead, bool asItWas)
{
    const Cp932Codec codec;
    if (!codec.isValid())
        return FileResult::failure(Cp932Codec::unavailableReason());
    const auto &read = RecordsAsReadAccess::records(asRead);
    bytes.clear();
    for (int rec = 1; rec <= recCount; ++rec) {
        if (rec <= read.size())
            bytes += recordAsRead(table, rec, read.at(rec - 1), rec < recCount, !asItWas, codec);
        else
            bytes += recordLine(table, rec, codec);
    }
    return FileResult::success();
}

} // namespace

FileResult encodeRecords(const records::RecordTable &table, qint16 recCount, QByteArray &bytes, const RecordsAsRead &asRead)
{
    return encode(table, recCount, bytes, asRead, untouched(table, recCount, asRead));
}

FileResult encodeFile(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead,
                      const RecordsBeyondTable &beyondTable, FileBytes &bytes)
{
    const QByteArray &whole = RecordsAsReadAccess::wholeFile(asRead);
    const bool asItWas = untouched(table, recCount, asRead);
    if (!whole.isNull() && asItWas) {
        bytes = FileBytes(whole);
        return FileResult::success();
    }
    QByteArray head;
    const FileResult encoded = encode(table, recCount, head, asRead, asItWas);
    if (encoded.ok)
        bytes = FileBytes(std::move(head), RecordsBeyondTableAccess::bytes(beyondTable));
    return encoded;
}

FileResult encodeFile(const records::RecordTable &table, qint16 recCount, const RecordsAsRead &asRead,
                      const RecordsBeyondTable &beyondTable, QByteArray &bytes)
{
    FileBytes pieces;
    const FileResult encoded = encodeFile(table, recCount, asRead, beyondTable, pieces);
    bytes = pieces.joined();
    return encoded;
}

} // namespace datafile
