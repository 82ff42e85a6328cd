// Where the data file is, and what 終了 asks when the file's permissions or its disk have
// changed since start-up rather than its records.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "datafile/disk/DataFileLocation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using window::Form1;

// What happens to the data file or its folder while the window is open.
using Deed = std::function<void(const QString &path)>;
// Lets QVariant carry a std::function, which addColumn<Deed> and QFETCH rely on. The macro
// specialises a Qt template, so it has to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(Deed)

namespace {

// A folder on the way whose name is no UTF-8: \xff\xfe\x80dir under the test's folder.
const QByteArray BadName("@/\xff\xfe\x80"
                         "dir");

// Every path under root with its size, as bytes: what a start wrote shows, whatever its name.
QByteArray treeOf(const QByteArray &root)
{
    QProcess find;
    find.start(QStringLiteral("find"), {QFile::decodeName(root), QStringLiteral("-printf"), QStringLiteral("%P %s\\n")});
    if (!find.waitForFinished(20000) || find.exitCode() != 0)
        return "find failed: " + find.readAllStandardError();
    return find.readAllStandardOutput();
}

// Sets or, for a null value, unsets an environment variable for as long as it lives.
// Removes the tree at path, named by its bytes: QTemporaryDir reads the names it removes as
// UTF-8, and misses a folder whose name is none.
struct RemovedAtEnd {
    QByteArray path;
    ~RemovedAtEnd()
    {
        static_cast<void>(::nftw(
            path.constData(), [](const char *name, const struct stat *, int, FTW *) { return ::remove(name); }, 16, FTW_DEPTH | FTW_PHYS));
    }
};

// Sets or, for a null value, unsets an environment variable for as long as it lives.
class Variable {
public:
    // The old value and whether there was one are read in the initialiser list, so both are taken
    // before the body changes the variable.
    Variable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_was(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        // Null and empty differ here: QByteArray() removes the variable, while QByteArray("")
        // leaves it set to nothing.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~Variable() { m_wasSet ? qputenv(m_name, m_was) : qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char *m_name;
    QByteArray m_was;
    // Tells a variable that was set but empty from one that was not set, so that the destructor
    // restores the right one of the two.
    bool m_wasSet;
};

// A failed QCOMPARE returns from this helper only. The failure is recorded, but the caller runs on
// until it asks QTest::currentTestFailed().
void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// One record as the file stores it. It serves both as the contents at start-up and as the file on
// the other disk, so in that row the bytes are equal and only the disk differs.
const QByteArray Theirs("\"Old\",2,\"\",12,1,0,0\r\n");

} // namespace

class DataPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placeFromTheEnvironment_data();
    void placeFromTheEnvironment();
    void noPlaceEndsWithoutWritingAnything_data();
    void noPlaceEndsWithoutWritingAnything();
    void exitAfterTheFileOrItsDiskChanged_data();
    void exitAfterTheFileOrItsDiskChanged();
};

void DataPlaceTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

void DataPlaceTest::placeFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // null: not set
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder"); // under the test's folder; empty: no place
    const QByteArray unset;
    // clang-format off
    QTest::newRow("an absolute data home")            << QByteArray("@/data")   << QByteArray("@/home") << QStringLiteral("data");
    QTest::newRow("an absolute data home, no HOME")   << QByteArray("@/data")   << unset                << QStringLiteral("data");
    QTest::newRow("no data home")                     << unset                  << QByteArray("@/home") << QStringLiteral("home/.local/share");
    QTest::newRow("an empty data home")               << QByteArray("")         << QByteArray("@/home") << QStringLiteral("home/.local/share");
    QTest::newRow("a relative data home")             << QByteArray("reldata")  << QByteArray("@/home") << QStringLiteral("home/.local/share");
    QTest::newRow("a data home of ./")                << QByteArray("./data")   << QByteArray("@/home") << QStringLiteral("home/.local/share");
    QTest::newRow("neither")                          << unset                  << unset                << QString();
    QTest::newRow("an empty HOME")                    << unset                  << QByteArray("")       << QString();
    QTest::newRow("a relative data home, no HOME")    << QByteArray("reldata")  << unset                << QString();
    QTest::newRow("a relative HOME")                  << unset                  << QByteArray("home")   << QString();
    // Names in the environment are bytes: a folder on the way that is no UTF-8 is refused,
    // never read as another folder with U+FFFD in it.
    QTest::newRow("a Japanese HOME")                  << unset                  << QByteArray("@/ホーム") << QStringLiteral("ホーム/.local/share");
    QTest::newRow("a bad byte in HOME")               << unset                  << BadName         << QString();
    QTest::newRow("a bad byte in HOME's end")         << unset                  << QByteArray("@/home\xff") << QString();
    QTest::newRow("a bad byte in the data home")      << BadName + "/data"      << QByteArray("@/home") << QString();
    QTest::newRow("a bad data home, no HOME")         << BadName + "/data"      << unset                << QString();
    QTest::newRow("a good data home, a bad HOME")     << QByteArray("@/data")   << BadName              << QStringLiteral("data");
    // clang-format on
}

