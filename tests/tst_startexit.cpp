// Start-up from each kind of data file, and the exit with its message and its failures.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "datafile/disk/FileStamp.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "Fixture.h"

using window::Form1;

namespace {
// Compared as a whole, so a change of one character in the notice fails the tests that use it. It
// names the file by the path the user is shown, A:\, though the bytes checked are those DataHome
// keeps on the disk.
const QString SavingNotice = QStringLiteral("[ A:\\カロメス.txt ] で保存します。");

// What a start-up row finds in the data file's place besides bytes.
const QByteArray NoFile("<missing>"); // as DataHome::dataFileBytes() reports it
// A marker compared by value, not file content. A test that meets it makes a folder at the data
// file's path instead of writing bytes there, so it must be sorted out before writeDataFile() is
// reached.
const QByteArray ADirectory("<directory>");

} // namespace

// Each test makes its own DataHome before its Form1, so the form is destroyed first and the data
// file's place outlives it. Form1_Load() is called by hand and its result checked, since false
// means the program must end. A MessageWatcher records the messages and what the file held while
// each was open.
class StartExitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAsDrawn();
    void startUp_data();
    void startUp();
    void startUpNoticesOpenOverTheWindow_data();
    void startUpNoticesOpenOverTheWindow();
    void exitTellsThenWrites();
    void exitWithNoRecordsLeavesAnEmptyFile();
    void unreadableFileEndsWithoutTouchingIt();
    void closingTheWindowWritesNothing();
    void secondCopyEndsWithoutTouchingTheFile();
    void exitAsksBeforeOverwritingAChangedFile_data();
    void exitAsksBeforeOverwritingAChangedFile();
};

void StartExitTest::initTestCase()
{
    // Runs once before the other slots. The icon sizes, fonts and captions checked below depend on
    // this set-up, so it cannot move into a single test.
    app::setUpApplication(*qApp);
}

