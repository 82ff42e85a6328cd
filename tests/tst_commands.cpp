// Register, back and forward: the state table of the record commands and their focus rules.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using window::Form1;

// Names the button a stateTable row presses. The metatype declaration below makes the enum usable
// as a test data column, so QTest::addColumn<Command> and QFETCH can carry it.
enum class Command { Register, Back, Forward };
Q_DECLARE_METATYPE(Command)

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stateTable_data();
    void stateTable();
    void fillingTheWholeTable();
    void registerOnAnEmptyFileGivesOneOfOne();
    void registerNamesWhatWillBeSavedAsQuestionMarks_data();
    void registerNamesWhatWillBeSavedAsQuestionMarks();
};

// Runs once before the first test, after QTEST_MAIN has made the application, so each form is
// built in an application already set up as the program sets up its own.
void CommandsTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

// A row is a starting point (records in the file, record shown), one command, and the state
// expected afterwards. start is at most registered + 1, which is the new record: with 4
// registered, start 5 means the label reads 5/新規 before the command.
void CommandsTest::stateTable_data()
{
    QTest::addColumn<int>("registered");
    QTest::addColumn<int>("start");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("curRec");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("shown"); // shownControls() afterwards
    // True when the command must put the focus on txtName, false when it must leave it on cmdExit.
    // This is what separates "only focuses" from "does nothing", whose other columns look alike.
    QTest::addColumn<bool>("focusMoves");
    // Every field of record i differs from a new record's defaults (see recordLines).
    // clang-format off
    auto record = [](int i) {
        // The texts stand in the order shownControls() returns them. typed() depends on the name
        // being first.
        return QStringList{QStringLiteral("No.%1").arg(i), QStringLiteral("大正"), QString::number(i), QStringLiteral("山形県"),
                           QStringLiteral("女性"), QStringLiteral("1"), QStringLiteral("2")};
    };
    const QStringList blank = {QString(), QStringLiteral("昭和"), QString(), QStringLiteral("東京都"), QStringLiteral("男性"),
                               QStringLiteral("0"), QStringLiteral("0")};
    // clang-format on
    // The test types into txtName only; the other controls keep what they showed.
    auto typed = [](QStringList controls) {
        // The list was passed by value, so replacing its first text leaves blank intact for the
        // rows that use it again.
        controls[0] = QStringLiteral("入力中");
        return controls;
    };

    // clang-format off
    QTest::newRow("new list: back does nothing") << 0 << 1 << Command::Back << 1 << 0 << QStringLiteral("1/新規") << typed(blank) << false;
    QTest::newRow("new list: forward only focuses") << 0 << 1 << Command::Forward << 1 << 0 << QStringLiteral("1/新規") << typed(blank) << true;
    QTest::newRow("new list: register") << 0 << 1 << Command::Register << 1 << 1 << QStringLiteral("1/1") << typed(blank) << false;
    QTest::newRow("3 of 10: register overwrites") << 10 << 3 << Command::Register << 3 << 10 << QStringLiteral("3/10") << typed(record(3)) << false;
    QTest::newRow("3 of 10: back") << 10 << 3 << Command::Back << 2 << 10 << QStringLiteral("2/10") << record(2) << true;
    QTest::newRow("3 of 10: forward") << 10 << 3 << Command::Forward << 4 << 10 << QStringLiteral("4/10") << record(4) << true;
    QTest::newRow("1 of 10: back does nothing") << 10 << 1 << Command::Back << 1 << 10 << QStringLiteral("1/10") << typed(record(1)) << false;
    QTest::newRow("10 of 10: forward opens the new record with the defaults") << 10 << 10 << Command::Forward << 11 << 10 << QStringLiteral("11/新規") << blank << true;
    QTest::newRow("new 5 of 4: forward only focuses") << 4 << 5 << Command::Forward << 5 << 4 << QStringLiteral("5/新規") << typed(blank) << true;
    // Back from the new record stores nothing: the count stays 4 and the controls show record 4
    // instead of the typed name.
    QTest::newRow("new 5 of 4: back drops the typing") << 4 << 5 << Command::Back << 4 << 4 << QStringLiteral("4/4") << record(4) << true;
    QTest::newRow("new 5 of 4: register") << 4 << 5 << Command::Register << 5 << 5 << QStringLiteral("5/5") << typed(blank) << false;
    QTest::newRow("99 of 99: forward to 100") << 99 << 99 << Command::Forward << 100 << 99 << QStringLiteral("100/新規") << blank << true;
    QTest::newRow("new 100 of 99: register") << 99 << 100 << Command::Register << 100 << 100 << QStringLiteral("100/100") << typed(blank) << false;
    // The table ends at record 100. With 99 registered the new record 100 is the last one that can
    // be opened, so forward has nowhere to go and, unlike on "new 5 of 4", does not move the focus
    // either.
    QTest::newRow("new 100 of 99: forward does nothing") << 99 << 100 << Command::Forward << 100 << 99 << QStringLiteral("100/新規") << typed(blank) << false;
    QTest::newRow("100 of 100: forward does nothing") << 100 << 100 << Command::Forward << 100 << 100 << QStringLiteral("100/100") << typed(record(100)) << false;
    QTest::newRow("100 of 100: back") << 100 << 100 << Command::Back << 99 << 100 << QStringLiteral("99/100") << record(99) << true;
    // clang-format on
}

