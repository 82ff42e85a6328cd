// What a save puts on the disk does not rest on what a crash model leaves out. The preloaded
// shim logs each write-type call of a save (tests/faultshim/CrashLog.h); the log is read back
// and held to three rules that a real disk needs, whatever the model counts:
//  - a file that takes the data file's name is synced after it has a name of its own (an
//    unnamed file synced, then named by a link, leaves its link count off the disk on ext2);
//  - every folder the save makes is synced in the folder above it;
//  - a journal copy goes only once the data file it guards is synced, and its name too.
#include "datafile/disk/DataFileWriter.h"
#include "datafile/format/RecordsEncoder.h"
#include "datafile/disk/InPlaceWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FaultShim.h"
#include "Fixture.h"

namespace {

using faultshim::Faults;

enum class Scene {
    FirstSave,       // no file, no folder: the save makes nadarimu/A
    Replace,         // a file, replaced by a new one
    InPlace,         // a file with a second name, written in place after its journal
    RestartEqual,    // an in-place write stopped before its sync; the next start finds file and copy equal
    ReplaceAfterCut, // an in-place write cut the file off; the next save replaces it
};

QString inodeAt(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? QString::number(status.st_ino) : QString();
}

// The log's calls in order, each as its fields: the call, its arguments, ret, errno.
QList<QStringList> callsIn(const QString &log)
{
    QList<QStringList> calls;
    for (const QByteArray &line : readFile(log).split('\n')) {
        if (!line.isEmpty())
            calls.append(QString::fromUtf8(line).split(u'\t'));
    }
    return calls;
}

// Holds the log to the rules; returns the first call that breaks one, or empty.
class Rules {
public:
    // inode: the data file's before the log starts.
    Rules(const QString &dataFile, const QString &inode)
        : m_dataFile(dataFile)
    {
        m_nameOf[dataFile] = inode;
        m_named.insert(inode);
    }

    QString broken(const QList<QStringList> &calls)
    {
        for (const QStringList &call : calls) {
            if (call.value(call.size() - 2).toLongLong() < 0)
                continue; // a failed call changed nothing
            const QString why = step(call);
            if (!why.isEmpty())
                return why + QStringLiteral(": ") + call.join(u' ');
        }
        for (const QString &folder : std::as_const(m_unsyncedFolders))
            return QStringLiteral("folder made, never synced in its parent: ") + folder;
        return QString();
    }

private:
    QString step(const QStringList &call)
    {
        const QString &name = call[0];
        if (name == u"open") {
            const QString inode = call[4].section(u':', 0, 0);
            if ((call[2].toInt() & O_TMPFILE) == O_TMPFILE)
                return QString(); // no name yet
            m_nameOf[call[1]] = inode;
            m_named.insert(inode);
        } else if (name == u"write" || name == u"truncate") {
            m_synced.remove(call[1]);
        } else if (name == u"link") {
            const QString inode = call[1].startsWith(u"fd:") ? call[1].mid(3) : m_nameOf.value(call[1]);
            m_nameOf[call[2]] = inode;
            m_named.insert(inode);
            m_synced.remove(inode); // its link count is new
        } else if (name == u"fsync") {
            if (m_named.contains(call[1]))
                m_synced.insert(call[1]);
        } else if (name == u"mkdir") {
            m_unsyncedFolders.insert(QFileInfo(call[1]).absolutePath(), call[1]);
        } else if (name == u"fsyncdir") {
            m_unsyncedFolders.remove(QDir::cleanPath(call[1]));
            m_renamedInto.remove(QDir::cleanPath(call[1]));
        } else if (name == u"rename") {
            const QString inode = m_nameOf.value(call[1]);
            if (call[2] == m_dataFile && !m_synced.contains(inode))
                return QStringLiteral("renamed into the data file's place, not synced while it had a name");
            m_nameOf[call[2]] = inode;
            m_renamedInto.insert(QFileInfo(call[2]).absolutePath());
        } else if (name == u"unlink" && call[1].contains(QStringLiteral("（控え）")) && !call[1].endsWith(QStringLiteral(".part"))) {
            if (!m_synced.contains(m_nameOf.value(m_dataFile)))
                return QStringLiteral("journal removed before the data file was synced");
            if (m_renamedInto.contains(QFileInfo(m_dataFile).absolutePath()))
                return QStringLiteral("journal removed before the data file's new name was synced");
        }
        return QString();
    }

