// Moving values between the controls and the record shown.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "datafile/format/Cp932Codec.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using window::Form1;

namespace {

// Text as the data file holds it, in Shift_JIS.
QByteArray sjis(const QString &text)
{
    // Used for the files given to the program and for those expected back, so both sides of a
    // comparison go through the same encoding.
    const datafile::Cp932Codec codec;
    return codec.encode(text);
}

// Presses an access key in the window, as the user does.
void pressAlt(Form1 &form, Qt::Key key)
{
    // The key goes to the window, not to a widget, so that it is looked up among the access keys.
    // windowHandle() is null until the window has been created, so the form must be shown first.
    QTest::keyClick(form.windowHandle(), key, Qt::AltModifier);
}

// Writes straight into the table, past the controls. value() gives an empty text where the list is
// too short, so the fields beyond it are emptied.
void fillRecord(Form1 &form, int rec, const QStringList &texts)
{
    for (int f = 1; f <= records::FieldCount; ++f)
        form.Records.setField(rec, f, texts.value(f - 1));
}

// Japanese text arrives from the input method as one committed string per character.
void typeWithInputMethod(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        // sendEvent returns once the widget has handled the event, so the text is in the box when
        // the loop ends.
        QApplication::sendEvent(widget, &event);
    }
}

// What the user does to the record shown before registering it.
enum class UserDoes {
    Nothing,
    TypesAName,
    ArrowsToTheNextEra,
    ClicksAPrefecture,
    ClicksMale,
    ClicksFemale,
    ClicksPC,
    ClicksPhone,
    GoesToANewRecord
};