// Brings a fresh form to the row's starting record, types a name, presses the button and compares
// position, count, label, controls, focus and the stored names.
void CommandsTest::stateTable()
{
    QFETCH(int, registered);
    QFETCH(int, start);
    QFETCH(Command, command);
    QFETCH(int, curRec);
    QFETCH(int, recCount);
    QFETCH(QString, label);
    QFETCH(QStringList, shown);
    QFETCH(bool, focusMoves);

    DataHome home;
    // With 0 registered no file is written at all, which is the new list; an empty file is another
    // case, tested further down.
    if (registered > 0)
        home.writeDataFile(recordLines(registered));
    Form1 form;
    QVERIFY(loadAndShow(form));
    // The form starts on record 1, so start - 1 clicks lead to the start record. For "new 5 of 4"
    // the fourth click is the one that opens the new record.
    for (int i = 1; i < start; ++i)
        form.cmdFF->click();
    QCOMPARE(form.CurRec, qint16(start));

    form.txtName->setText(QStringLiteral("入力中"));
    // The focus waits on a button that no row presses. click() does not move the focus by itself,
    // so a change seen later is the command's own work.
    form.cmdExit->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.cmdExit);

    QPushButton *button = command == Command::Register ? form.amdAdd : command == Command::Back ? form.cmdRew : form.cmdFF;
    button->click();

    QCOMPARE(form.CurRec, qint16(curRec));
    QCOMPARE(form.RecCount, qint16(recCount));
    QCOMPARE(form.lblRec->text(), label);
    QCOMPARE(shownControls(form), shown);
    // The cast gives both arms of the conditional the same pointer type.
    QCOMPARE(QApplication::focusWidget(), focusMoves ? static_cast<QWidget *>(form.txtName) : form.cmdExit);
    if (command == Command::Register)
        QCOMPARE(form.Records.field(start, records::Name), QStringLiteral("入力中"));
    // The record before the start must be untouched. For "new 5 of 4" that is record 4, still
    // No.4; with start 1 there is none to look at.
    if (start > 1 && start - 1 <= registered)
        QCOMPARE(form.Records.field(start - 1, records::Name), QStringLiteral("No.%1").arg(start - 1));
}

// Types, registers and steps forward 100 times without showing the window. The first 99 steps open
// the next new record; the last finds the table full and stays on 100. Had a step been lost,
// record 100 would not hold the text 100.
void CommandsTest::fillingTheWholeTable()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    for (int i = 1; i <= 100; ++i) {
        form.txtName->setText(QString::number(i));
        form.amdAdd->click();
        form.cmdFF->click();
    }
    QCOMPARE(form.RecCount, qint16(100));
    QCOMPARE(form.CurRec, qint16(100));
    QCOMPARE(form.lblRec->text(), QStringLiteral("100/100"));
    QCOMPARE(form.Records.field(100, records::Name), QStringLiteral("100"));
    QCOMPARE(form.Records.field(1, records::Name), QStringLiteral("1"));
}