void DataPlaceTest::placeFromTheEnvironment()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path())); // where a relative folder would land
    const QByteArray root = QFile::encodeName(dir.path());
    // The @ stands for the test's folder, so "@/data" becomes that folder's path followed by
    // /data. A null value skips the replacement and stays null. Both variables are declared after
    // dir and so are restored before the folder is deleted.
    const Variable xdg("XDG_DATA_HOME", dataHome.isNull() ? dataHome : QByteArray(dataHome).replace('@', root));
    const Variable homeVariable("HOME", home.isNull() ? home : QByteArray(home).replace('@', root));
    const datafile::LocationResult place = datafile::locateDataFile();
    // Steps out of the temporary folder before it is deleted on return, so that the process is not
    // left in a directory that is gone.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    // For rows without a place the path must be empty too, and the message must name HOME, the
    // variable the user can set.
    if (folder.isEmpty()) {
        QVERIFY2(!place.ok, qPrintable(place.path));
        QVERIFY(place.path.isEmpty());
        QVERIFY2(place.errorString.contains(QStringLiteral("HOME")), qPrintable(place.errorString));
        return;
    }
    QVERIFY2(place.ok, qPrintable(place.errorString));
    QCOMPARE(place.path, dir.filePath(folder + QStringLiteral("/nadarimu/A/カロメス.txt")));
}

void DataPlaceTest::noPlaceEndsWithoutWritingAnything_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // null: not set; @ is the test's folder
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("told");
    // clang-format off
    QTest::newRow("no HOME, a relative data home") << QByteArray("reldata")  << QByteArray()         << QStringLiteral("HOME");
    QTest::newRow("a bad byte in HOME")            << QByteArray()           << BadName              << QStringLiteral("HOME のフォルダ名（%1/\\xFF\\xFE\\x80dir）");
    QTest::newRow("a bad byte in the data home")   << BadName + "/data"      << QByteArray("@/home") << QStringLiteral("XDG_DATA_HOME のフォルダ名（%1/\\xFF\\xFE\\x80dir/data）");
    // clang-format on
}

// The user's records are in the real folder (for a bad byte: made by the test, with the
// record in it): nothing is written, neither there nor anywhere else.
void DataPlaceTest::noPlaceEndsWithoutWritingAnything()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, told);
    DataHome runtime; // only for the lock, were one taken
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path())); // where a relative folder would land
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray bad = root
                           + "/\xff\xfe\x80"
                             "dir";
    QCOMPARE(::mkdir(bad.constData(), 0700), 0);
    const RemovedAtEnd removed{bad};
    for (const char *folder : {"/data", "/.local", "/.local/share", "/.local/share/nadarimu", "/.local/share/nadarimu/A"})
        QCOMPARE(::mkdir((bad + folder).constData(), 0700), 0);
    const QByteArray record = "\"Kept\",2,\"\",12,1,0,0\r\n";
    const QByteArray realFile = bad + "/.local/share/nadarimu/A/" + QFile::encodeName(QStringLiteral("カロメス.txt"));
    FILE *written = std::fopen(realFile.constData(), "wb");
    QVERIFY(written && std::fwrite(record.constData(), 1, size_t(record.size()), written) == size_t(record.size()));
    std::fclose(written);
    const QByteArray before = treeOf(root);
    const QString underRoot = QStringLiteral("/.local/share/nadarimu");
    const bool wasThere = QFileInfo::exists(underRoot);

    const Variable xdg("XDG_DATA_HOME", dataHome.isNull() ? dataHome : QByteArray(dataHome).replace('@', root));
    const Variable homeVariable("HOME", home.isNull() ? home : QByteArray(home).replace('@', root));
    {
        Form1 form;
        MessageWatcher watcher(runtime);
        QVERIFY(!form.Form1_Load());
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].icon, QMessageBox::Critical);
        QVERIFY2(watcher.seen[0].text.contains(QStringLiteral("データファイルを置く場所が決まりません")), qPrintable(watcher.seen[0].text));
        const QString expected = told.contains(QStringLiteral("%1")) ? told.arg(dir.path()) : told;
        QVERIFY2(watcher.seen[0].text.contains(expected), qPrintable(watcher.seen[0].text + QStringLiteral("\n≠ ") + expected));
    }
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(treeOf(root), before);
    if (!wasThere)
        QVERIFY(!QFileInfo::exists(underRoot));
}

