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

enum class Command { Register, Back, Forward };
Q_DECLARE_METATYPE(Command)

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stateTable_data();
    void stateTable();
    void forwardFromTheLastRecordStartsFromTheDefaults();
    void fillingTheWholeTable();
    void emptyFileStartsOnTheNeverFilledRecord();
    void registerNamesWhatWillBeSavedAsQuestionMarks_data();
    void registerNamesWhatWillBeSavedAsQuestionMarks();
};

void CommandsTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

void CommandsTest::stateTable_data()
{
    QTest::addColumn<int>("registered");
    QTest::addColumn<int>("start");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("curRec");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("nameShown");   // what txtName holds afterwards
    QTest::addColumn<bool>("focusMoves");
    const QString typed = QStringLiteral("入力中");
    const QString blank;
    auto name = [](int i) { return QStringLiteral("No.%1").arg(i); };

    QTest::newRow("new list: back does nothing") << 0 << 1 << Command::Back << 1 << 0 << QStringLiteral("1/新規") << typed << false;
    QTest::newRow("new list: forward only focuses") << 0 << 1 << Command::Forward << 1 << 0 << QStringLiteral("1/新規") << typed << true;
    QTest::newRow("new list: register") << 0 << 1 << Command::Register << 1 << 1 << QStringLiteral("1/1") << typed << false;
    QTest::newRow("3 of 10: register overwrites") << 10 << 3 << Command::Register << 3 << 10 << QStringLiteral("3/10") << typed << false;
    QTest::newRow("3 of 10: back") << 10 << 3 << Command::Back << 2 << 10 << QStringLiteral("2/10") << name(2) << true;
    QTest::newRow("3 of 10: forward") << 10 << 3 << Command::Forward << 4 << 10 << QStringLiteral("4/10") << name(4) << true;
    QTest::newRow("1 of 10: back does nothing") << 10 << 1 << Command::Back << 1 << 10 << QStringLiteral("1/10") << typed << false;
    QTest::newRow("10 of 10: forward opens the new record") << 10 << 10 << Command::Forward << 11 << 10 << QStringLiteral("11/新規") << blank << true;
    QTest::newRow("new 5 of 4: forward only focuses") << 4 << 5 << Command::Forward << 5 << 4 << QStringLiteral("5/新規") << typed << true;
    QTest::newRow("new 5 of 4: back drops the typing") << 4 << 5 << Command::Back << 4 << 4 << QStringLiteral("4/4") << name(4) << true;
    QTest::newRow("new 5 of 4: register") << 4 << 5 << Command::Register << 5 << 5 << QStringLiteral("5/5") << typed << false;
    QTest::newRow("99 of 99: forward to 100") << 99 << 99 << Command::Forward << 100 << 99 << QStringLiteral("100/新規") << blank << true;
    QTest::newRow("new 100 of 99: register") << 99 << 100 << Command::Register << 100 << 100 << QStringLiteral("100/100") << typed << false;
    QTest::newRow("new 100 of 99: forward does nothing") << 99 << 100 << Command::Forward << 100 << 99 << QStringLiteral("100/新規") << typed << false;
    QTest::newRow("100 of 100: forward does nothing") << 100 << 100 << Command::Forward << 100 << 100 << QStringLiteral("100/100") << typed << false;
    QTest::newRow("100 of 100: back") << 100 << 100 << Command::Back << 99 << 100 << QStringLiteral("99/100") << name(99) << true;
}

