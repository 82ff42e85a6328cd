// One copy of the program per data file, and no lock left stuck by a copy that died.
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/Platform.h"

#include "Fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using datafile::InstanceLock;

Q_DECLARE_METATYPE(InstanceLock::Outcome)

namespace {

const char HoldLockVariable[] = "NADARIMU_TEST_HOLD_LOCK";
const char TryLockVariable[] = "NADARIMU_TEST_TRY_LOCK";

// The environment of another copy of this test: this one's, with XDG_RUNTIME_DIR as runtime
// says (unset when empty), as a start from the desktop, from ssh or from su has it.
QProcessEnvironment copyEnvironment(const char *mode, const QString &dataFile, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(mode), dataFile);
    if (runtime.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

// Another copy of this test, which takes the lock for dataFile and says "held".
void startHolder(QProcess &holder, const QString &dataFile, const QString &runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"))
{
    holder.setProcessEnvironment(copyEnvironment(HoldLockVariable, dataFile, runtime));
    holder.start(QCoreApplication::applicationFilePath(), {});
}

// Another copy of this test tries the lock for dataFile once; its outcome.
int outcomeOfAnotherStart(const QString &dataFile, const QString &runtime)
{
    QProcess starting;
    starting.setProcessEnvironment(copyEnvironment(TryLockVariable, dataFile, runtime));
    starting.start(QCoreApplication::applicationFilePath(), {});
    if (!starting.waitForFinished(20000) || starting.exitStatus() != QProcess::NormalExit)
        return -1;
    return starting.exitCode();
}

// Replaces the lock file's contents, as a crash, a new host name or a new machine ID
// leaves them, and dates it ageSeconds back.
void rewriteLock(const QString &path, QByteArray contents, int ageSeconds)
{
    contents.replace("@HOST@", QSysInfo::machineHostName().toUtf8());
    contents.replace("@MACHINE@", QSysInfo::machineUniqueId());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size() || !file.flush()
        || !file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime))
        qFatal("cannot rewrite the lock %s", qPrintable(path));
}

} // namespace

class InstanceLockTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneCopyPerDataFile_data();
    void oneCopyPerDataFile();
    void aRunningCopyInAnotherProcessKeepsIt();
    void aLockLeftByADeadProcessIsTakenOver();
    void aLockLeftInOurOwnProcessNumberIsTakenOver();
    void aSecondStartIsRefusedWhateverItsEnvironment_data();
    void aSecondStartIsRefusedWhateverItsEnvironment();
    void lockLivesInTheLockFolder();
#ifndef Q_OS_WIN
    void theLockIsMadeInTheFolderThatWasChecked();
#endif
    void aLeftLockIsTakenOverOnlyWhenNobodyHoldsIt_data();
    void aLeftLockIsTakenOverOnlyWhenNobodyHoldsIt();
    void aLockFromBeforeThisBootIsTakenOver_data();
    void aLockFromBeforeThisBootIsTakenOver();

private:
    QTemporaryDir m_dir;
    QString m_drive; // the data file's folder
};

void InstanceLockTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("state"))));
    const QString openToAll = m_dir.filePath(QStringLiteral("run-open"));
    QVERIFY(QDir().mkpath(openToAll));
    QVERIFY(QFile::setPermissions(openToAll, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    m_drive = m_dir.filePath(QStringLiteral("data/nadarimu/A"));
    QVERIFY(QDir().mkpath(m_drive));
#ifdef Q_OS_WIN
    qputenv("TMP", QFile::encodeName(runtime)); // where Windows keeps the lock
#else
    QVERIFY(QFile::link(m_drive, m_dir.filePath(QStringLiteral("floppy"))));
#endif
}

void InstanceLockTest::oneCopyPerDataFile_data()
{
    // clang-format off
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("shared");
    const QString file = QStringLiteral("data/nadarimu/A/カロメス.txt");
    const QString other = QStringLiteral("data/nadarimu/A/other.txt");
    for (bool exists : {false, true}) {
        const char *state = exists ? "existing file" : "no file yet";
        QTest::addRow("%s: the same path", state) << file << file << exists << true;
        QTest::addRow("%s: . and ..", state) << file << QStringLiteral("data/./nadarimu/../nadarimu/A/カロメス.txt") << exists << true;
#ifndef Q_OS_WIN // a link there is a shortcut file, which names no folder to the system
        QTest::addRow("%s: through a linked folder", state) << file << QStringLiteral("floppy/カロメス.txt") << exists << true;
#endif
        QTest::addRow("%s: another file", state) << file << other << exists << false;
    }
    // clang-format on
}

void InstanceLockTest::oneCopyPerDataFile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, fileExists);
    QFETCH(bool, shared);
    const QString dataFile = m_dir.filePath(first);
    QFile::remove(dataFile);
    if (fileExists) {
        QFile file(dataFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    auto running = std::make_unique<InstanceLock>(dataFile);
    QCOMPARE(running->tryTake(), InstanceLock::Taken);
    QCOMPARE(running->tryTake(), InstanceLock::Taken); // asking again changes nothing
    InstanceLock starting(m_dir.filePath(second));
    QCOMPARE(starting.tryTake(), shared ? InstanceLock::HeldByAnother : InstanceLock::Taken);
    QVERIFY(QFileInfo::exists(running->lockFilePath()));

    // Once the running copy has ended, the next one starts.
    const QString lockFile = running->lockFilePath();
    running.reset();
    if (shared) {
        QVERIFY(!QFileInfo::exists(lockFile));
        QCOMPARE(starting.tryTake(), InstanceLock::Taken);
    }
    QFile::remove(dataFile);
}

void InstanceLockTest::aRunningCopyInAnotherProcessKeepsIt()
{
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("held.txt"));
    QProcess holder;
    startHolder(holder, dataFile);
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    // Even long after it was taken: only the owner's end frees the lock.
    InstanceLock lock(dataFile);
    QCOMPARE(lock.tryTake(), InstanceLock::HeldByAnother);
    QCOMPARE(lock.ownerProcess(), holder.processId()); // for the user to find it
    QFile lockFile(lock.lockFilePath());
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    lockFile.close();
    QCOMPARE(lock.tryTake(), InstanceLock::HeldByAnother);

    holder.closeWriteChannel(); // the holder lets go and ends normally
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(lock.lockFilePath()));
    QCOMPARE(lock.tryTake(), InstanceLock::Taken);
}

void InstanceLockTest::aLockLeftByADeadProcessIsTakenOver()
{
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("crashed.txt"));
    QProcess holder;
    startHolder(holder, dataFile);
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    holder.kill(); // SIGKILL: no destructor runs, the lock file stays behind
    QVERIFY(holder.waitForFinished(20000));
    InstanceLock lock(dataFile);
    QVERIFY(QFileInfo::exists(lock.lockFilePath()));
    QCOMPARE(lock.tryTake(), InstanceLock::Taken);
    QVERIFY(QFileInfo::exists(lock.lockFilePath())); // now ours
}

// Process numbers come round again (Wine gives each start the same ones): the copy that
// died may have had the number this one has now.
void InstanceLockTest::aLockLeftInOurOwnProcessNumberIsTakenOver()
{
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("same-number.txt"));
    QString lockPath;
    QByteArray leftBehind;
    {
        InstanceLock earlier(dataFile);
        QCOMPARE(earlier.tryTake(), InstanceLock::Taken);
        lockPath = earlier.lockFilePath();
        leftBehind = readFile(lockPath);
    }
    QVERIFY(!QFileInfo::exists(lockPath));
    writeFile(lockPath, leftBehind); // as a killed copy in our number leaves it

    InstanceLock lock(dataFile);
    QCOMPARE(lock.ownerProcess(), QCoreApplication::applicationPid());
    QCOMPARE(lock.tryTake(), InstanceLock::Taken);
    InstanceLock another(dataFile); // but the lock this process holds stays held
    QCOMPARE(another.tryTake(), InstanceLock::HeldByAnother);
}

