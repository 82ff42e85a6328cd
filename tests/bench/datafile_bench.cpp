// Reading and writing the data file: a full table of 100 records, and a file that goes on
// for 10 MB after its 100th record (those are not read into the table but kept as bytes and
// counted, which costs a copy and one pass).
#include "datafile/disk/DataFileRead.h"
#include "datafile/format/RecordsReader.h"
#include "datafile/disk/DataFileWriter.h"
#include "datafile/format/RecordsEncoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray fullTable()
{
    QByteArray bytes;
    // 山田 太郎<n> born 40年<month>, in Shift_JIS.
    for (int i = 1; i <= 100; ++i)
        bytes += "\"\x8E\x52\x93\x63 \x91\xBE\x98\x59" + QByteArray::number(i) + "\",2,\"40\x94\x4E" + QByteArray::number(i % 12 + 1)
                 + "\x8C\x8E\",12,1,0,1\r\n";
    return bytes;
}

QString writeFixture(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

void readFile(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        records::RecordTable table;
        const datafile::ReadResult result = datafile::readDataFile(path, table);
        if (!result.ok || result.recCount != 100)
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(table);
    }
}

void BM_Read100Records(benchmark::State &state)
{
    QTemporaryDir dir;
    readFile(state, writeFixture(dir, "full.txt", fullTable()));
}

void BM_Read100RecordsThen10MB(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray bytes = fullTable();
    const QByteArray more = "\"more\",2,\"\",12,1,0,0\r\n";
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += more;
    readFile(state, writeFixture(dir, "long.txt", bytes));
}

records::RecordTable loadedTable()
{
    QTemporaryDir dir;
    records::RecordTable table;
    if (!datafile::readDataFile(writeFixture(dir, "full.txt", fullTable()), table).ok)
        qFatal("cannot read the full table");
    return table;
}

void BM_Encode100Records(benchmark::State &state)
{
    const records::RecordTable table = loadedTable();
    QByteArray bytes;
    for (auto _ : state) {
        if (!datafile::encodeRecords(table, 100, bytes).ok)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(bytes);
    }
}

// The whole exit pass: encode, write a temporary file, fsync, rename over the old file.
void BM_Save100Records(benchmark::State &state)
{
    const records::RecordTable table = loadedTable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A/カロメス.txt"));
    for (auto _ : state) {
        if (!datafile::saveDataFile(path, table, 100).ok)
            state.SkipWithError("saving failed");
    }
}

} // namespace

BENCHMARK(BM_Read100Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read100RecordsThen10MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode100Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save100Records)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