// Works through real key presses and clicks instead of setting values, because registering must
// tell a control the user touched from one left alone. The window has to be shown beforehand for
// the focus and the positions of the clicks to be right.
void act(Form1 &form, UserDoes action)
{
    switch (action) {
    case UserDoes::Nothing:
        break;
    case UserDoes::TypesAName:
        form.txtName->setFocus();
        // Puts the cursor at the end with nothing selected. Text selected when the box got the
        // focus would otherwise be replaced, and "R" would become "x" instead of "Rx".
        form.txtName->end(false);
        QTest::keyClicks(form.txtName, QStringLiteral("x"));
        break;
    case UserDoes::ArrowsToTheNextEra:
        form.cboReki->setFocus();
        // Moves one entry down from what is shown. With an era the list cannot show, nothing is
        // selected, and the key lands on the first entry, stored as 0.
        QTest::keyClick(form.cboReki, Qt::Key_Down);
        break;
    case UserDoes::ClicksAPrefecture: {
        QListWidgetItem *yamagata = form.lstKen->item(5);
        // An item outside the visible part has a rectangle outside the viewport, and the click
        // would miss it.
        form.lstKen->scrollToItem(yamagata);
        // visualItemRect() is in the coordinates of the viewport, so the click is sent there and
        // not to the list box itself.
        QTest::mouseClick(form.lstKen->viewport(), Qt::LeftButton, {}, form.lstKen->visualItemRect(yamagata).center());
        break;
    }
    case UserDoes::ClicksMale:
        QTest::mouseClick(form.optMale, Qt::LeftButton);
        break;
    case UserDoes::ClicksFemale:
        QTest::mouseClick(form.optFemale, Qt::LeftButton);
        break;
    case UserDoes::ClicksPC:
        QTest::mouseClick(form.chkPC, Qt::LeftButton);
        break;
    case UserDoes::ClicksPhone:
        QTest::mouseClick(form.chkPhone, Qt::LeftButton);
        break;
    case UserDoes::GoesToANewRecord:
        // With the last record shown, >> leads on to a new, empty one, which is the way this
        // action is used.
        form.cmdFF->click();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(UserDoes)

class TransferTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each data row, so a row never
    // sees the record or file of the row before it.
    void initTestCase();
    void init();
    void cleanup();
    void getDataShows_data();
    void getDataShows();
    void setDataAfterGetDataKeepsTheTexts_data();
    void setDataAfterGetDataKeepsTheTexts();
    void newDataThenSetDataStoresTheDefaults();
    void proceduresLeaveTheCountersAlone();
    void pastedLineBreakBecomesASpace_data();
    void pastedLineBreakBecomesASpace();
    void registeringKeepsWhatTheUserLeftAlone_data();
    void registeringKeepsWhatTheUserLeftAlone();
    void registeringKeepsHandMadeFields_data();
    void registeringKeepsHandMadeFields();
    void registeringAFileOfAnotherShapeLosesNoText_data();
    void registeringAFileOfAnotherShapeLosesNoText();
    void registeringTellsWhatTheRecordLoses_data();
    void registeringTellsWhatTheRecordLoses();
    void registeringTellsNothingOfTextsLeftAlone();
    void startUpTellsOfAFileOfAnotherShape_data();
    void startUpTellsOfAFileOfAnotherShape();

private:
    // Declared before the form so that it is destroyed after it: the form's data file lives in
    // this home.
    std::unique_ptr<DataHome> m_home;
    std::unique_ptr<Form1> m_form;
};

// Done once and before the first form is built, so that all forms in this test start from the same
// application settings.
void TransferTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

// The home must exist before the form, which looks for its data file while loading. A test that
// needs another file drops this form, writes the file and loads a form of its own. If the load
// fails here, the test function is not run.
void TransferTest::init()
{
    m_home = std::make_unique<DataHome>();
    m_form = std::make_unique<Form1>();
    QVERIFY(m_form->Form1_Load());
}

void TransferTest::cleanup()
{
    // The form goes first, while the home it works in still exists.
    m_form.reset();
    m_home.reset();
}

// The era list holds 明治, 大正, 昭和 and 平成 as 0 to 3. For the era and the prefecture, -1 means nothing
// selected; for the two check boxes, 2 means grayed.
void TransferTest::getDataShows_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("era");
    QTest::addColumn<QString>("eraText");
    QTest::addColumn<int>("ken");
    QTest::addColumn<bool>("male");
    QTest::addColumn<int>("pc");
    QTest::addColumn<int>("phone");
    const QString e;
    // clang-format off
    QTest::newRow("never filled") << QStringList{e, e, e, e, e, e, e} << e << 0 << QStringLiteral("明治") << 0 << false << 0 << 0;
    QTest::newRow("ordinary") << QStringList{QStringLiteral("山田"), QStringLiteral("3"), QStringLiteral("2年"), QStringLiteral("46"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}
                              << QStringLiteral("山田") << 3 << QStringLiteral("平成") << 46 << true << 1 << 0;
    QTest::newRow("no era, no prefecture, grayed") << QStringList{e, QStringLiteral("-1"), e, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2")}
                                                   << e << -1 << e << -1 << false << 2 << 2;
    // The text is compared, not its number: "01" has the value 1 but still shows female.
    QTest::newRow("sex other than 1 is female") << QStringList{e, QStringLiteral("2"), e, QStringLiteral("12"), QStringLiteral("01"), e, e}
                                                << e << 2 << QStringLiteral("昭和") << 12 << false << 0 << 0;
    // The last values that can be shown are 3 for the era and 46 for the prefecture. Beyond them
    // nothing is selected, and a check box given 3 or -1 shows clear.
    QTest::newRow("values that cannot be shown") << QStringList{e, QStringLiteral("9"), e, QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("-1")}
                                                 << e << -1 << e << -1 << true << 0 << 0;
    // Cut to 16 bits, 65538 would turn into 2 and show 昭和, and 65537 would turn into 1 and check
    // the PC box. Such numbers must count as values that cannot be shown.
    QTest::newRow("beyond 16 bits") << QStringList{e, QStringLiteral("65538"), e, QStringLiteral("99999999999"), QStringLiteral("1"), QStringLiteral("65537"), QStringLiteral("1e30")}
                                    << e << -1 << e << -1 << true << 0 << 0;
    // Halves go to the even neighbour: 2.5 gives 2, 12.5 gives 12, 0.5 gives 0 and 1.5 gives 2.
    // Rounding them up would show 平成 for the first.
    QTest::newRow("rounded halves") << QStringList{e, QStringLiteral("2.5"), e, QStringLiteral("12.5"), QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("1.5")}
                                    << e << 2 << QStringLiteral("昭和") << 12 << true << 0 << 2;
    // clang-format on
}

void TransferTest::getDataShows()
{
    QFETCH(QStringList, record);
    QFETCH(QString, name);
    QFETCH(int, era);
    QFETCH(QString, eraText);
    QFETCH(int, ken);
    QFETCH(bool, male);
    QFETCH(int, pc);
    QFETCH(int, phone);

    Form1 &form = *m_form;
    fillRecord(form, 1, record);
    form.GetData();
    QCOMPARE(form.txtName->text(), name);
    QCOMPARE(form.cboReki->currentIndex(), era);
    QCOMPARE(form.cboReki->currentText(), eraText);
    QCOMPARE(form.lstKen->selectedIndex(), ken);
    // The selection and the current row are separate things in a list widget. Were they to differ,
    // an arrow key would start from a row other than the one the user sees selected.
    QCOMPARE(form.lstKen->currentRow(), ken);
    QCOMPARE(form.optMale->isChecked(), male);
    QCOMPARE(form.optFemale->isChecked(), !male);
    QCOMPARE(form.chkPC->value(), pc);
    QCOMPARE(form.chkPhone->value(), phone);
    QCOMPARE(form.chkPC->checkState(), pc == 2 ? Qt::PartiallyChecked : pc == 1 ? Qt::Checked : Qt::Unchecked);
}

// In each row the stored texts equal the record: showing a record and storing it again must change
// nothing while the controls are left alone, even where a control cannot show the value.
void TransferTest::setDataAfterGetDataKeepsTheTexts_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("stored");
    const QString e;
    // clang-format off
    const QStringList written = {QStringLiteral("  佐藤, 花子 "), QStringLiteral("-1"), QStringLiteral("元年 "), QStringLiteral("-1"),
                                 QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")};
    QTest::newRow("as the program writes it") << written << written;
    QTest::newRow("never filled stays empty") << QStringList{e, e, e, e, e, e, e} << QStringList{e, e, e, e, e, e, e};
    const QStringList unshowable = {QStringLiteral("x"), QStringLiteral("9"), e, QStringLiteral("50"), QStringLiteral("2"), QStringLiteral("7"), QStringLiteral("2")};
    QTest::newRow("unshowable values keep their texts") << unshowable << unshowable;
    const QStringList handEdited = {QStringLiteral("x"), QStringLiteral(" 3 "), e, QStringLiteral("+5"), QStringLiteral("01"), QStringLiteral("1.0"), QStringLiteral("02")};
    QTest::newRow("hand-edited numbers keep their texts") << handEdited << handEdited;
    // A Qt line edit holds 32767 characters unless told otherwise. If the box cut the name,
    // storing it back would shorten the record, so the row goes well beyond that length.
    QString longName(40000, u'長');
    QTest::newRow("a name beyond 32767 characters") << QStringList{longName, QStringLiteral("0"), e, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}
                                                    << QStringList{longName, QStringLiteral("0"), e, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // A hand-edited file can hold a line break inside the quotes; the boxes show one line,
    // and the texts stay as they are while the boxes are left alone.
    const QStringList lineBreaks = {QStringLiteral("上\r\n下"), QStringLiteral("2"), QStringLiteral("元年\u2028"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("line breaks from a file") << lineBreaks << lineBreaks;
    // clang-format on
}

void TransferTest::setDataAfterGetDataKeepsTheTexts()
{
    QFETCH(QStringList, record);
    QFETCH(QStringList, stored);
    Form1 &form = *m_form;
    // The record is filled after the form has loaded, so the controls know nothing of it until
    // GetData.
    fillRecord(form, 1, record);
    form.RecCount = 1; // a registered record: a new one is stored whole
    form.GetData();
    form.SetData();
    QCOMPARE(recordFields(form.Records, 1), stored);
}

// Record 1 first gets values that differ from the defaults in all seven fields. Whatever NewData
// failed to reset would therefore show up in the stored record.
void TransferTest::newDataThenSetDataStoresTheDefaults()
{
    Form1 &form = *m_form;
    fillRecord(form, 1,
               {QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("0"),
                QStringLiteral("2"), QStringLiteral("1")});
    form.GetData();
    form.NewData();
    form.SetData();
    QCOMPARE(recordFields(form.Records, 1), (QStringList{QString(), QStringLiteral("2"), QString(), QStringLiteral("12"),
                                                         QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
}

void TransferTest::proceduresLeaveTheCountersAlone()
{
    Form1 &form = *m_form;
    // The counters are set by hand to a new record behind six others. SetData must write to
    // CurRec, 7, and leave record 6 empty; writing by RecCount would overwrite the last registered
    // record.
    form.CurRec = 7;
    form.RecCount = 6;
    form.NewData();
    form.SetData();
    form.GetData();
    QCOMPARE(form.CurRec, qint16(7));
    QCOMPARE(form.RecCount, qint16(6));
    QVERIFY(form.Records.field(6, records::Reki).isEmpty());
    QCOMPARE(form.Records.field(7, records::Reki), QStringLiteral("2"));
}

// As in the saving of the file, each break character gives one space, so CR LF gives two. The box
// must do this at the paste, so that the user sees what will be stored.
void TransferTest::pastedLineBreakBecomesASpace_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed"); // already in the box, the cursor at its end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected"); // what the box holds and the record stores
    // Held as int, the type of the field column: Qt Test checks the type of each value streamed
    // into a row.
    const int name = records::Name, birthday = records::Birthday;
    QTest::newRow("CR LF") << name << QStringLiteral("山田") << QStringLiteral("太郎\r\n花子") << QStringLiteral("山田太郎  花子");
    QTest::newRow("LF") << name << QString() << QStringLiteral("a\nb") << QStringLiteral("a b");
    QTest::newRow("CR") << birthday << QString() << QStringLiteral("40年\r5月") << QStringLiteral("40年 5月");
    QTest::newRow("line separator") << name << QString() << QStringLiteral("x\u2028y") << QStringLiteral("x y");
    QTest::newRow("paragraph separator") << birthday << QString() << QStringLiteral("x\u2029y") << QStringLiteral("x y");
    QTest::newRow("NEL, VT, FF") << name << QString() << QStringLiteral("1\u00852\u000B3\u000C4") << QStringLiteral("1 2 3 4");
    // The line feed before 昭和 gives one space and the CR LF behind it two. Breaks at the ends are
    // kept as spaces, not trimmed.
    QTest::newRow("at both ends") << birthday << QStringLiteral("-") << QStringLiteral("\n昭和\r\n") << QStringLiteral("- 昭和  ");
    QTest::newRow("a tab, as two spreadsheet cells give")
        << name << QStringLiteral("山田") << QStringLiteral("太郎\t花子") << QStringLiteral("山田太郎 花子");
    QTest::newRow("tabs in the birth date") << birthday << QString() << QStringLiteral("\t0401\t") << QStringLiteral(" 0401 ");
}

void TransferTest::pastedLineBreakBecomesASpace()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    Form1 &form = *m_form;
    form.show();
    // The focus and the paste key work reliably only in an active window, so the test waits for it
    // before touching the box.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *box = field == records::Name ? form.txtName : form.txtBirthday;
    box->setFocus();
    box->insert(typed); // as an input method commits it
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->displayText(), expected);                // what the user sees is what it holds
    QCOMPARE(box->cursorPosition(), int(expected.size())); // after the pasted text, as ever
    // Registering carries the text on into the record, so the next check covers the stored text as
    // well as the one displayed.
    form.amdAdd->click();
    QCOMPARE(form.Records.field(1, field), expected);
}

void TransferTest::registeringKeepsWhatTheUserLeftAlone_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<UserDoes>("action");
    QTest::addColumn<QStringList>("stored"); // the record registered
    QTest::addColumn<QByteArray>("saved");   // the file after 終了
    // Era 4, prefecture 47, PC 3 and phone 9 are all values the controls cannot show. A save that
    // wrote what the controls show would lose them; sex 2 is shown, as female.
    const QByteArray unshowable("\"R\",4,\"d\",47,2,3,9\r\n");
    // The name R and the birth date d are the same in these rows, so only the five numbers are
    // passed.
    const auto fields = [](const char *era, const char *ken, const char *sex, const char *pc, const char *phone) {
        return QStringList{QStringLiteral("R"),      QString::fromLatin1(era), QStringLiteral("d"),       QString::fromLatin1(ken),
                           QString::fromLatin1(sex), QString::fromLatin1(pc),  QString::fromLatin1(phone)};
    };
    const auto line = [](const char *text) { return QByteArray(text) + "\r\n"; };
    // clang-format off
    QTest::newRow("nothing changed")  << unshowable << UserDoes::Nothing            << fields("4", "47", "2", "3", "9") << unshowable;
    QTest::newRow("the name changed") << unshowable << UserDoes::TypesAName         << QStringList{QStringLiteral("Rx"), QStringLiteral("4"), QStringLiteral("d"), QStringLiteral("47"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("9")}
                                                                                    << line("\"Rx\",4,\"d\",47,2,3,9");
    // The shown era is empty, so one press of the down key selects entry 0. The other unshowable
    // numbers must stay as they were.
    QTest::newRow("an era chosen")    << unshowable << UserDoes::ArrowsToTheNextEra << fields("0", "47", "2", "3", "9") << line("\"R\",0,\"d\",47,2,3,9");
    QTest::newRow("a prefecture")     << unshowable << UserDoes::ClicksAPrefecture  << fields("4", "5", "2", "3", "9")  << line("\"R\",4,\"d\",5,2,3,9");
    QTest::newRow("male")             << unshowable << UserDoes::ClicksMale         << fields("4", "47", "1", "3", "9") << line("\"R\",4,\"d\",47,1,3,9");
    // A click on the button that is already on changes nothing, so the file keeps its 2.
    QTest::newRow("female, as shown") << unshowable << UserDoes::ClicksFemale       << fields("4", "47", "2", "3", "9") << unshowable;
    // PC 3 is shown as a clear box, so one click checks it and stores 1, not a value counted on
    // from 3.
    QTest::newRow("the PC box")       << unshowable << UserDoes::ClicksPC           << fields("4", "47", "2", "1", "9") << line("\"R\",4,\"d\",47,2,1,9");
    QTest::newRow("the phone box")    << unshowable << UserDoes::ClicksPhone        << fields("4", "47", "2", "3", "1") << line("\"R\",4,\"d\",47,2,3,1");
    QTest::newRow("a new record after it stores the defaults") << unshowable << UserDoes::GoesToANewRecord
        << QStringList{QString(), QStringLiteral("2"), QString(), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}
        << unshowable + line("\"\",2,\"\",12,1,0,0");
    // 01 shows female, and 1 would read as male at the next start.
    QTest::newRow("sex 01 stays")     << line("\"R\",2,\"d\",12,01,0,0") << UserDoes::Nothing << fields("2", "12", "01", "0", "0") << line("\"R\",2,\"d\",12,01,0,0");
    QTest::newRow("hand-made numbers stay") << line("\"R\", 3 ,\"d\",+5,1,1.0,0") << UserDoes::Nothing << fields(" 3 ", "+5", "1", "1.0", "0")
                                            << line("\"R\", 3 ,\"d\",+5,1,1.0,0");
    // clang-format on
}

void TransferTest::registeringKeepsWhatTheUserLeftAlone()
{
    QFETCH(QByteArray, file);
    QFETCH(UserDoes, action);
    QFETCH(QStringList, stored);
    QFETCH(QByteArray, saved);
    // init has already loaded a form in the empty home. It is dropped before the file is written,
    // so that the form below is the one that reads it.
    m_form.reset();
    m_home->writeDataFile(file);
    Form1 form;
    QVERIFY(loadAndShow(form));
    act(form, action);
    form.amdAdd->click();
    // CurRec is 2 after the step to a new record and 1 in the other rows, so this looks at the
    // record just registered.
    QCOMPARE(recordFields(form.Records, form.CurRec), stored);
    MessageWatcher watcher(*m_home);
    form.cmdExit->click();
    // The bytes are compared, not the fields, so a change of spacing, quotes or line ends fails as
    // well.
    QCOMPARE(m_home->dataFileBytes(), saved);
}

// Only 携帯 toggled (Alt+P), then 登録 and 終了: every other field keeps its bytes, whatever
// the hand that made them wrote there.
void TransferTest::registeringKeepsHandMadeFields_data()
{
    QTest::addColumn<QByteArray>("file");  // record 1, its phone clear
    QTest::addColumn<QByteArray>("saved"); // the same, its phone checked
    // clang-format off
    QTest::newRow("prefecture 01")       << QByteArray("\"R\",2,\"d\",01,1,0,0\r\n")    << QByteArray("\"R\",2,\"d\",01,1,0,1\r\n");
    // As a number this is 615, which the list cannot show. Writing the number back would also drop
    // the leading zero.
    QTest::newRow("prefecture 0615")     << QByteArray("\"R\",2,\"d\",0615,1,0,0\r\n")  << QByteArray("\"R\",2,\"d\",0615,1,0,1\r\n");
    QTest::newRow("era ' 3 '")           << QByteArray("\"R\", 3 ,\"d\",12,1,0,0\r\n")  << QByteArray("\"R\", 3 ,\"d\",12,1,0,1\r\n");
    QTest::newRow("era 元号")            << sjis(QStringLiteral("\"R\",元号,\"d\",12,1,0,0\r\n")) << sjis(QStringLiteral("\"R\",元号,\"d\",12,1,0,1\r\n"));
    QTest::newRow("an empty era")        << QByteArray("\"R\",,\"d\",12,1,0,0\r\n")     << QByteArray("\"R\",,\"d\",12,1,0,1\r\n");
    QTest::newRow("an empty prefecture") << QByteArray("\"R\",2,\"d\",,1,0,0\r\n")      << QByteArray("\"R\",2,\"d\",,1,0,1\r\n");
    QTest::newRow("an empty sex")        << QByteArray("\"R\",2,\"d\",12,,0,0\r\n")     << QByteArray("\"R\",2,\"d\",12,,0,1\r\n");
    QTest::newRow("sex ' 1 '")           << QByteArray("\"R\",2,\"d\",12, 1 ,0,0\r\n")  << QByteArray("\"R\",2,\"d\",12, 1 ,0,1\r\n");
    // Twenty nines exceed 2 to the power of 64, about 1.8 × 10^19, so no 64-bit integer can carry
    // the value from reading to writing; its text has to be kept.
    QTest::newRow("a PC beyond 64 bits") << QByteArray("\"R\",2,\"d\",12,1,99999999999999999999,0\r\n")
                                         << QByteArray("\"R\",2,\"d\",12,1,99999999999999999999,1\r\n");
    // The quotes belong to what is kept: the number goes back quoted, although the program writes
    // its own numbers without them.
    QTest::newRow("a quoted number")     << QByteArray("\"R\",\"3\",\"d\",12,1,0,0\r\n") << QByteArray("\"R\",\"3\",\"d\",12,1,0,1\r\n");
    QTest::newRow("all of them at once") << sjis(QStringLiteral("\"R\",元号,\"d\",0615, 1 ,,0\r\n")) << sjis(QStringLiteral("\"R\",元号,\"d\",0615, 1 ,,1\r\n"));
    // The boxes show one line; the name left alone keeps its line break.
    QTest::newRow("a line break in the name") << QByteArray("\"R\r\nS\",2,\"d\",12,1,0,0\r\n") << QByteArray("\"R\r\nS\",2,\"d\",12,1,0,1\r\n");
    // The reverse of the row with the quoted number: texts read without quotes go back without
    // them while they are left alone.
    QTest::newRow("an unquoted name")    << QByteArray("R,2,d,12,1,0,0\r\n")            << QByteArray("R,2,d,12,1,0,1\r\n");
    // clang-format on
}

void TransferTest::registeringKeepsHandMadeFields()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    m_form.reset();
    m_home->writeDataFile(file);
    Form1 form;
    QVERIFY(loadAndShow(form));
    // Taken before the key is pressed. Only the phone is then replaced in this copy, so the later
    // comparison proves that the other six fields did not move.
    QStringList stored = recordFields(form.Records, 1);
    pressAlt(form, Qt::Key_P);
    QCOMPARE(form.chkPhone->value(), 1);
    // The access key of the register button. Unlike a click, it does not go through the mouse, so
    // the whole change is made from the keyboard.
    pressAlt(form, Qt::Key_U);
    stored[records::Phone - 1] = QStringLiteral("1");
    QCOMPARE(recordFields(form.Records, 1), stored);
    MessageWatcher watcher(*m_home);
    form.cmdExit->click();
    QCOMPARE(m_home->dataFileBytes(), saved);
}

// A record that straddles lines, as a file of another shape is read, is registered with one
// control changed: every text of the file is still there, and the file reads back as the
// same records but for that one field.
void TransferTest::registeringAFileOfAnotherShapeLosesNoText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rec"); // stepped to with >>
    QTest::addColumn<UserDoes>("action");
    QTest::addColumn<QByteArray>("saved");
    // clang-format off
    // A column added in Calc: each line's eighth field is read as the next record's name.
    const QString calc = QStringLiteral("\"山田太郎\",2,\"0401\",12,1,1,0,\"メモ1\"\r\n"
                                        "\"髙橋①子\",3,\"0615\",13,0,0,1,\"メモ2\"\r\n"
                                        "\"佐藤花子\",2,\"1130\",26,0,1,0,\"\"\r\n");
    QTest::newRow("a column added in Calc, 携帯 on record 2") << sjis(calc) << 2 << UserDoes::ClicksPhone
        << sjis(QString(calc).replace(QStringLiteral("13,0,0,1"), QStringLiteral("13,0,1,1")));
    // The same in UTF-8, as Calc saves it: the save writes it in Shift_JIS, every field where it was.
    QTest::newRow("a column added in Calc, in UTF-8, 携帯 on record 2") << calc.toUtf8() << 2 << UserDoes::ClicksPhone
        << sjis(QString(calc).replace(QStringLiteral("13,0,0,1"), QStringLiteral("13,0,1,1")));
    // The line feeds that section() takes away are put back, so the three lines differ from the
    // rows above in nothing but the encoding of the middle one. All of it is expected back in
    // Shift_JIS.
    QTest::newRow("a line of UTF-8 amid Shift_JIS, 携帯 on record 2") << sjis(calc.section(u'\n', 0, 0) + u'\n') + calc.section(u'\n', 1, 1).toUtf8() + '\n' + sjis(calc.section(u'\n', 2))
        << 2 << UserDoes::ClicksPhone << sjis(QString(calc).replace(QStringLiteral("13,0,0,1"), QStringLiteral("13,0,1,1")));
    // Record 3's name is line 2's seventh field, the unquoted 1.
    QTest::newRow("a column added in Calc, the name of record 3") << sjis(calc) << 3 << UserDoes::TypesAName
        << sjis(QString(calc).replace(QStringLiteral("13,0,0,1,"), QStringLiteral("13,0,0,\"1x\",")));
    // A line of six fields: record 1 takes its phone from line 2's name.
    const QString six = QStringLiteral("\"山田太郎\",2,\"0401\",12,1,1\r\n"
                                       "\"佐藤花子\",3,\"0615\",13,0,0,1\r\n"
                                       "\"鈴木一郎\",2,\"\",12,1,0,0\r\n");
    QTest::newRow("a line of six fields, the name of record 1") << sjis(six) << 1 << UserDoes::TypesAName
        << sjis(QString(six).replace(QStringLiteral("山田太郎"), QStringLiteral("山田太郎x")));
    // The file ends before record 3's phone: that field alone follows the last line end.
    QTest::newRow("a line of six fields, 携帯 on the last record, cut short") << sjis(six) << 3 << UserDoes::ClicksPhone
        << sjis(six + QStringLiteral("1"));
    // clang-format on
}

void TransferTest::registeringAFileOfAnotherShapeLosesNoText()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rec);
    QFETCH(UserDoes, action);
    QFETCH(QByteArray, saved);
    m_form.reset();
    m_home->writeDataFile(file);
    // Copies of the table outlive the form: one from before the change and one from after
    // registering. They are compared with what a second form reads from the saved file.
    records::RecordTable before;
    records::RecordTable registered;
    qint16 count = 0;
    {
        Form1 form;
        {
            // Has a scope of its own, so the notice about the file's shape is dealt with before
            // the steps that follow and is not mixed up with messages from the exit.
            MessageWatcher shapeNotice(*m_home);
            QVERIFY(loadAndShow(form));
            // The notice may come only after the window is shown, so the check runs the event loop
            // until it has arrived.
            QTRY_COMPARE(shapeNotice.seen.size(), 1);
        }
        while (form.CurRec < rec)
            form.cmdFF->click();
        // Taken after stepping to the record and before acting on it, so that the single
        // difference from the later copy should be the changed field.
        before = form.Records;
        act(form, action);
        form.amdAdd->click();
        registered = form.Records;
        count = form.RecCount;
        MessageWatcher watcher(*m_home);
        form.cmdExit->click();
    }
    // The form has been closed and destroyed by now, so the file is in its final state.
    QCOMPARE(m_home->dataFileBytes(), saved);

    // Read again, the file holds the records the window held, that field aside.
    m_form = std::make_unique<Form1>();
    QVERIFY(m_form->Form1_Load());
    QCOMPARE(m_form->RecCount, count);
    // The rows use two actions: the phone click changes the phone, the typing changes the name.
    const int changed = action == UserDoes::ClicksPhone ? records::Phone : records::Name;
    for (int r = 1; r <= count; ++r) {
        // One cell is compared with the table after registering and all the others with the table
        // before it, so damage to a neighbouring record is caught too.
        for (int f = 1; f <= records::FieldCount; ++f)
            QCOMPARE(m_form->Records.field(r, f), (r == rec && f == changed ? registered : before).field(r, f));
    }
}

