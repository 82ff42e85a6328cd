// What a large data file costs: start-up's read and 終了's save of a file that goes on after
// its 100th record, beside `cat` and `dd conv=fsync` of the same bytes on the same disk, and
// the peak memory per byte of the file; with records beyond the table in ASCII and in Japanese.
//   growth_bench FOLDER [RUNS]        the table, for 100 records alone, 10 MB and 50 MB of each
//   growth_bench --child FOLDER       one open and one save, timed, in a process of its own
//   growth_bench --open-only          one open, timed, whatever it finds
// Then files beyond the reader's limits, and one of long fields beyond the table: start-up's
// time and peak memory per byte of the file.
#include "datafile/DataFileSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QByteArray hundredRecords()
{
    QByteArray bytes;
    for (int i = 1; i <= 100; ++i)
        bytes += "\"\x8E\x52\x93\x63 \x91\xBE\x98\x59" + QByteArray::number(i) + "\",2,\"40\x94\x4E\",12,1,0,1\r\n";
    return bytes;
}

QString dataFile(const QString &home)
{
    return home + QStringLiteral("/nadarimu/A/カロメス.txt");
}

// The records beyond the table: ASCII, or Japanese names and birthdays in Shift_JIS.
const QByteArray AsciiRecord = "\"more\",2,\"\",12,1,0,0\r\n";
const QByteArray JapaneseRecord
    = "\"\x8E\x52\x93\x63 \x91\xBE\x98\x59\",2,\"40\x94\x4E5\x8C\x8E6\x93\xFA\",12,1,0,0\r\n"; // "山田 太郎",2,"40年5月6日"

void makeFile(const QString &home, qint64 beyond, const QByteArray &more)
{
    QDir().mkpath(home + QStringLiteral("/nadarimu/A"));
    QFile file(dataFile(home));
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(hundredRecords());
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += more;
    for (qint64 written = 0; written < beyond; written += block.size())
        file.write(block);
}

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// One start-up alone: its time, its peak memory and whether it read the file.
int openOnly()
{
    records::RecordTable table;
    datafile::DataFileSession session;
    QElapsedTimer timer;
    timer.start();
    const datafile::OpenResult opened = session.open(table);
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %ld %d\n", openMs, peakKiB(), opened.outcome == datafile::OpenResult::Outcome::Read ? 1 : 0);
    return 0;
}

// One start-up and one 終了 after a registration, as the program makes them.
int child()
{
    records::RecordTable table;
    datafile::DataFileSession session;
    QElapsedTimer timer;
    timer.start();
    const datafile::OpenResult opened = session.open(table);
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    if (opened.outcome != datafile::OpenResult::Outcome::Read)
        return 1;
    const long openPeak = peakKiB();
    // A name of its own each run: the same name again would leave the file as it is.
    table.setField(1, 1, QStringLiteral("changed %1").arg(QCoreApplication::applicationPid()));
    timer.restart();
    const datafile::SaveResult saved = session.save(table, opened.recCount, [](datafile::FileChange) { return true; });
    const double saveMs = double(timer.nsecsElapsed()) / 1e6;
    if (!saved.ok)
        return 2;
    std::printf("%.3f %.3f %ld %ld\n", openMs, saveMs, peakKiB(), openPeak);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeCommand(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(program, arguments) != 0)
        std::abort();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double openMs, saveMs, peakKiB, openPeakKiB, catMs, ddMs;
};

// One run of this program as a child on the data home home, mode its flag: the figures it prints.
QList<QByteArray> childFigures(const QString &self, const QString &home, const QString &mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    child.setProcessEnvironment(environment);
    child.start(self, {mode});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        std::abort();
    return child.readAllStandardOutput().trimmed().split(' ');
}

Figures measure(const QString &self, const QString &home, int runs)
{
    std::vector<double> open, save, peak, openPeak, cat, dd;
    const QString path = dataFile(home);
    const QString copy = home + QStringLiteral("/dd-copy");
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> got = childFigures(self, home, QStringLiteral("--child"));
        open.push_back(got.value(0).toDouble());
        save.push_back(got.value(1).toDouble());
        peak.push_back(got.value(2).toDouble());
        openPeak.push_back(got.value(3).toDouble());
        cat.push_back(timeCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" >/dev/null"), path}));
        dd.push_back(timeCommand(QStringLiteral("dd"), {QStringLiteral("if=") + path, QStringLiteral("of=") + copy, QStringLiteral("bs=1M"),
                                                        QStringLiteral("conv=fsync"), QStringLiteral("status=none")}));
    }
    QFile::remove(copy);
    return {median(open), median(save), median(peak), median(openPeak), median(cat), median(dd)};
}