// The never filled record of a 0-byte file is stored as the controls show it.
void CommandsTest::registerOnAnEmptyFileGivesOneOfOne()
{
    DataHome home;
    home.writeDataFile(QByteArray());
    Form1 form;
    QVERIFY(form.Form1_Load());
    // An existing file without records gives 1/0, where a missing file gives 1/新規.
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/0"));
    form.amdAdd->click();
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(form.RecCount, qint16(1));
    // Registering stores the untouched controls as they are: empty texts, and 0 for the number
    // items instead of a new record's defaults.
    QCOMPARE(recordFields(form.Records, 1), (QStringList{QString(), QStringLiteral("0"), QString(), QStringLiteral("0"),
                                                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

void CommandsTest::registerNamesWhatWillBeSavedAsQuestionMarks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QStringList>("named"); // as the notice shows them; none: no notice
    // This character lies outside the 16-bit range and takes two QChars. The notice must show the
    // pair as one character, not as two halves.
    const QString yoshi = QStringLiteral("\U00020BB7");
    QTest::newRow("all savable") << QStringLiteral("山田 ｶﾅ ①") << QStringLiteral("昭和40年") << QStringList{};
    QTest::newRow("𠮷田") << yoshi + QStringLiteral("田") << QString() << QStringList{QStringLiteral("「") + yoshi + QStringLiteral("」")};
    // ü occurs in the name and in the birthday but is listed once; the order is that of first
    // appearance, name before birthday.
    QTest::newRow("both texts, each once") << QStringLiteral("Müller €") << QStringLiteral("ü\U0001F382")
                                           << QStringList{QStringLiteral("「ü」 「€」 「\U0001F382」")};
    // A zero-width space would leave nothing to see between the brackets, so its code is shown.
    QTest::newRow("an invisible one by its code") << QStringLiteral("a\u200Bb") << QString() << QStringList{QStringLiteral("U+200B")};
    QString many;
    // Makes 25 different characters, U+0100 to U+0118. The notice counts 5 as the rest, so 20 are
    // listed.
    for (char16_t c = 0x0100; c < 0x0100 + 25; ++c)
        many += QChar(c);
    QTest::newRow("a long list is cut") << many << QString() << QStringList{QStringLiteral("ほか 5 文字")};
}

// Registers the two texts and checks the notice by parts of its wording. An empty named list means
// that no message may appear.
void CommandsTest::registerNamesWhatWillBeSavedAsQuestionMarks()
{
    QFETCH(QString, name);
    QFETCH(QString, birthday);
    QFETCH(QStringList, named);
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    form.txtName->setText(name);
    form.txtBirthday->setText(birthday);
    form.amdAdd->setFocus();

    // Created before the click because the notice comes up while the click is handled, and seen is
    // read right after it.
    MessageWatcher watcher(home);
    form.amdAdd->click();
    QCOMPARE(watcher.seen.size(), named.isEmpty() ? 0 : 1);
    if (!named.isEmpty()) {
        const SeenMessage &notice = watcher.seen.first();
        QCOMPARE(notice.title, QStringLiteral("ナダリム"));
        QCOMPARE(notice.icon, QMessageBox::Information);
        QCOMPARE(notice.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY2(notice.text.contains(QStringLiteral("「?」")), qPrintable(notice.text));
        for (const QString &part : named)
            QVERIFY2(notice.text.contains(part), qPrintable(notice.text));
    }
    // Registered as typed, and counted, whatever the notice said.
    QCOMPARE(form.RecCount, qint16(1));
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(form.Records.field(1, records::Name), name);
    QCOMPARE(form.Records.field(1, records::Birthday), birthday);
    QCOMPARE(form.txtName->text(), name);
    // After a message box closes, the form becomes active again only some time later, and until
    // then QApplication::focusWidget() may name no widget.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.amdAdd);
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