// The desktop's start has XDG_RUNTIME_DIR; one from ssh may have none, and one from su may
// keep the first user's, which is no folder of this user's own.
void InstanceLockTest::aSecondStartIsRefusedWhateverItsEnvironment_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString own = m_dir.filePath(QStringLiteral("run"));
    const QString openToAll = m_dir.filePath(QStringLiteral("run-open"));
    // clang-format off
    QTest::newRow("desktop, then desktop")        << own       << own;
    QTest::newRow("desktop, then ssh")            << own       << QString();
    QTest::newRow("ssh, then desktop")            << QString() << own;
    QTest::newRow("ssh, then ssh")                << QString() << QString();
    QTest::newRow("desktop, then su")             << own       << openToAll;
    QTest::newRow("su, then desktop")             << openToAll << own;
    // clang-format on
}

void InstanceLockTest::aSecondStartIsRefusedWhateverItsEnvironment()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("カロメス.txt"));
    QProcess holder;
    startHolder(holder, dataFile, first);
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    QCOMPARE(outcomeOfAnotherStart(dataFile, second), int(InstanceLock::HeldByAnother));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(outcomeOfAnotherStart(dataFile, second), int(InstanceLock::Taken)); // and once it ended, the next one starts
}

void InstanceLockTest::lockLivesInTheLockFolder()
{
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("カロメス.txt"));
    InstanceLock lock(dataFile);
    QCOMPARE(lock.tryTake(), InstanceLock::Taken);
#ifdef Q_OS_WIN
    const QString folder = m_dir.filePath(QStringLiteral("run"));
#else
    const QString folder = m_dir.filePath(QStringLiteral("state/nadarimu"));
    QCOMPARE(QFileInfo(folder).permissions()
                 & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::Permissions());
#endif
    QCOMPARE(QFileInfo(lock.lockFilePath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // Nothing beside the data file: its folder may be a write-protected floppy.
    QCOMPARE(QDir(m_drive).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

#ifndef Q_OS_WIN
// The folder is checked once, and the lock made in it later: a folder put in its place in
// between (open to all, as another user could plant it where a folder above let them) gets nothing.
void InstanceLockTest::theLockIsMadeInTheFolderThatWasChecked()
{
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("checked.txt"));
    const QString folder = m_dir.filePath(QStringLiteral("state/nadarimu"));
    const QString moved = m_dir.filePath(QStringLiteral("state/nadarimu-checked"));
    {
        InstanceLock lock(dataFile);
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        QCOMPARE(lock.tryTake(), InstanceLock::Taken);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        QCOMPARE(QDir(moved).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(lock.lockFilePath()).fileName()});
    }
    QVERIFY(QDir(moved).isEmpty(QDir::Files | QDir::Hidden)); // and removed from there at the end
    QVERIFY(QDir().rmdir(folder));
    QVERIFY(QDir().rename(moved, folder));
}
#endif

void InstanceLockTest::aLeftLockIsTakenOverOnlyWhenNobodyHoldsIt_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("copyRunning");
    QTest::addColumn<InstanceLock::Outcome>("outcome");
    // clang-format off
    QTest::newRow("another host name")           << QByteArray("999999\nnadarimu\notherhost\n")            << 0  << false << InstanceLock::Taken;
    QTest::newRow("another machine ID")          << QByteArray("999999\nnadarimu\n@HOST@\n0123abcd\n")     << 0  << false << InstanceLock::Taken;
    QTest::newRow("this machine, process ended") << QByteArray("999999\nnadarimu\n@HOST@\n@MACHINE@\n")   << 0  << false << InstanceLock::Taken;
    QTest::newRow("empty, left long ago")        << QByteArray()                                          << 60 << false << InstanceLock::Taken;
    QTest::newRow("no process number, long ago") << QByteArray("nadarimu\n")                              << 60 << false << InstanceLock::Taken;
    QTest::newRow("empty, just made")            << QByteArray()                                          << 0  << false << InstanceLock::HeldByAnother;
    // clang-format on
#ifndef Q_OS_WIN // a running copy holds its lock file open there, and nothing can rewrite it
    // clang-format off
    QTest::newRow("another host name, running")  << QByteArray("999999\nnadarimu\notherhost\n")            << 0  << true  << InstanceLock::HeldByAnother;
    QTest::newRow("another machine ID, running") << QByteArray("999999\nnadarimu\n@HOST@\n0123abcd\n")     << 0  << true  << InstanceLock::HeldByAnother;
    QTest::newRow("empty long ago, running")     << QByteArray()                                          << 60 << true  << InstanceLock::HeldByAnother;
    // clang-format on
#endif
}