// Start-up on files no card file is, and on one of long fields kept beyond the table.
void measureLimits(const QString &self, const QString &folder, int runs, double basePeakKiB)
{
    const qint64 MB = 1024 * 1024;
    const QByteArray rest = ",2,\"\",12,1,0,0\r\n";
    const auto sized = [](QByteArray bytes, qint64 size) {
        bytes.resize(size, '\n');
        return bytes;
    };
    const QByteArray longRecord = "\"" + QByteArray(10000, 'x') + "\"" + rest;
    const struct {
        const char *name;
        qint64 sparse; // a file of this many zero bytes, none on the disk
        QByteArray bytes;
    } files[] = {
        {"1 GiB of zeros (truncate -s 1G)", qint64(1) << 30, {}},
        {"4 GiB of zeros, sparse", qint64(4) << 30, {}},
        {"60 MB of one name", 0, "\"" + QByteArray(60 * MB, 'x') + "\"" + rest},
        {"60 MB, a quoted field of 3x10^7 line ends", 0, "\"" + QByteArray("\r\n").repeated(30 * MB) + "\"" + rest},
        {"60 MB of 10,000-character names beyond the table", 0,
         sized(hundredRecords() + longRecord.repeated(int(60 * MB / longRecord.size())), 60 * MB)},
    };
    std::printf("\nfile | read | open ms | peak KiB | peak beyond 100 records, bytes per byte\n");
    for (const auto &file : files) {
        const QString home = folder + QStringLiteral("/growth-limits");
        QDir(home).removeRecursively();
        QDir().mkpath(home + QStringLiteral("/nadarimu/A"));
        QFile out(dataFile(home));
        if (!out.open(QIODevice::WriteOnly) || (file.sparse > 0 ? !out.resize(file.sparse) : out.write(file.bytes) != file.bytes.size()))
            std::abort();
        out.close();
        std::vector<double> open, peak;
        int read = 0;
        for (int run = 0; run < runs; ++run) {
            const QList<QByteArray> got = childFigures(self, home, QStringLiteral("--open-only"));
            open.push_back(got.value(0).toDouble());
            peak.push_back(got.value(1).toDouble());
            read = got.value(2).toInt();
        }
        const double size = double(file.sparse > 0 ? file.sparse : file.bytes.size());
        std::printf("%s | %s | %8.2f | %8.0f | %.3f\n", file.name, read ? "read" : "refused", median(open), median(peak),
                    (median(peak) - basePeakKiB) * 1024.0 / size);
        QDir(home).removeRecursively();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QStringLiteral("--child"))
        return child();
    if (arguments.value(1) == QStringLiteral("--open-only"))
        return openOnly();
    const QString folder = arguments.value(1, QDir::currentPath());
    const int runs = arguments.value(2, QStringLiteral("5")).toInt();

    const qint64 MB = 1024 * 1024;
    // Below the 64 MB the program reads at most.
    const qint64 sizes[] = {0, 10 * MB, 50 * MB};
    const struct {
        const char *name;
        QByteArray record;
    } kinds[] = {{"ASCII", AsciiRecord}, {"Japanese", JapaneseRecord}};
    std::printf("beyond record 100 | open ms | save ms | cat ms | dd conv=fsync ms | peak KiB\n");
    Figures base{};
    for (const auto &kind : kinds) {
        for (qint64 beyond : sizes) {
            if (beyond == 0 && kind.record != AsciiRecord)
                continue; // the same 100 records
            const QString home = folder + QStringLiteral("/growth-") + QString::number(beyond / MB);
            QDir(home).removeRecursively();
            makeFile(home, beyond, kind.record);
            const Figures f = measure(app.applicationFilePath(), home, runs);
            std::printf("%6lld MB %-8s | %8.2f | %8.2f | %7.2f | %7.2f | %8.0f\n", beyond / MB, beyond == 0 ? "" : kind.name, f.openMs,
                        f.saveMs, f.catMs, f.ddMs, f.peakKiB);
            if (beyond == 0) {
                base = f;
            } else {
                const double mb = double(beyond) / double(MB);
                std::printf("         start-up %.2f ms per MB (goal 1.5); 終了 beyond 100 records %.2f x dd (goal 2); "
                            "memory %.2f bytes per byte (goal 1.5), %.2f after start-up\n",
                            (f.openMs - base.openMs) / mb, (f.saveMs - base.saveMs) / f.ddMs,
                            (f.peakKiB - base.peakKiB) * 1024.0 / double(beyond),
                            (f.openPeakKiB - base.openPeakKiB) * 1024.0 / double(beyond));
            }
            QDir(home).removeRecursively();
        }
    }
    measureLimits(app.applicationFilePath(), folder, runs, base.openPeakKiB);
    return 0;
}