void TransferTest::registeringTellsWhatTheRecordLoses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typedEra"); // null: the era box is left alone
    QTest::addColumn<QStringList>("told"); // parts of the one notice; none: no notice
    QTest::addColumn<QString>("storedEra");
    // A null text, meant to differ from the empty one further down: null leaves the era box
    // untouched, while the empty text stands for a box the user has cleared, which stores -1.
    const QString alone;
    // clang-format off
    QTest::newRow("nothing lost")          << QStringLiteral("山田") << alone                  << QStringList{} << QStringLiteral("2");
    QTest::newRow("an era of the list")    << QStringLiteral("山田") << QStringLiteral("平成") << QStringList{} << QStringLiteral("3");
    QTest::newRow("the era emptied")       << QStringLiteral("山田") << QStringLiteral("")      << QStringList{} << QStringLiteral("-1");
    QTest::newRow("an era not in the list") << QStringLiteral("山田") << QStringLiteral("令和") << QStringList{QStringLiteral("「令和」は一覧にない")} << QStringLiteral("-1");
    // The match with the list is exact: a space behind 昭和 makes it another text, and -1 is stored
    // instead of 2.
    QTest::newRow("an era with a space")   << QStringLiteral("山田") << QStringLiteral("昭和 ") << QStringList{QStringLiteral("「昭和 」は一覧にない")} << QStringLiteral("-1");
    // Pairs that are one character of JIS X 0208, which the window's font draws the same.
    QTest::newRow("a wave dash, cent, pound, not, dash") << QStringLiteral("〜¢£¬—") << alone << QStringList{} << QStringLiteral("2");
    // And two that it draws otherwise: upright against slanted, narrow against wide.
    QTest::newRow("double bars and a minus") << QStringLiteral("‖−") << alone << QStringList{QStringLiteral("「‖」 → 「∥」"), QStringLiteral("「−」 → 「－」")} << QStringLiteral("2");
    QTest::newRow("a yen sign")            << QStringLiteral("¥田") << alone                   << QStringList{QStringLiteral("「¥」 → 「\\」")} << QStringLiteral("2");
    QTest::newRow("a typed quote")         << QStringLiteral("\"愛称\"") << alone            << QStringList{QStringLiteral("「\"」 → 「”」")} << QStringLiteral("2");
    // A look-alike, a lost character and an era outside the list are three kinds of loss, and they
    // must come together in a single notice.
    QTest::newRow("all three in one notice") << QStringLiteral("‾€") << QStringLiteral("令和")
        << QStringList{QStringLiteral("「‾」 → 「~」"), QStringLiteral("「€」"), QStringLiteral("「?」"), QStringLiteral("「令和」は一覧にない")} << QStringLiteral("-1");
    // clang-format on
}

