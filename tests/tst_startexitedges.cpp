// Start-up and exit at the edges: a data file that cannot be looked at, failed saves that
// must say what they left, and files of more records than the window holds.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using window::Form1;
using OnDisk = datafile::SaveResult::OnDisk;

// Lets a QVariant hold the enum, which addColumn<OnDisk>() and QFETCH need to carry it from the
// data rows to the test. It has to stand outside any namespace.
Q_DECLARE_METATYPE(OnDisk)

class StartExitEdgesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileThatCannotBeLookedAtEndsUntouched();
    void fileBeyondTheLimitsEndsUntouched_data();
    void fileBeyondTheLimitsEndsUntouched();
    void saveFailureSaysWhatIsOnTheDisk_data();
    void saveFailureSaysWhatIsOnTheDisk();
    void recordsBeyondTheWindowAreKept();
    void emptyLinesAfterRecord100AreNoRecords();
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
    // The folder must exist first, or neither link could be made. The two links then point at each
    // other, so following either never reaches a file.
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
    // Reads where the link itself points without following it, so it works in a loop and shows
    // that the link was left as it was made.
    QCOMPARE(QFile::symLinkTarget(home.dataFile()), other);
}

// A file no card file is: told at once, and neither shown nor written.
void StartExitEdgesTest::fileBeyondTheLimitsEndsUntouched_data()
{
    QTest::addColumn<QByteArray>("file");
    // Part of the message, with the numbers the user reads. 64 * 1024 * 1024 + 1 is 67,108,865,
    // written with commas.
    QTest::addColumn<QString>("said");
    // The six fields after the name, all in order, so that the length of the name is the one thing
    // wrong with the line.
    const QByteArray rest = ",2,\"\",12,1,0,0\r\n";
    // clang-format off
    QTest::newRow("one byte beyond 64 MB") << QByteArray(64 * 1024 * 1024 + 1, '\0') << QStringLiteral("67,108,865 バイトあります");
    QTest::newRow("a name one character too long") << "\"" + QByteArray(records::MaxFieldLength + 1, 'x') + "\"" + rest
                                                << QStringLiteral("1 件目の記録の 1 番目の欄（1 行目）が長すぎます");
    // 60 MB is below the limit of 64 MB, so the file passes the check of its size and is refused
    // for its first field, with the same words as a name one character too long.
    QTest::newRow("a name of 60 MB") << "\"" + QByteArray(60 * 1024 * 1024, 'x') + "\"" + rest
                                     << QStringLiteral("1 件目の記録の 1 番目の欄（1 行目）が長すぎます");
    // clang-format on
}

void StartExitEdgesTest::fileBeyondTheLimitsEndsUntouched()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, said);
    DataHome home;
    home.writeDataFile(file);
    Form1 form;
    MessageWatcher watcher(home);
    // Guards the time as well as the result: even the largest of these files must be refused
    // within 3 seconds, the message included.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!form.Form1_Load());
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(watcher.seen.size(), 1);
    const SeenMessage &message = watcher.seen.first();
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY2(message.text.contains(QStringLiteral("データファイルを読み込めません")), qPrintable(message.text));
    QVERIFY2(message.text.contains(said), qPrintable(message.text));
    QVERIFY(message.text.contains(QStringLiteral("手を触れずに終了します")));
    QVERIFY(!form.isVisible());
    // QVERIFY instead of QCOMPARE, so a failure does not try to print contents of up to 64 MB.
    QVERIFY(home.dataFileBytes() == file);
}

void StartExitEdgesTest::saveFailureSaysWhatIsOnTheDisk_data()
{
    // clang-format off
    QTest::addColumn<OnDisk>("onDisk");
    // Each outcome has its own sentence, since the user must know whether the old file, no file, a
    // partial one or an unconfirmed new one is there.
    QTest::addColumn<QString>("said");
    QTest::newRow("old file whole") << OnDisk::OldFileWhole << QStringLiteral("前のファイルはそのまま残っています。");
    QTest::newRow("no file before") << OnDisk::NoFileBefore << QStringLiteral("ファイルはまだ作られていません。");
    QTest::newRow("written in place") << OnDisk::FileMayBeIncomplete
                                      << QStringLiteral("ファイルは不完全になっているかもしれません。");
    QTest::newRow("not confirmed") << OnDisk::NewFileNotConfirmed
                                   << QStringLiteral("ディスクに書き込まれたかどうかはわかりません。");
    // clang-format on
}

