/*
 * Builds the bytes, files and tables that tests start from, and turns results back into forms they
 * can compare. encodedRecords and readBytes are the two directions of one trip: a table becomes
 * bytes through encodeRecords, and bytes become a table through readRecords over an in-memory
 * buffer, without touching the disk. Setup that cannot be done ends the process through qFatal,
 * while readFile and readBytes leave the outcome for the caller to judge.
 */
#include "Fixture.h"

#include "datafile/disk/DataFileWriter.h"
#include "datafile/format/RecordsEncoder.h"

#include <QBuffer>

#include <QFile>

QDir fixtureDir()
{
    return QDir(QStringLiteral(FIXTURES_DIR));
}

QByteArray fixture(const char *name)
{
    QFile file(fixtureDir().filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties an existing file first, and a write shorter than bytes counts as a failure
    // too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps an absent file apart from an empty one, which gives no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray recordLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "\"No." + QByteArray::number(i) + "\",1,\"" + QByteArray::number(i) + "\",5,0,1,2\r\n";
    return bytes;
}

QByteArray encodedRecords(const records::RecordTable &table, qint16 count)
{
    QByteArray bytes;
    if (!datafile::encodeRecords(table, count, bytes).ok)
        qFatal("encoding the records failed");
    return bytes;
}

QStringList recordFields(const records::RecordTable &table, int rec)
{
    QStringList fields;
    for (int f = 1; f <= records::FieldCount; ++f)
        fields << table.field(rec, f);
    return fields;
}

records::RecordTable tableOf(int count, const QString &name)
{
    records::RecordTable table;
    for (int rec = 1; rec <= count; ++rec) {
        table.setField(rec, records::Name, name + QString::number(rec));
        table.setField(rec, records::Reki, QStringLiteral("2"));
    }
    return table;
}

datafile::ReadResult readBytes(const QByteArray &bytes, records::RecordTable &table)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return datafile::readRecords(buffer, table);
}

QByteArray utf16(const QString &text, bool littleEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        // The explicit length of 1 keeps zero bytes: "A" (U+0041) gives 41 00 in little-endian
        // order and 00 41 in big-endian.
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}
