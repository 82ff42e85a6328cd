#pragma once

// Bytes and files the tests start from, and the records they compare. QtCore only, so
// the data file's tests can use it without the window.

#include "datafile/format/RecordsReader.h"
#include "records/RecordTable.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

// The one folder of sample files: the fuzzer's seeds, which the tests read too.
QDir fixtureDir();

// The bytes of a file in fixtureDir(); a missing fixture ends the test run.
QByteArray fixture(const char *name);

void writeFile(const QString &path, const QByteArray &bytes); // ends the test run on failure
QByteArray readFile(const QString &path);                     // "<missing>" when the file cannot be read

// count records named No.1, No.2, ... whose other fields all differ from a new
// record's defaults, so that a value carried over from the wrong record shows.
QByteArray recordLines(int count);

// Records 1..count as the data file holds them; a failed encoding ends the test run.
QByteArray encodedRecords(const records::RecordTable &table, qint16 count);

// count records named name1, name2, ... in the era 昭和; the rest of each record empty.
records::RecordTable tableOf(int count, const QString &name);

// The records the bytes of a data file hold, read as start-up reads a file.
datafile::ReadResult readBytes(const QByteArray &bytes, records::RecordTable &table);

// The seven texts of one record, in file order.
QStringList recordFields(const records::RecordTable &table, int rec);

// Text as UTF-16 in either byte order, with or without its byte-order mark.
QByteArray utf16(const QString &text, bool littleEndian, bool mark);