    QString m_dataFile;
    QHash<QString, QString> m_nameOf;          // path → inode
    QSet<QString> m_named;                     // inodes that have a name
    QSet<QString> m_synced;                    // inodes synced since their last change, while named
    QHash<QString, QString> m_unsyncedFolders; // parent → folder made in it
    QSet<QString> m_renamedInto;               // folders with a rename not yet synced
};

// Logs the calls of the scene's save into log; what is set up before is not logged.
class Logged {
public:
    Logged(const QString &root, const QString &log)
        : m_arm(root + QStringLiteral("/arm"))
    {
        qputenv("NADARIMU_CRASH_LOG", QFile::encodeName(log));
        qputenv("NADARIMU_CRASH_ARM", QFile::encodeName(m_arm));
        writeFile(m_arm, QByteArray());
    }
    ~Logged()
    {
        qunsetenv("NADARIMU_CRASH_LOG");
        qunsetenv("NADARIMU_CRASH_ARM");
    }

private:
    QString m_arm;
};

} // namespace

Q_DECLARE_METATYPE(Scene)

class SaveDurabilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void syncsDoNotRestOnTheModel_data();
    void syncsDoNotRestOnTheModel();
};

void SaveDurabilityTest::initTestCase()
{
    QString why;
    QVERIFY2(faultshim::attach(&why), qPrintable(why));
}

void SaveDurabilityTest::syncsDoNotRestOnTheModel_data()
{
    QTest::addColumn<Scene>("scene");
    // clang-format off
    QTest::newRow("first save: the folders made")            << Scene::FirstSave;
    QTest::newRow("a file replaced")                         << Scene::Replace;
    QTest::newRow("a hard-linked file written in place")     << Scene::InPlace;
    QTest::newRow("restart: file and journal equal")         << Scene::RestartEqual;
    QTest::newRow("a cut-off file replaced, its journal gone") << Scene::ReplaceAfterCut;
    // clang-format on
}

void SaveDurabilityTest::syncsDoNotRestOnTheModel()
{
    QFETCH(Scene, scene);
    QTemporaryDir dir;
    // Data, journal and notes all under the watched folder, each in its place.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/run")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/run")));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString folder = root + QStringLiteral("/data/nadarimu/A");
    const QString path = folder + QStringLiteral("/カロメス.txt");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/data")));
    const QString log = root + QStringLiteral("/calls.log");
    const records::RecordTable table = tableOf(40, QStringLiteral("新しい記録"));
    const QByteArray fresh = encodedRecords(table, 40);

    if (scene != Scene::FirstSave) {
        QVERIFY(QDir().mkpath(folder));
        writeFile(path, encodedRecords(tableOf(3, QStringLiteral("古い")), 3));
    }
    if (scene == Scene::InPlace || scene == Scene::RestartEqual || scene == Scene::ReplaceAfterCut)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder + QStringLiteral("/別名.txt")).constData()), 0);
    if (scene == Scene::RestartEqual || scene == Scene::ReplaceAfterCut) {
        // The in-place write's own sync of the file fails: the file holds the new bytes, in
        // memory only, and the journal stays, as after a kill at that sync.
        const Faults on(root, "fsync:2:EIO");
        const datafile::SaveResult cut = datafile::saveDataFile(path, table, 40);
        QVERIFY2(Faults::allFired(), "the in-place write's sync never failed");
        QVERIFY(!cut.ok);
        QVERIFY(!cut.wholeCopy.isEmpty());
        QCOMPARE(readFile(path), fresh);
    }
    if (scene == Scene::ReplaceAfterCut)
        QCOMPARE(::unlink(QFile::encodeName(folder + QStringLiteral("/別名.txt")).constData()), 0); // now a rename may replace it

    const QString inodeBefore = inodeAt(path);
    {
        const Faults watch(root, QByteArray());
        const Logged logged(root, log);
        if (scene == Scene::RestartEqual) {
            QCOMPARE(datafile::takeUnfinishedInPlaceCopy(path), QString());
        } else {
            const datafile::SaveResult saved = datafile::saveDataFile(path, table, 40);
            QVERIFY2(saved.ok, qPrintable(saved.errorString));
        }
    }
    QCOMPARE(readFile(path), fresh);
    QVERIFY2(QDir(root + QStringLiteral("/state/nadarimu")).entryList(QDir::Files).isEmpty(), "the journal stayed");
    const QList<QStringList> calls = callsIn(log);
    QVERIFY2(!calls.isEmpty(), "the shim logged no call");
    const QString broken = Rules(path, inodeBefore).broken(calls);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(SaveDurabilityTest)
#include "tst_savedurability.moc"