void StartExitTest::windowAsDrawn()
{
    // With nothing written into this home the form loads as on a first start. The window is never
    // shown here: geometry, texts and counts can be read from the hidden controls.
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    QCOMPARE(form.windowTitle(), QStringLiteral("ナダリム"));
    QCOMPARE(form.size(), QSize(383, 208));
    // The icon belongs to the application, not to the form. Both sizes must be there as such,
    // because a scaled one would not be listed in availableSizes().
    QVERIFY(!qApp->windowIcon().availableSizes().isEmpty());
    QVERIFY(qApp->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(qApp->windowIcon().availableSizes().contains(QSize(32, 32)));
    // clang-format off
    const struct { QWidget *w; QRect place; } places[] = {
        {form.txtName, {88, 8, 185, 18}}, {form.cboReki, {88, 40, 65, 20}}, {form.txtBirthday, {160, 40, 113, 18}},
        {form.lstKen, {16, 88, 137, 112}}, {form.Frame1, {160, 80, 113, 65}}, {form.optMale, {8, 16, 65, 17}},
        {form.optFemale, {8, 40, 65, 17}}, {form.chkPC, {168, 160, 113, 17}}, {form.chkPhone, {168, 184, 113, 17}},
        {form.amdAdd, {304, 8, 73, 25}}, {form.cmdExit, {304, 40, 73, 25}}, {form.cmdRew, {304, 184, 33, 17}},
        {form.cmdFF, {344, 184, 33, 17}},
    };
    // clang-format on
    for (const auto &p : places)
        QCOMPARE(p.w->geometry(), p.place);
    // geometry() is relative to the parent, so the places of the two option buttons above hold
    // only inside Frame1. With the frame at 160,80, optMale at 8,16 stands at 168,96 in the
    // window.
    QCOMPARE(form.optMale->parentWidget(), form.Frame1);
    QCOMPARE(form.Frame1->title(), QStringLiteral("性別"));
    QCOMPARE(form.amdAdd->text(), QStringLiteral("登録(&U)"));
    QCOMPARE(form.cmdExit->text(), QStringLiteral("終了(&X)"));
    QCOMPARE(form.cboReki->count(), 4);
    QCOMPARE(form.lstKen->count(), 47);
    // The boxes take no more characters than a field of a record may have, so a name typed here
    // cannot exceed the length at which a data file is refused on loading.
    QCOMPARE(form.txtName->maxLength(), records::MaxFieldLength);
    QCOMPARE(form.txtBirthday->maxLength(), records::MaxFieldLength);

    // Every caption fits its control in the window's font.
    const QFontMetrics metrics(form.font());
    // The & marks the access key and is not drawn as a character, so it is taken out before the
    // width is measured. Otherwise a caption that fits could fail.
    for (QLabel *label : {form.Label1, form.Label2, form.Label3, form.lblRec}) {
        QString text = label->text();
        text.remove(u'&');
        QVERIFY2(metrics.horizontalAdvance(text) <= label->width(), qPrintable(label->objectName()));
    }
    // The loop above measured lblRec with the text it has now, a one-digit record number. This
    // measures it with a three-digit number, which the label must hold as well.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("100/新規")) <= form.lblRec->width());
}

// Start-up from each kind of data file; none of them is written to.
void StartExitTest::startUp_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");     // NoFile, ADirectory or the file's bytes
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("curRec");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QStringList>("shown");   // shownControls(), the name first
    QTest::addColumn<QString>("record100");   // the last record's name
    QTest::addColumn<QString>("focus");
    const QString e;
    const QString txtName = QStringLiteral("txtName");
    // What an unused record shows, in the order of shownControls(). In a saved line the same
    // choices are the numbers 2, 12 and 1, as the exit tests below expect: 昭和 is 2, 東京都 is 12 and
    // 男性 is 1, all counted from 0.
    const QStringList defaults = {e, QStringLiteral("昭和"), e, QStringLiteral("東京都"), QStringLiteral("男性"),
                                  QStringLiteral("0"), QStringLiteral("0")};

    QTest::newRow("no data file") << NoFile << QStringLiteral("1/新規") << 1 << 0 << defaults << e << txtName;
    QTest::newRow("a directory in its place") << ADirectory << QStringLiteral("1/新規") << 1 << 0 << defaults << e << txtName;
    // An empty file is not the same as no file. It gives 1/0 instead of 1/新規, and the record shows
    // the choices numbered 0 (明治, 北海道, 女性) instead of the defaults.
    QTest::newRow("0 bytes: the never filled record") << QByteArray() << QStringLiteral("1/0") << 1 << 0
        << QStringList{e, QStringLiteral("明治"), e, QStringLiteral("北海道"), QStringLiteral("女性"), QStringLiteral("0"), QStringLiteral("0")}
        << e << txtName;
    QTest::newRow("three records") << fixture("three-records.txt") << QStringLiteral("1/3") << 1 << 3
        << QStringList{QStringLiteral("山田 太郎"), QStringLiteral("昭和"), QStringLiteral("40年5月6日"), QStringLiteral("東京都"),
                       QStringLiteral("男性"), QStringLiteral("1"), QStringLiteral("0")}
        << e << txtName;
    // Records 101 to 120 are not loaded: RecCount stops at 100 and the last slot holds No.100. The
    // first line's numbers 1, 5 and 0 show as 大正, 山形県 and 女性.
    QTest::newRow("120 records: the first hundred") << recordLines(120) << QStringLiteral("1/100") << 1 << 100
        << QStringList{QStringLiteral("No.1"), QStringLiteral("大正"), QStringLiteral("1"), QStringLiteral("山形県"),
                       QStringLiteral("女性"), QStringLiteral("1"), QStringLiteral("2")}
        << QStringLiteral("No.100") << txtName;
    // clang-format on
}

void StartExitTest::startUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, label);
    QFETCH(int, curRec);
    QFETCH(int, recCount);
    QFETCH(QStringList, shown);
    QFETCH(QString, record100);
    QFETCH(QString, focus);

    // The three cases must be kept apart: a folder is made, bytes are written, and for NoFile
    // nothing is done. An empty QByteArray is not NoFile, so the row of 0 bytes does write a file.
    DataHome home;
    if (file == ADirectory)
        QVERIFY(QDir().mkpath(home.dataFile()));
    else if (file != NoFile)
        home.writeDataFile(file);
    Form1 form;
    MessageWatcher watcher(home); // more than 100 records bring a notice, a folder in the place too
    QVERIFY(form.Form1_Load());
    form.show();
    // The || is taken before the ?:, so either condition asks for one message. 120 line ends are
    // more than 100 and give 1; three records give 0. The wait is needed because the notice opens
    // after show(), not inside Form1_Load().
    QTRY_COMPARE(watcher.seen.size(), file.count('\n') > records::MaxRecords || file == ADirectory ? 1 : 0);
    if (file == ADirectory) // told now, not first at 終了
        QVERIFY2(watcher.seen.first().text.contains(QStringLiteral("同じ名前のフォルダがあります")), qPrintable(watcher.seen.first().text));
    // While a message is open it holds the focus, and without an active window focusWidget() can
    // be null. Both waits must come before the focus is read below.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.lblRec->text(), label);
    // CurRec counts from 1, so it is 1 even where RecCount is 0.
    QCOMPARE(form.CurRec, qint16(curRec));
    QCOMPARE(form.RecCount, qint16(recCount));
    QCOMPARE(shownControls(form), shown);
    QCOMPARE(form.Records.field(records::MaxRecords, records::Name), record100);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // For NoFile, dataFileBytes() gives the same marker back, so the one comparison also proves
    // that start-up did not create a file.
    if (file == ADirectory)
        QVERIFY(QFileInfo(home.dataFile()).isDir());
    else
        QCOMPARE(home.dataFileBytes(), file);
}

