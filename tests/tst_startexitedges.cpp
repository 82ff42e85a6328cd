// Start-up and exit at the edges: a data file that cannot be looked at, failed saves that
// must say what they left, and files of more records than the window holds.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using window::Form1;
using OnDisk = datafile::SaveResult::OnDisk;

Q_DECLARE_METATYPE(OnDisk)

class StartExitEdgesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileThatCannotBeLookedAtEndsUntouched();
    void saveFailureSaysWhatIsOnTheDisk_data();
    void saveFailureSaysWhatIsOnTheDisk();
    void failedSaveWithNoFileBeforeSaysSo();
};

void StartExitEdgesTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

void StartExitEdgesTest::fileThatCannotBeLookedAtEndsUntouched()
{
    DataHome home;
    // Links in a loop: the existence test itself fails, as on a folder the user may not enter.
    const QString other = QFileInfo(home.dataFile()).absolutePath() + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(QFileInfo(home.dataFile()).absolutePath()));
    QVERIFY(QFile::link(other, home.dataFile()));
    QVERIFY(QFile::link(home.dataFile(), other));
    Form1 form;
    MessageWatcher watcher(home);
    QVERIFY(!form.Form1_Load());
    QCOMPARE(watcher.seen.size(), 1);
    const SeenMessage &message = watcher.seen.first();
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY2(message.text.contains(QStringLiteral("データファイルを読み込めません")), qPrintable(message.text));
    QVERIFY(message.text.contains(QStringLiteral("ファイルがあるかどうかを確かめられません")));
    QVERIFY(message.text.contains(QStringLiteral("A:\\カロメス.txt")));
    QVERIFY(message.text.contains(QStringLiteral("手を触れずに終了します")));
    QVERIFY(QFileInfo(home.dataFile()).isSymLink());
    QCOMPARE(QFile::symLinkTarget(home.dataFile()), other);
}

void StartExitEdgesTest::saveFailureSaysWhatIsOnTheDisk_data()
{
    QTest::addColumn<OnDisk>("onDisk");
    QTest::addColumn<QString>("said");
    QTest::newRow("old file whole") << OnDisk::OldFileWhole << QStringLiteral("前のファイルはそのまま残っています。");
    QTest::newRow("no file before") << OnDisk::NoFileBefore << QStringLiteral("ファイルはまだ作られていません。");
    QTest::newRow("written in place") << OnDisk::FileMayBeIncomplete
                                      << QStringLiteral("ファイルは不完全になっているかもしれません。");
    QTest::newRow("not confirmed") << OnDisk::NewFileNotConfirmed
                                   << QStringLiteral("ディスクに書き込まれたかどうかはわかりません。");
}

void StartExitEdgesTest::saveFailureSaysWhatIsOnTheDisk()
{
    QFETCH(OnDisk, onDisk);
    QFETCH(QString, said);
    const QString text = window::saveFailedMessage(QStringLiteral("A:\\カロメス.txt"), QStringLiteral("/d/カロメス.txt"),
                                                   QStringLiteral("理由の文"), onDisk);
    QVERIFY2(text.contains(said), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("前のファイル")), onDisk == OnDisk::OldFileWhole);
    QVERIFY(text.contains(QStringLiteral("理由: 理由の文")));
    QVERIFY(text.contains(QStringLiteral("もう一度［終了］を押してください")));
}

void StartExitEdgesTest::failedSaveWithNoFileBeforeSaysSo()
{
    DataHome home;
    // The drive folder is a link to a mount point that is not there.
    const QString drive = QFileInfo(home.dataFile()).absolutePath();
    QVERIFY(QDir().mkpath(QFileInfo(drive).absolutePath()));
    QVERIFY(QFile::link(drive + QStringLiteral("-not-mounted"), drive));
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    form.txtName->setText(QStringLiteral("大事な人"));
    form.amdAdd->click();
    MessageWatcher watcher(home);
    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 2);
    const QString &text = watcher.seen[1].text;
    QVERIFY2(text.contains(QStringLiteral("ファイルはまだ作られていません。")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("前のファイル")));
    QVERIFY(form.isVisible());
    QCOMPARE(form.RecCount, qint16(1));
}

QTEST_MAIN(StartExitEdgesTest)
#include "tst_startexitedges.moc"