void StartExitEdgesTest::saveFailureSaysWhatIsOnTheDisk()
{
    QFETCH(OnDisk, onDisk);
    QFETCH(QString, said);
    // Tests the text alone, without a form or a failing disk. Both the path shown to the user and
    // the real one are passed, then the reason and the outcome.
    const QString text = window::saveFailedMessage(QStringLiteral("A:\\カロメス.txt"), QStringLiteral("/d/カロメス.txt"),
                                                   QStringLiteral("理由の文"), onDisk);
    QVERIFY2(text.contains(said), qPrintable(text));
    // Compares two truth values, so it checks both ways: the old file is mentioned where it is
    // whole, and must not be mentioned in the other three rows.
    QCOMPARE(text.contains(QStringLiteral("前のファイル")), onDisk == OnDisk::OldFileWhole);
    QVERIFY(text.contains(QStringLiteral("理由: 理由の文")));
    QVERIFY(text.contains(QStringLiteral("もう一度［終了］を押してください")));
}

void StartExitEdgesTest::recordsBeyondTheWindowAreKept()
{
    DataHome home;
    const QByteArray file = recordLines(105);
    // The bytes of records 101 to 105. The cut is right because recordLines(105) begins with the
    // same bytes as recordLines(100).
    const QByteArray lastFive = file.mid(recordLines(100).size());
    home.writeDataFile(file);
    Form1 form;
    MessageWatcher watcher(home);
    QVERIFY(form.Form1_Load());
    form.show();
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/100"));
    // The notice comes once the window is up, not before.
    QTRY_COMPARE(watcher.seen.size(), 1);
    const SeenMessage &notice = watcher.seen.first();
    QCOMPARE(notice.icon, QMessageBox::Information);
    QCOMPARE(notice.title, QStringLiteral("ナダリム"));
    QVERIFY2(notice.text.contains(QStringLiteral("100 件より 5 件多い記録")), qPrintable(notice.text));
    QVERIFY(notice.text.contains(QStringLiteral("そのまま残ります")));

    form.txtName->setText(QStringLiteral("直した"));
    form.amdAdd->click();
    form.cmdExit->click();
    // The start-up notice and the saving notice. Keeping the extra records brings no further
    // question at the exit.
    QCOMPARE(watcher.seen.size(), 2);
    const QList<QByteArray> lines = home.dataFileBytes().split('\n');
    // Splitting at each of the 105 line ends leaves an empty piece after the last one, hence 106.
    QCOMPARE(lines.size(), 106); // 105 lines and nothing after the last line end
    // Only the name differs from the first line as loaded; the other six fields are kept. The \r
    // remains because the split was made at \n.
    QCOMPARE(lines[0], QByteArray("\"\x92\xBC\x82\xB5\x82\xBD\",1,\"1\",5,0,1,2\r"));
    // Taking recordLines(1) off the front of recordLines(100) leaves records 2 to 100. They and
    // the five beyond the window must follow unchanged and in order.
    QVERIFY(home.dataFileBytes().endsWith(recordLines(100).mid(recordLines(1).size()) + lastFive));
}

void StartExitEdgesTest::emptyLinesAfterRecord100AreNoRecords()
{
    DataHome home;
    // 103 line ends but 100 records: counting line ends would announce three records too many.
    home.writeDataFile(recordLines(100) + "\r\n\r\n\r\n");
    Form1 form;
    MessageWatcher watcher(home);
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form)); // a notice would have come by now
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/100"));
    form.cmdExit->click();
    // The saving notice alone. The empty lines are not reported at the exit either, and they are
    // still in the file afterwards.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(home.dataFileBytes(), recordLines(100) + "\r\n\r\n\r\n"); // untouched: left as it was
}

QTEST_MAIN(StartExitEdgesTest)
#include "tst_startexitedges.moc"