void StartExitTest::startUpNoticesOpenOverTheWindow_data()
{
    QTest::addColumn<QByteArray>("file"); // ADirectory or the file's bytes
    // 101 is the smallest count that brings the notice, one more than the window holds.
    QTest::newRow("more than 100 records") << recordLines(101);
    QTest::newRow("a directory in its place") << ADirectory;
    // One field short of the seven a record has, so the line is incomplete, yet Form1_Load() still
    // succeeds and the user is told by a notice.
    QTest::newRow("a line of six fields") << QByteArray("\"a\",2,\"\",12,1,0\r\n");
}

// The window manager may place the window some time after it is shown: a notice of start-up
// waits for the window to be on the screen, and opens over it.
void StartExitTest::startUpNoticesOpenOverTheWindow()
{
    QFETCH(QByteArray, file);
    DataHome home;
    if (file == ADirectory)
        QVERIFY(QDir().mkpath(home.dataFile()));
    else
        home.writeDataFile(file);
    Form1 form;
    MessageWatcher watcher(home);
    QVERIFY(form.Form1_Load());
    // Lets events run while the window is still hidden, so that a notice which does not wait for
    // the window gets its chance to open too early and be caught by the check of its place.
    QTest::qWait(50); // not yet on the screen
    form.move(300, 200);
    form.show();
    QTRY_COMPARE(watcher.seen.size(), 1);
    // The middle of the notice must lie within the window's frame, title bar included. The window
    // was moved to 300,200 first, so a notice placed without regard to it is likely to miss.
    QVERIFY2(form.frameGeometry().contains(watcher.seen.first().place.center()),
             qPrintable(QStringLiteral("the notice at %1,%2").arg(watcher.seen.first().place.x()).arg(watcher.seen.first().place.y())));
}

void StartExitTest::exitTellsThenWrites()
{
    DataHome home;
    const QByteArray old = fixture("three-records.txt");
    home.writeDataFile(old);
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    // Three steps from record 1 pass records 2 and 3 and reach 4, the first free one, which the
    // label marks as 新規.
    form.cmdFF->click();
    form.cmdFF->click();
    form.cmdFF->click();
    QCOMPARE(form.lblRec->text(), QStringLiteral("4/新規"));
    form.txtName->setText(QStringLiteral("〜波"));
    {
        // This watcher lives only for the click, so the notice about 〜 is not counted among the
        // messages of the exit, where exactly one is expected.
        MessageWatcher lookAlike(home); // 〜 reads back as ～
        form.amdAdd->click();
    }
    form.cmdFF->click();
    // Typed into record 5 but not registered with amdAdd. The file expected at the end has four
    // lines, so 終了 must not take up what merely stands in the box.
    form.txtName->setText(QStringLiteral("登録しない"));

    MessageWatcher watcher(home);
    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 1);
    const SeenMessage &notice = watcher.seen.first();
    QCOMPARE(notice.text, SavingNotice);
    QCOMPARE(notice.title, QStringLiteral("ナダリム"));
    QCOMPARE(notice.icon, QMessageBox::NoIcon);
    QCOMPARE(notice.buttons, QStringList{QStringLiteral("OK")});
    // The file still had its old bytes while the notice was open, which proves the order: first
    // the notice, then the write.
    QCOMPARE(notice.fileWhileShown, old);
    QVERIFY(!form.isVisible());
    // The three old lines stay byte for byte and one is added: the name 〜波 in four bytes, two for
    // each character, then the defaults of a new record.
    QCOMPARE(home.dataFileBytes(), old + QByteArray("\"\x81\x60\x94\x67\",2,\"\",12,1,0,0\r\n"));
}

void StartExitTest::exitWithNoRecordsLeavesAnEmptyFile()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.txtName->setText(QStringLiteral("未登録"));
    MessageWatcher watcher(home);
    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 1);
    // The file does not exist until the notice has been answered; the exit then creates it with 0
    // bytes. The next start would therefore show 1/0 and not 1/新規.
    QCOMPARE(watcher.seen.first().fileWhileShown, QByteArray("<missing>"));
    QCOMPARE(home.dataFileBytes(), QByteArray());
    QCOMPARE(QFileInfo(home.dataFile()).size(), qint64(0));
}

