// Moving values between the controls and the record shown.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using window::Form1;

namespace {

void fillRecord(Form1 &form, int rec, const QStringList &texts)
{
    for (int f = 1; f <= records::FieldCount; ++f)
        form.Records.setField(rec, f, texts.value(f - 1));
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT
private slots:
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

private:
    std::unique_ptr<DataHome> m_home;
    std::unique_ptr<Form1> m_form;
};

void TransferTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

void TransferTest::init()
{
    m_home = std::make_unique<DataHome>();
    m_form = std::make_unique<Form1>();
    QVERIFY(m_form->Form1_Load());
}

void TransferTest::cleanup()
{
    m_form.reset();
    m_home.reset();
}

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
    QTest::newRow("never filled") << QStringList{e, e, e, e, e, e, e} << e << 0 << QStringLiteral("明治") << 0 << false << 0 << 0;
    QTest::newRow("ordinary") << QStringList{QStringLiteral("山田"), QStringLiteral("3"), QStringLiteral("2年"), QStringLiteral("46"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}
                              << QStringLiteral("山田") << 3 << QStringLiteral("平成") << 46 << true << 1 << 0;
    QTest::newRow("no era, no prefecture, grayed") << QStringList{e, QStringLiteral("-1"), e, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2")}
                                                   << e << -1 << e << -1 << false << 2 << 2;
    QTest::newRow("sex other than 1 is female") << QStringList{e, QStringLiteral("2"), e, QStringLiteral("12"), QStringLiteral("01"), e, e}
                                                << e << 2 << QStringLiteral("昭和") << 12 << false << 0 << 0;
    QTest::newRow("values that cannot be shown") << QStringList{e, QStringLiteral("9"), e, QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("-1")}
                                                 << e << -1 << e << -1 << true << 0 << 0;
    QTest::newRow("beyond 16 bits") << QStringList{e, QStringLiteral("65538"), e, QStringLiteral("99999999999"), QStringLiteral("1"), QStringLiteral("65537"), QStringLiteral("1e30")}
                                    << e << -1 << e << -1 << true << 0 << 0;
    QTest::newRow("rounded halves") << QStringList{e, QStringLiteral("2.5"), e, QStringLiteral("12.5"), QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("1.5")}
                                    << e << 2 << QStringLiteral("昭和") << 12 << true << 0 << 2;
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
    QCOMPARE(form.lstKen->currentRow(), ken);
    QCOMPARE(form.optMale->isChecked(), male);
    QCOMPARE(form.optFemale->isChecked(), !male);
    QCOMPARE(form.chkPC->value(), pc);
    QCOMPARE(form.chkPhone->value(), phone);
    QCOMPARE(form.chkPC->checkState(), pc == 2 ? Qt::PartiallyChecked : pc == 1 ? Qt::Checked : Qt::Unchecked);
}

void TransferTest::setDataAfterGetDataKeepsTheTexts_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("stored");
    const QString e;
    const QStringList written = {QStringLiteral("  佐藤, 花子 "), QStringLiteral("-1"), QStringLiteral("元年 "), QStringLiteral("-1"),
                                 QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")};
    QTest::newRow("as the program writes it") << written << written;
    QTest::newRow("never filled stores what it shows")
        << QStringList{e, e, e, e, e, e, e}
        << QStringList{e, QStringLiteral("0"), e, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QTest::newRow("unshowable values store what is shown")
        << QStringList{QStringLiteral("x"), QStringLiteral("9"), e, QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("2")}
        << QStringList{QStringLiteral("x"), QStringLiteral("-1"), e, QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")};
    QString longName(40000, u'長');
    QTest::newRow("a name beyond 32767 characters") << QStringList{longName, QStringLiteral("0"), e, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}
                                                    << QStringList{longName, QStringLiteral("0"), e, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // A hand-edited file can hold a line break inside the quotes; the boxes show one line.
    QTest::newRow("line breaks from a file") << QStringList{QStringLiteral("上\r\n下"), QStringLiteral("2"), QStringLiteral("元年\u2028"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}
                                              << QStringList{QStringLiteral("上  下"), QStringLiteral("2"), QStringLiteral("元年 "), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
}

void TransferTest::setDataAfterGetDataKeepsTheTexts()
{
    QFETCH(QStringList, record);
    QFETCH(QStringList, stored);
    Form1 &form = *m_form;
    fillRecord(form, 1, record);
    form.GetData();
    form.SetData();
    QCOMPARE(recordFields(form.Records, 1), stored);
}

void TransferTest::newDataThenSetDataStoresTheDefaults()
{
    Form1 &form = *m_form;
    fillRecord(form, 1, {QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")});
    form.GetData();
    form.NewData();
    form.SetData();
    QCOMPARE(recordFields(form.Records, 1), (QStringList{QString(), QStringLiteral("2"), QString(), QStringLiteral("12"),
                                                QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
}

void TransferTest::proceduresLeaveTheCountersAlone()
{
    Form1 &form = *m_form;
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

void TransferTest::pastedLineBreakBecomesASpace_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");    // already in the box, the cursor at its end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected"); // what the box holds and the record stores
    const int name = records::Name, birthday = records::Birthday;
    QTest::newRow("CR LF") << name << QStringLiteral("山田") << QStringLiteral("太郎\r\n花子") << QStringLiteral("山田太郎  花子");
    QTest::newRow("LF") << name << QString() << QStringLiteral("a\nb") << QStringLiteral("a b");
    QTest::newRow("CR") << birthday << QString() << QStringLiteral("40年\r5月") << QStringLiteral("40年 5月");
    QTest::newRow("line separator") << name << QString() << QStringLiteral("x\u2028y") << QStringLiteral("x y");
    QTest::newRow("paragraph separator") << birthday << QString() << QStringLiteral("x\u2029y") << QStringLiteral("x y");
    QTest::newRow("NEL, VT, FF") << name << QString() << QStringLiteral("1\u00852\u000B3\u000C4") << QStringLiteral("1 2 3 4");
    QTest::newRow("at both ends") << birthday << QStringLiteral("-") << QStringLiteral("\n昭和\r\n") << QStringLiteral("- 昭和  ");
    QTest::newRow("a tab stays") << name << QString() << QStringLiteral("a\tb") << QStringLiteral("a\tb");
}

void TransferTest::pastedLineBreakBecomesASpace()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    Form1 &form = *m_form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *box = field == records::Name ? form.txtName : form.txtBirthday;
    box->setFocus();
    box->insert(typed); // as an input method commits it
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->displayText(), expected); // what the user sees is what it holds
    QCOMPARE(box->cursorPosition(), int(expected.size())); // after the pasted text, as ever
    form.amdAdd->click();
    QCOMPARE(form.Records.field(1, field), expected);
}

QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
