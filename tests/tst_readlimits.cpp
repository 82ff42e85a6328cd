// Sizes no card file has: what the reader does with them, and how long it takes. Runs of
// end-of-file marks are read in linear time wherever they stand.
#include "datafile/format/RecordsBeyondTableAccess.h"
#include "datafile/format/RecordsReader.h"

#include <QElapsedTimer>
#include <QTest>

#include "Fixture.h"

namespace {

constexpr qsizetype MB = 1024 * 1024;
// Read in linear time, any of these is a fraction of this; read as the scanner once did,
// going over every held mark again with each new piece, 32 MB of marks took 9 s.
constexpr qint64 BoundMs = 3000;

} // namespace

class ReadLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void runsOfEndOfFileMarksTakeLinearTime_data();
    void runsOfEndOfFileMarksTakeLinearTime();
};

void ReadLimitsTest::runsOfEndOfFileMarksTakeLinearTime_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QByteArray>("keptBeyondTable");
    const QByteArray marks(32 * MB, '\x1A');
    const QByteArray hundred = recordLines(100);
    const QByteArray inside = "\"a" + marks + "b\",2,\"\",12,1,0,0\r\n";
    // clang-format off
    QTest::newRow("after one record, to the end") << recordLines(1) + marks << 1 << QByteArray();
    QTest::newRow("after the records beyond the table") << recordLines(101) + marks << 100 << recordLines(101).mid(hundred.size());
    QTest::newRow("inside a record beyond the table") << hundred + inside << 100 << inside;
    // clang-format on
}

void ReadLimitsTest::runsOfEndOfFileMarksTakeLinearTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recCount);
    QFETCH(QByteArray, keptBeyondTable);
    records::RecordTable table;
    QElapsedTimer timer;
    timer.start();
    const datafile::ReadResult read = readBytes(bytes, table);
    const qint64 ms = timer.elapsed();
    qInfo("read in %lld ms", ms);
    QVERIFY(read.ok);
    QCOMPARE(read.recCount, qint16(recCount));
    QCOMPARE(read.beyondTable.count(), keptBeyondTable.isEmpty() ? 0 : 1);
    QVERIFY(datafile::RecordsBeyondTableAccess::bytes(read.beyondTable) == keptBeyondTable);
    QVERIFY2(ms < BoundMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

QTEST_GUILESS_MAIN(ReadLimitsTest)
#include "tst_readlimits.moc"