void CommandsTest::stateTable()
{
    QFETCH(int, registered);
    QFETCH(int, start);
    QFETCH(Command, command);
    QFETCH(int, curRec);
    QFETCH(int, recCount);
    QFETCH(QString, label);
    QFETCH(QString, nameShown);
    QFETCH(bool, focusMoves);

    DataHome home;
    if (registered > 0)
        home.writeDataFile(recordLines(registered));
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (int i = 1; i < start; ++i)
        form.cmdFF->click();
    QCOMPARE(form.CurRec, qint16(start));

    form.txtName->setText(QStringLiteral("入力中"));
    form.cmdExit->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.cmdExit);

    QPushButton *button = command == Command::Register ? form.amdAdd : command == Command::Back ? form.cmdRew : form.cmdFF;
    button->click();

    QCOMPARE(form.CurRec, qint16(curRec));
    QCOMPARE(form.RecCount, qint16(recCount));
    QCOMPARE(form.lblRec->text(), label);
    QCOMPARE(form.txtName->text(), nameShown);
    QCOMPARE(QApplication::focusWidget(), focusMoves ? static_cast<QWidget *>(form.txtName) : form.cmdExit);
    if (command == Command::Register)
        QCOMPARE(form.Records.field(start, records::Name), QStringLiteral("入力中"));
    if (start > 1 && start - 1 <= registered)
        QCOMPARE(form.Records.field(start - 1, records::Name), QStringLiteral("No.%1").arg(start - 1));
}

void CommandsTest::forwardFromTheLastRecordStartsFromTheDefaults()
{
    DataHome home;
    home.writeDataFile("\"a\",-1,\"b\",-1,0,2,2\r\n");
    Form1 form;
    QVERIFY(form.Form1_Load());
    QCOMPARE(form.cboReki->currentIndex(), -1);
    form.cmdFF->click();
    QCOMPARE(form.txtName->text(), QString());
    QCOMPARE(form.cboReki->currentText(), QStringLiteral("昭和"));
    QCOMPARE(form.txtBirthday->text(), QString());
    QCOMPARE(form.lstKen->selectedIndex(), 12);
    QVERIFY(form.optMale->isChecked());
    QCOMPARE(form.chkPC->value(), 0);
    QCOMPARE(form.chkPhone->value(), 0);
    // Going back shows record 1 as it was stored.
    form.cmdRew->click();
    QCOMPARE(form.chkPC->value(), 2);
    QCOMPARE(form.cboReki->currentIndex(), -1);
}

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

void CommandsTest::emptyFileStartsOnTheNeverFilledRecord()
{
    DataHome home;
    home.writeDataFile(QByteArray());
    Form1 form;
    QVERIFY(form.Form1_Load());
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/0"));
    QCOMPARE(form.cboReki->currentText(), QStringLiteral("明治"));
    QCOMPARE(form.lstKen->selectedIndex(), 0);
    QVERIFY(form.optFemale->isChecked());
    form.amdAdd->click();
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(recordTexts(form, 1), (QStringList{QString(), QStringLiteral("0"), QString(), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

void CommandsTest::registerNamesWhatWillBeSavedAsQuestionMarks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QStringList>("named"); // as the notice shows them; none: no notice
    const QString yoshi = QStringLiteral("\U00020BB7");
    QTest::newRow("all savable") << QStringLiteral("山田 ｶﾅ ①") << QStringLiteral("昭和40年") << QStringList{};
    QTest::newRow("𠮷田") << yoshi + QStringLiteral("田") << QString() << QStringList{QStringLiteral("「") + yoshi + QStringLiteral("」")};
    QTest::newRow("both texts, each once") << QStringLiteral("Müller €") << QStringLiteral("ü\U0001F382")
                                           << QStringList{QStringLiteral("「ü」 「€」 「\U0001F382」")};
    QTest::newRow("an invisible one by its code") << QStringLiteral("a\u200Bb") << QString() << QStringList{QStringLiteral("U+200B")};
    QString many;
    for (char16_t c = 0x0100; c < 0x0100 + 25; ++c)
        many += QChar(c);
    QTest::newRow("a long list is cut") << many << QString() << QStringList{QStringLiteral("ほか 5 文字")};
}

void CommandsTest::registerNamesWhatWillBeSavedAsQuestionMarks()
{
    QFETCH(QString, name);
    QFETCH(QString, birthday);
    QFETCH(QStringList, named);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.txtName->setText(name);
    form.txtBirthday->setText(birthday);
    form.amdAdd->setFocus();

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
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.amdAdd);
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