void DataPlaceTest::exitAfterTheFileOrItsDiskChanged_data()
{
    QTest::addColumn<Deed>("deed");
    QTest::addColumn<QStringList>("said"); // empty: no question, saved at once
    QTest::addColumn<bool>("needsMount");
    const auto folderOf = [](const QString &p) { return QFileInfo(p).absolutePath(); };
    const auto mountOver = [folderOf](const QString &p) {
        QVERIFY(::mount("tmpfs", QFile::encodeName(folderOf(p)).constData(), "tmpfs", 0, "size=1m") == 0);
    };
    // clang-format off
    QTest::newRow("mode changed, still writable") << Deed([](const QString &p) { setMode(p, 0644); }) << QStringList() << false;
    // No question whose はい the save would refuse: it is told why, and what to do.
    QTest::newRow("made read-only")
        << Deed([](const QString &p) { setMode(p, 0444); })
        << QStringList{QStringLiteral("保存できませんでした"), QStringLiteral("書き込み禁止になっています"), QStringLiteral("読み取り専用の属性やアクセス権）を外してから")} << false;
    QTest::newRow("another disk mounted over the folder, empty")
        << Deed(mountOver)
        << QStringList{QStringLiteral("起動したときとは別のディスク"), QStringLiteral("データファイルがありません"), QStringLiteral("次のフォルダにファイルを新しく作ります")} << true;
    QTest::newRow("another disk with a data file")
        << Deed([mountOver](const QString &p) { mountOver(p); writeFile(p, Theirs); })
        << QStringList{QStringLiteral("起動したときとは別のディスク"), QStringLiteral("別のデータファイル"), QStringLiteral("次のフォルダにあるファイルの中身は失われ")} << true;
    // clang-format on
}

void DataPlaceTest::exitAfterTheFileOrItsDiskChanged()
{
    QFETCH(Deed, deed);
    QFETCH(QStringList, said);
    QFETCH(bool, needsMount);
    if (needsMount && ::geteuid() != 0)
        QSKIP("mounting a disk (a tmpfs) needs root");
    DataHome home;
    home.writeDataFile(Theirs);
    // A fixed starting mode, whatever the umask is, so that 0644 and 0444 are both real changes.
    setMode(home.dataFile(), 0600);
    const QString folder = QFileInfo(home.dataFile()).absolutePath();
    Form1 form;
    QVERIFY(loadAndShow(form));
    form.txtName->setText(QStringLiteral("Mine"));
    // Changes the loaded record instead of adding one: the file saved in the first row holds a
    // single record, with Mine in place of Old.
    form.amdAdd->click();
    deed(home.dataFile());
    // Read after the deed, so it shows what the path leads to now, on the newly mounted disk where
    // there is one.
    const QByteArray before = home.dataFileBytes();

    MessageWatcher watcher(home);
    watcher.answerToQuestions = QMessageBox::No;
    form.cmdExit->click();
    const QList<SeenMessage> seen = watcher.seen;
    const QByteArray after = home.dataFileBytes();
    // Takes off every mount on the folder and stops when the call fails because none is left. It
    // comes after the bytes are read, as unmounting brings the hidden file back, and before the
    // checks, as a failing one returns and would leave the disk mounted.
    while (::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0) {}
    if (QTest::currentTestFailed())
        return;
    if (said.isEmpty()) {
        QCOMPARE(seen.size(), 1); // the saving notice, no question
        QCOMPARE(after, QByteArray("\"Mine\",2,\"\",12,1,0,0\r\n"));
        QVERIFY(!form.isVisible());
        return;
    }
    // The question is the second message, hence seen[1] below.
    QCOMPARE(seen.size(), 2);
    for (const QString &words : said)
        QVERIFY2(seen[1].text.contains(words), qPrintable(seen[1].text));
    // A change of mode or disk must not be put down to another program rewriting the file.
    QVERIFY2(!seen[1].text.contains(QStringLiteral("ほかのプログラムで書き換えられた")), qPrintable(seen[1].text));
    if (needsMount)
        QVERIFY2(seen[1].text.contains(QDir::toNativeSeparators(folder) + u'\n'), qPrintable(seen[1].text));
    QCOMPARE(after, before); // いいえ wrote nothing
    // Answering いいえ also calls off the exit, so the unsaved record is still in the window.
    QVERIFY(form.isVisible());
}

// Creates the QApplication that the form's widgets need before running the slots.
QTEST_MAIN(DataPlaceTest)
#include "tst_dataplace.moc"