void StartExitTest::unreadableFileEndsWithoutTouchingIt()
{
    DataHome home;
    // Reading /proc/self/mem from its start fails with an I/O error, even for root.
    QDir().mkpath(QFileInfo(home.dataFile()).absolutePath());
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), home.dataFile()));
    Form1 form;
    MessageWatcher watcher(home);
    QVERIFY(!form.Form1_Load());
    // The message was shown and answered before Form1_Load() returned, so no wait is needed,
    // unlike the start-up notices, which come after show().
    QCOMPARE(watcher.seen.size(), 1);
    const SeenMessage &message = watcher.seen.first();
    QCOMPARE(message.title, QStringLiteral("ナダリム"));
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY2(message.text.contains(QStringLiteral("読み込めません")), qPrintable(message.text));
    QVERIFY(message.text.contains(QStringLiteral("A:\\カロメス.txt")));
    // Still a link, so the failed start neither removed it nor put a new file in its place.
    QVERIFY(QFileInfo(home.dataFile()).isSymLink());
    QVERIFY(!form.isVisible());
}

void StartExitTest::closingTheWindowWritesNothing()
{
    DataHome home;
    const QByteArray old = fixture("three-records.txt");
    home.writeDataFile(old);
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    form.txtName->setText(QStringLiteral("変更"));
    // Registering changes the records in memory only. The file is written by cmdExit, so closing
    // the window by other means drops the change.
    form.amdAdd->click();
    QVERIFY(form.close());
    QCOMPARE(home.dataFileBytes(), old);
}

void StartExitTest::secondCopyEndsWithoutTouchingTheFile()
{
    DataHome home;
    const QByteArray old = fixture("three-records.txt");
    home.writeDataFile(old);
    {
        // The inner block ends the first copy's life before the next form is loaded below. Without
        // it the file would still be held and that load would be refused as well.
        Form1 first;
        QVERIFY(first.Form1_Load());
        first.show();
        first.txtName->setText(QStringLiteral("一つ目"));
        first.amdAdd->click();

        Form1 second;
        MessageWatcher watcher(home);
        // Both copies run in this one process, which is why the process number expected in the
        // message is the test's own.
        QVERIFY(!second.Form1_Load());
        QCOMPARE(watcher.seen.size(), 1);
        const SeenMessage &message = watcher.seen.first();
        QCOMPARE(message.title, QStringLiteral("ナダリム"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QCOMPARE(message.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY2(message.text.contains(QStringLiteral("このデータファイルは、すでに別のナダリムで開かれています。")),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("A:\\カロメス.txt")));
        QVERIFY(message.text.contains(QStringLiteral("何も変えずに終了します")));
        // Where the first one cannot be found, the user can still tell which process to end.
        QVERIFY2(message.text.contains(QStringLiteral("（プロセス番号 %1）").arg(QCoreApplication::applicationPid())),
                 qPrintable(message.text));
        QCOMPARE(second.RecCount, qint16(0)); // it did not even read the file
        QCOMPARE(home.dataFileBytes(), old);

        // The first copy goes on as if nothing had happened, and saves without a question.
        first.cmdExit->click();
        // The watcher has one message from the refused start, so 2 means just the saving notice
        // was added. A question about a changed file would make it 3, so the second copy left no
        // trace the first one takes for a change.
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen[1].text, SavingNotice);
        QVERIFY(!first.isVisible());
    }
    QVERIFY(home.dataFileBytes() != old);

    // Once the first copy has ended, the next one starts as usual, with what it saved.
    Form1 next;
    QVERIFY(next.Form1_Load());
    // Still three records: the first copy registered over record 1 instead of adding one.
    QCOMPARE(next.RecCount, qint16(3));
    QCOMPARE(next.txtName->text(), QStringLiteral("一つ目"));
}

namespace {
// Stands for a file deleted while the program runs; NoFile stands for one that was not there at
// the start.
const QByteArray Removed("<removed>");

// Waits until a file written now would get a later time than the file at path has:
// file times come from a clock that ticks only every few milliseconds.
void waitForTheFileClockPast(const QString &path)
{
    const datafile::FileStamp stamp = datafile::FileStamp::of(path);
    const QString probe = QFileInfo(path).absolutePath() + QStringLiteral("/clock-probe");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each try writes the probe anew and then compares its change time with the later of the
    // file's two times, for up to 5 seconds. The probe lies in the same folder, so its time comes
    // from the same file system.
    QTRY_VERIFY_WITH_TIMEOUT((writeFile(probe, "x"), datafile::FileStamp::of(probe).changed > qMax(stamp.modified, stamp.changed)), 5000);
    QFile::remove(probe);
}
} // namespace

void StartExitTest::exitAsksBeforeOverwritingAChangedFile_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("atStart");   // NoFile or the file's bytes
    QTest::addColumn<QByteArray>("meanwhile"); // what another program leaves: bytes, or Removed
    QTest::addColumn<QString>("said");         // part of the question
    const QByteArray old = fixture("three-records.txt");
    const QByteArray edited = "\"Edited elsewhere\",2,\"\",12,1,0,0\r\n";
    QTest::newRow("edited by another program") << old << edited << QStringLiteral("起動時に読み込んだあとで変わっています");
    // 40 becomes 41, so the length stays the same and a comparison of sizes would not notice the
    // edit.
    QTest::newRow("edited to the same size") << old << QByteArray(old).replace("40", "41") << QStringLiteral("変わっています");
    QTest::newRow("created while there was none") << NoFile << edited << QStringLiteral("起動したときにはなかったデータファイル");
    QTest::newRow("removed") << old << Removed << QStringLiteral("起動時に読み込んだデータファイルが、今はありません。");
    // clang-format on
}

