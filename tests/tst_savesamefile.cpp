// The save writes only the file the check before it saw. A link or another file put in the
// data file's place while the save runs (the preloaded shim pauses the save after a chosen
// call, and the test swaps the file there) is never written through: the save stops before
// its commit, says the file changed, and the link's target and the other file keep their
// bytes. Rows for the save by rename (paused after its new file is made, before the rename)
// and for the write in place (paused after its journal is made, before the file is opened).
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <functional>
#include <thread>

#include "FaultShim.h"
#include "Fixture.h"

namespace {

using faultshim::Faults;
using Swap = std::function<void(const QString &path, const QString &elsewhere)>;

void toLink(const QString &path, const QString &elsewhere)
{
    QFile::remove(path);
    QFile::link(elsewhere, path);
}

void toOtherFile(const QString &path, const QString &elsewhere)
{
    QFile::remove(path);
    QFile::copy(elsewhere, path);
}

// Waits for the shim to pause at gate, does swap, and lets the save go on.
std::thread swapWhenPaused(const QString &gate, const std::function<void()> &swap)
{
    return std::thread([gate, swap] {
        for (int waited = 0; waited < 3000 && !QFileInfo::exists(gate + QStringLiteral(".paused")); ++waited)
            QThread::msleep(10);
        if (QFileInfo::exists(gate + QStringLiteral(".paused")))
            swap();
        QFile::remove(gate);
    });
}

} // namespace

Q_DECLARE_METATYPE(Swap)

class SaveSameFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void swappedDuringTheSave_data();
    void swappedDuringTheSave();
};

void SaveSameFileTest::initTestCase()
{
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
}

void SaveSameFileTest::swappedDuringTheSave_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<Swap>("swap");
    // clang-format off
    QTest::newRow("by rename, a link put in place")     << false << Swap(toLink);
    QTest::newRow("by rename, another file put in place") << false << Swap(toOtherFile);
    QTest::newRow("in place, a link put in place")      << true  << Swap(toLink);
    QTest::newRow("in place, another file put in place")  << true  << Swap(toOtherFile);
    // clang-format on
}

void SaveSameFileTest::swappedDuringTheSave()
{
    QFETCH(bool, inPlace);
    QFETCH(Swap, swap);
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    const QString path = root + QStringLiteral("/A/カロメス.txt");
    const QString elsewhere = root + QStringLiteral("/secret.txt");
    const QString gate = root + QStringLiteral("/gate");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/A")));
    const QByteArray old = encodedRecords(tableOf(3, QStringLiteral("古い")), 3);
    const QByteArray secret = "SECRET\n";
    writeFile(path, old);
    writeFile(elsewhere, secret);
    if (inPlace) // a second name: the file is written in place
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(root + QStringLiteral("/A/別名.txt")).constData()), 0);
    const datafile::FileStamp checked = datafile::FileStamp::of(path); // what 終了's check saw

    qputenv("NADARIMU_PAUSE_FILE", QFile::encodeName(gate));
    writeFile(gate, QByteArray());
    std::thread swapper = swapWhenPaused(gate, [&] { swap(path, elsewhere); });
    datafile::SaveResult saved;
    {
        const Faults on(root, "create:1:PAUSE");
        saved = datafile::saveDataFileAt(path, tableOf(40, QStringLiteral("新しい")), 40, datafile::RecordsBeyondTable(),
                                         datafile::RecordsAsRead(), datafile::FileStamp(), checked);
        QVERIFY2(Faults::allFired(), "the save never paused");
    }
    swapper.join();
    qunsetenv("NADARIMU_PAUSE_FILE");

    QVERIFY2(!saved.ok, "saved over what was put in the place");
    QVERIFY(saved.changedMeanwhile);
    QCOMPARE(saved.onDisk, datafile::SaveResult::OnDisk::OldFileWhole);
    QCOMPARE(readFile(elsewhere), secret);
    QCOMPARE(readFile(path), secret); // the link or the other file, untouched
    QCOMPARE(QDir(root + QStringLiteral("/A")).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), inPlace ? 2 : 1);
}

QTEST_GUILESS_MAIN(SaveSameFileTest)
#include "tst_savesamefile.moc"