void TransferTest::registeringTellsWhatTheRecordLoses()
{
    QFETCH(QString, name);
    QFETCH(QString, typedEra);
    QFETCH(QStringList, told);
    QFETCH(QString, storedEra);
    Form1 &form = *m_form;
    QVERIFY(loadAndShow(form));
    form.txtName->setText(name);
    if (!typedEra.isNull()) {
        QLineEdit *edit = form.cboReki->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // Deletes the selected era. For the empty row this is the whole action, since there is
        // nothing left to type.
        QTest::keyClick(edit, Qt::Key_Delete);
        typeWithInputMethod(edit, typedEra);
        QCOMPARE(form.cboReki->currentText(), typedEra);
    }
    // Set up after the typing, so it counts only the notices that registering brings up.
    MessageWatcher watcher(*m_home);
    form.amdAdd->click();
    QCOMPARE(form.Records.field(1, records::Reki), storedEra);
    // The table keeps the name as typed. The replacement of characters belongs to writing the
    // file, so the user can still correct the name after the notice.
    QCOMPARE(form.Records.field(1, records::Name), name);
    // Checked before the loop reads seen.first(): where parts are expected, the list is then known
    // not to be empty.
    QCOMPARE(watcher.seen.size(), told.isEmpty() ? 0 : 1);
    for (const QString &part : told)
        QVERIFY2(watcher.seen.first().text.contains(part), qPrintable(watcher.seen.first().text));
}

