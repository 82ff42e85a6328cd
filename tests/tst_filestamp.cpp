// Telling at exit, from the file's metadata alone, that another program has been at the data file.
#include "datafile/FileStamp.h"

#include "Fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using datafile::FileChange;
using datafile::FileStamp;

// What another program does to the data file between start-up and exit.
using Deed = std::function<void(const QString &path)>;
Q_DECLARE_METATYPE(Deed)
Q_DECLARE_METATYPE(FileChange)

namespace {

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// Waits until the file system's clock has moved past the stamp, so that whatever is
// written next gets a later time even where file times are coarse.
void waitForTheClockPast(const QString &folder, const FileStamp &stamp)
{
    const QString probe = QDir(folder).filePath(QStringLiteral("clock"));
    QTRY_VERIFY_WITH_TIMEOUT((writeFile(probe, "x"), FileStamp::of(probe).changed > qMax(stamp.modified, stamp.changed)), 5000);
    QFile::remove(probe);
}

const QByteArray Old("\"Old\",2,\"\",12,1,0,0\r\n");
const QDateTime Earlier = QDateTime::currentDateTime().addSecs(-3600);

} // namespace

class FileStampTest : public QObject {
    Q_OBJECT
private slots:
    void changeSinceStartUp_data();
    void changeSinceStartUp();
};

void FileStampTest::changeSinceStartUp_data()
{
    QTest::addColumn<bool>("existsAtStart");
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<FileChange>("change");
    auto nothing = [](const QString &) {};
    QTest::newRow("untouched") << true << Deed(nothing) << FileChange::None;
    QTest::newRow("only read") << true << Deed([](const QString &p) { QFile f(p); f.open(QIODevice::ReadOnly); f.readAll(); }) << FileChange::None;
    QTest::newRow("still no file") << false << Deed(nothing) << FileChange::None;
    QTest::newRow("a record added") << true << Deed([](const QString &p) { writeFile(p, Old + Old); }) << FileChange::Changed;
    QTest::newRow("same size, other bytes, old time put back")
        << true << Deed([](const QString &p) { writeFile(p, QByteArray(Old).replace("Old", "New")); setModified(p, Earlier); })
        << FileChange::Changed;
    QTest::newRow("same bytes rewritten in place") << true << Deed([](const QString &p) { writeFile(p, Old); }) << FileChange::Changed;
    QTest::newRow("replaced by another file of the same bytes and time")
        << true << Deed([](const QString &p) {
               writeFile(p + QStringLiteral(".new"), Old);
               setModified(p + QStringLiteral(".new"), Earlier);
               QFile::remove(p);
               QFile::rename(p + QStringLiteral(".new"), p);
           })
        << FileChange::Changed;
    QTest::newRow("removed") << true << Deed([](const QString &p) { QFile::remove(p); }) << FileChange::Removed;
    QTest::newRow("a directory in its place") << true << Deed([](const QString &p) { QFile::remove(p); QDir().mkdir(p); }) << FileChange::Removed;
    QTest::newRow("created") << false << Deed([](const QString &p) { writeFile(p, QByteArray()); }) << FileChange::Appeared;
}

void FileStampTest::changeSinceStartUp()
{
    QFETCH(bool, existsAtStart);
    QFETCH(Deed, deed);
    QFETCH(FileChange, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("カロメス.txt"));
    if (existsAtStart) {
        writeFile(path, Old);
        setModified(path, Earlier);
    }
    const FileStamp atStart = FileStamp::of(path);
    QVERIFY(atStart.known);
    QCOMPARE(atStart.exists, existsAtStart);
    waitForTheClockPast(dir.path(), atStart);
    if (QTest::currentTestFailed())
        return;
    deed(path);
    QCOMPARE(datafile::changeSince(atStart, FileStamp::of(path)), change);
}

QTEST_GUILESS_MAIN(FileStampTest)
#include "tst_filestamp.moc"