void StartExitTest::exitAsksBeforeOverwritingAChangedFile()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QString, said);
    DataHome home;
    if (atStart != NoFile)
        home.writeDataFile(atStart);
    Form1 form;
    QVERIFY(loadAndShow(form));
    const qint16 count = form.RecCount;
    // Goes straight to the first free record, whatever the file held: 4 after three records, 1
    // where there was no file.
    form.CurRec = count + 1;
    form.NewData();
    form.txtName->setText(QStringLiteral("新しい人"));
    form.amdAdd->click();
    const QStringList records = recordFields(form.Records, count + 1);

    // Another program has been at the file, at a later tick of the file system's clock.
    waitForTheFileClockPast(home.dataFile());
    if (meanwhile == Removed)
        QVERIFY(QFile::remove(home.dataFile()));
    else
        home.writeDataFile(meanwhile);
    // Read back instead of taken from the row: for a removed file this is the marker for a missing
    // file, not Removed, and so it matches what is read later.
    const QByteArray theirs = home.dataFileBytes();

    // いいえ: as after a failed save, nothing written, everything kept.
    MessageWatcher watcher(home);
    // Set before the click because the message is answered while click() is still running. The
    // saving notice comes first, the question second.
    watcher.answerToQuestions = QMessageBox::No;
    form.cmdExit->click();
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen[0].text, SavingNotice);
    // A copy, not a reference: the second 終了 adds to the list, which may move its elements, and
    // this text is compared again afterwards.
    const SeenMessage question = watcher.seen[1];
    QCOMPARE(question.title, QStringLiteral("ナダリム"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    // Compared as sets because the order of a message box's buttons depends on the platform.
    QCOMPARE(QSet<QString>(question.buttons.begin(), question.buttons.end()),
             (QSet<QString>{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
    QVERIFY2(question.text.contains(said), qPrintable(question.text));
    QVERIFY(question.text.contains(QStringLiteral("A:\\カロメス.txt")));
    QCOMPARE(question.fileWhileShown, theirs);
    QCOMPARE(home.dataFileBytes(), theirs);
    QVERIFY(form.isVisible());
    QCOMPARE(form.RecCount, qint16(count + 1));
    QCOMPARE(recordFields(form.Records, count + 1), records);
    QCOMPARE(form.txtName->text(), QStringLiteral("新しい人"));

    // 終了 again asks again; はい overwrites with the records in the window.
    watcher.answerToQuestions = QMessageBox::Yes;
    form.cmdExit->click();
    // Two more messages, the notice and the question again, so the answer いいえ was not remembered.
    QCOMPARE(watcher.seen.size(), 4);
    QCOMPARE(watcher.seen[3].text, question.text);
    QVERIFY(!form.isVisible());
    // What was read at the start plus the new record; nothing of the other program's edit is
    // merged in. With no file at the start it is the one new line, and in the removed row the
    // three old lines come back.
    const QByteArray ours = (atStart == NoFile ? QByteArray() : atStart)
                            + QByteArray("\"\x90\x56\x82\xb5\x82\xa2\x90\x6c\",2,\"\",12,1,0,0\r\n");
    QCOMPARE(home.dataFileBytes(), ours);
}

// Makes the QApplication that initTestCase() sets up and runs the slots. The .moc include must
// follow because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(StartExitTest)
#include "tst_startexit.moc"