void InstanceLockTest::aLeftLockIsTakenOverOnlyWhenNobodyHoldsIt()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, ageSeconds);
    QFETCH(bool, copyRunning);
    QFETCH(InstanceLock::Outcome, outcome);
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("left.txt"));
    const QString lockFile = datafile::lockFilePathFor(dataFile);
    QProcess holder;
    if (copyRunning) {
        startHolder(holder, dataFile);
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    }
    rewriteLock(lockFile, contents, ageSeconds);

    {
        InstanceLock lock(dataFile);
        QCOMPARE(lock.tryTake(), outcome);
        QVERIFY(QFileInfo::exists(lockFile));
        if (outcome == InstanceLock::Taken)
            QCOMPARE(lock.ownerProcess(), QCoreApplication::applicationPid());
    }
    if (copyRunning) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QCOMPARE(holder.exitCode(), 0);
    }
    QFile::remove(lockFile);
}

// The lock folder is kept across a reboot: the number in a lock a power cut left may be a
// running program's now, even one of the same name.
void InstanceLockTest::aLockFromBeforeThisBootIsTakenOver_data()
{
    QTest::addColumn<bool>("beforeBoot");
    QTest::addColumn<InstanceLock::Outcome>("outcome");
#ifndef Q_OS_WIN // a copy holds its lock file open there: one that no process holds is stale, whatever it names
    QTest::newRow("written since this boot") << false << InstanceLock::HeldByAnother;
#endif
    QTest::newRow("written before this boot") << true << InstanceLock::Taken;
}

void InstanceLockTest::aLockFromBeforeThisBootIsTakenOver()
{
    QFETCH(bool, beforeBoot);
    QFETCH(InstanceLock::Outcome, outcome);
    QProcess namesake; // a copy of this program, running, that holds no lock of the file
    startHolder(namesake, QDir(m_drive).filePath(QStringLiteral("namesake.txt")));
    QVERIFY(namesake.waitForStarted());
    QVERIFY(namesake.waitForReadyRead(20000));
    QCOMPARE(namesake.readLine().trimmed(), QByteArray("held"));
    const QString dataFile = QDir(m_drive).filePath(QStringLiteral("rebooted.txt"));
    const QString lockFile = datafile::lockFilePathFor(dataFile);
    const QByteArray contents = QByteArray::number(namesake.processId()) + '\n'
                                + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n@HOST@\n@MACHINE@\n";
    const qint64 sinceBoot = datafile::lastBoot().secsTo(QDateTime::currentDateTime());
    QVERIFY(sinceBoot > 0);
    rewriteLock(lockFile, contents, beforeBoot ? int(sinceBoot + 60) : 0);

    {
        InstanceLock lock(dataFile);
        QCOMPARE(lock.tryTake(), outcome);
    }
    namesake.closeWriteChannel();
    QVERIFY(namesake.waitForFinished(20000));
    QFile::remove(lockFile);
}

int main(int argc, char *argv[])
{
    // Started by the tests as the other copy: holds the lock on the given data file until stdin closes.
    if (qEnvironmentVariableIsSet(HoldLockVariable)) {
        QCoreApplication app(argc, argv);
        InstanceLock lock(qEnvironmentVariable(HoldLockVariable));
        if (lock.tryTake() != InstanceLock::Taken)
            return 2;
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {}
        return 0;
    }
    // Started by the tests as a second start: tries the lock once and ends with the outcome.
    if (qEnvironmentVariableIsSet(TryLockVariable)) {
        QCoreApplication app(argc, argv);
        InstanceLock lock(qEnvironmentVariable(TryLockVariable));
        return int(lock.tryTake());
    }
    QCoreApplication app(argc, argv);
    InstanceLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancelock.moc"