// A quote read from the file in an unquoted name is written back as it was read while the
// name is left alone: nothing changes that the user could see.
void TransferTest::registeringTellsNothingOfTextsLeftAlone()
{
    m_form.reset();
    // The quotes stand inside fields that do not begin with one, so they are part of the text.
    // Typed by the user, the same quote would be reported and written as ”.
    const QByteArray file("a\"b,2,c\"d,12,1,0,0\r\n");
    m_home->writeDataFile(file);
    Form1 form;
    QVERIFY(loadAndShow(form));
    QCOMPARE(form.txtName->text(), QStringLiteral("a\"b"));
    MessageWatcher watcher(*m_home);
    pressAlt(form, Qt::Key_P);
    pressAlt(form, Qt::Key_U);
    // Gives a late notice time to appear; counting at once could find none simply because it had
    // not come yet.
    QTest::qWait(50);
    QCOMPARE(watcher.seen.size(), 0);
    form.cmdExit->click();
    QCOMPARE(m_home->dataFileBytes(), QByteArray("a\"b,2,c\"d,12,1,0,1\r\n"));
}

void TransferTest::startUpTellsOfAFileOfAnotherShape_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("told"); // parts of the notice; none: no notice
    const QByteArray line("\"a\",2,\"\",12,1,0,0\r\n");
    // clang-format off
    QTest::newRow("as the program writes it") << line + line << QStringList{};
    QTest::newRow("eight fields")  << line + "\"b\",2,\"\",12,1,0,0,x\r\n" + line << QStringList{QStringLiteral("項目が 7 つでない行"), QStringLiteral("（2 行目）")};
    // Each of the twelve lines has one field. The notice names the first ten and gives the rest as
    // a count, so its length stays bounded in a long file.
    QTest::newRow("many lines")    << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n")
                                   << QStringList{QStringLiteral("1、2、3、4、5、6、7、8、9、10 行目ほか 2 行")};
    QTest::newRow("a BOM")         << "\xEF\xBB\xBF" + line << QStringList{QStringLiteral("BOM")};
    // The first line is plain ASCII and fits both encodings, so the second alone decides. With
    // nothing that must be Shift_JIS, the file as a whole is read as UTF-8.
    QTest::newRow("UTF-8")         << line + "\"\xe4\xb8\x80\xe9\x83\x8e\xe4\xb8\x80\",2,\"\",12,1,0,0\r\n" << QStringList{QStringLiteral("UTF-8（BOM なし）です。UTF-8 として読みました"), QStringLiteral("シフトJIS）で書き直します")};
    QTest::newRow("a UTF-8 line")  << QByteArray("\"\x8e\x52\",2,\"\",12,1,0,0\r\n\"\xe4\xb8\x80\",2,\"\",12,1,0,0\r\n") << QStringList{QStringLiteral("UTF-8 で書かれた行があります（2 行目）"), QStringLiteral("シフトJIS）で書き直します")};
    QTest::newRow("a header row")  << QByteArray("name,era,birthday,prefecture,sex,pc,phone\r\n") + line << QStringList{QStringLiteral("1 行目は見出しの行のようです")};
    QTest::newRow("0x1A in a name") << QByteArray("\"a\x1A\",2,\"\",12,1,0,0\r\n") + line << QStringList{QStringLiteral("制御文字"), QStringLiteral("（1 行目）")};
    // The size is given because the text is full of zero bytes and would end at the first one: two
    // bytes of BOM and seven characters of two bytes make 16. The digit 1 is written \x31 since
    // \01 would be read as one octal escape.
    QTest::newRow("UTF-16")        << QByteArray("\xFF\xFE\"\0a\0\"\0,\0\x31\0\r\0\n\0", 16) << QStringList{QStringLiteral("UTF-16（リトルエンディアン、BOM つき）")};
    QTest::newRow("UTF-8 that Shift_JIS cannot keep") << QStringLiteral("\"𠮷田\",2,\"\",12,1,0,0\r\n\"a‾\",2,\"¥1\",12,1,0,0\r\n\"‾\",2,\"\",12,1,0,0\r\n").toUtf8()
        << QStringList{QStringLiteral("「?」になります: 「𠮷」（1 行目）。"), QStringLiteral("右の文字に変わります: 「‾」 → 「~」（2、3 行目）、「¥」 → 「\\」（2 行目）。")};
    // clang-format on
}

void TransferTest::startUpTellsOfAFileOfAnotherShape()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, told);
    m_form.reset();
    m_home->writeDataFile(file);
    // Set up before the form loads, since the notice belongs to the start and could otherwise be
    // missed.
    MessageWatcher watcher(*m_home);
    Form1 form;
    QVERIFY(loadAndShow(form));
    QTRY_COMPARE(watcher.seen.size(), told.isEmpty() ? 0 : 1);
    QTest::qWait(50); // no second notice follows
    // The first check can be met as soon as the count is right. This one, after the wait, proves
    // that it stays right.
    QCOMPARE(watcher.seen.size(), told.isEmpty() ? 0 : 1);
    for (const QString &part : told)
        QVERIFY2(watcher.seen.first().text.contains(part), qPrintable(watcher.seen.first().text));
    // Untouched, the file goes back as it came.
    form.cmdExit->click();
    // Holds for the UTF-8 and UTF-16 rows as well: reading a file in another encoding must not
    // rewrite it when no record has been registered.
    QCOMPARE(m_home->dataFileBytes(), file);
}

// These tests use widgets and the clipboard, so they need a full QApplication.
QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
