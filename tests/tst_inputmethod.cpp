// Compositions of an input method: committed into their own box before the focus moves or a
// command runs, and a late repeat of a committed composition dropped wherever it arrives.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "records/FieldNumber.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/InputMethodGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTest>
#include <QVBoxLayout>

using window::Form1;
using window::InputMethodGuard;

namespace {

void compose(QWidget *box, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(box, &event);
}

void commit(QWidget *box, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

// Two boxes and a button, as in the window, with the guard on them.
struct Boxes {
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("登録(&U)"), &window);
    InputMethodGuard *guard = new InputMethodGuard(&window, {first, second}, {button});
    int clicks = 0;
    QString firstWhenClicked;

    Boxes()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{first, second, button})
            layout->addWidget(w);
        QObject::connect(button, &QPushButton::clicked, [this] {
            ++clicks;
            firstWhenClicked = first->text();
        });
    }
};

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::setUpApplication(*qApp); }
    void committedBeforeFocusMovesOrCommandRuns_data();
    void committedBeforeFocusMovesOrCommandRuns();
    void ordinaryInputIsUntouched_data();
    void ordinaryInputIsUntouched();
    void popupLeavesCompositionOpen();
    void cancelledCompositionCommitsNothing();
    void altURegistersTheComposition();
    void forwardKeepsTheRepeatOutOfTheNewRecord();
    void eraTypedThroughTheInputMethod();
    void repeatIsNoSearchInThePrefectures();
};

void InputMethodTest::committedBeforeFocusMovesOrCommandRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("buttonClicked");
    QTest::newRow("click into the other box") << QStringLiteral("click box") << false;
    QTest::newRow("Tab to the other box") << QStringLiteral("tab") << false;
    QTest::newRow("Alt goes down") << QStringLiteral("alt") << false;
    QTest::newRow("click on the button") << QStringLiteral("click button") << true;
    QTest::newRow("the button's access key") << QStringLiteral("shortcut") << true;
    QTest::newRow("focus moved by the program") << QStringLiteral("setFocus") << false;
}

// The composition ends up in the first box, once: the repeat that ibus sends after the
// reset is dropped in whichever box it reaches.
void InputMethodTest::committedBeforeFocusMovesOrCommandRuns()
{
    QFETCH(QString, action);
    QFETCH(bool, buttonClicked);
    Boxes b;
    b.second->setText(QStringLiteral("山田"));
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    compose(b.first, QStringLiteral("にがつ"));
    QCOMPARE(b.guard->composingIn(), b.first);
    QCOMPARE(b.first->text(), QString());

    if (action == QLatin1String("click box"))
        QTest::mouseClick(b.second, Qt::LeftButton);
    else if (action == QLatin1String("tab"))
        QTest::keyClick(b.window.windowHandle(), Qt::Key_Tab);
    else if (action == QLatin1String("alt"))
        QTest::keyPress(b.window.windowHandle(), Qt::Key_Alt);
    else if (action == QLatin1String("click button"))
        QTest::mouseClick(b.button, Qt::LeftButton);
    else if (action == QLatin1String("shortcut"))
        QTest::keyClick(b.window.windowHandle(), Qt::Key_U, Qt::AltModifier);
    else
        b.second->setFocus();

    QCOMPARE(b.first->text(), QStringLiteral("にがつ"));
    QCOMPARE(b.guard->composingIn(), nullptr);
    QTRY_COMPARE(b.clicks, buttonClicked ? 1 : 0);
    if (buttonClicked)
        QCOMPARE(b.firstWhenClicked, QStringLiteral("にがつ"));

    QWidget *late = b.second->hasFocus() ? static_cast<QWidget *>(b.second) : b.first;
    commit(late, QStringLiteral("にがつ"));
    QCOMPARE(b.first->text(), QStringLiteral("にがつ"));
    QCOMPARE(b.second->text(), QStringLiteral("山田"));
}

void InputMethodTest::ordinaryInputIsUntouched_data()
{
    // Steps in the first box, apart by spaces: "p:TEXT" a preedit, "c:TEXT" a commit, "b:COMMIT|PREEDIT" both
    // in one event, "k" a typed key.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("commits without composition, twice the same")
        << QStringLiteral("c:田 c:田") << QStringLiteral("田田");
    QTest::newRow("the same word composed and committed twice")
        << QStringLiteral("p:やまだ p:山田 c:山田 p:やまだ p:山田 c:山田") << QStringLiteral("山田山田");
    QTest::newRow("a key between a commit and the same text")
        << QStringLiteral("p:やまだ c:山田 k c:山田") << QStringLiteral("山田a山田");
    QTest::newRow("a commit that opens the next composition")
        << QStringLiteral("p:やまだ b:山|だ c:田") << QStringLiteral("山田");
}

void InputMethodTest::ordinaryInputIsUntouched()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    Boxes b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("k"))
            QTest::keyClick(b.first, Qt::Key_A);
        else if (step.startsWith(QLatin1String("p:")))
            compose(b.first, step.mid(2));
        else if (step.startsWith(QLatin1String("b:"))) {
            const QStringList parts = step.mid(2).split(QLatin1Char('|'));
            QInputMethodEvent event(parts[1], {});
            event.setCommitString(parts[0]);
            QApplication::sendEvent(b.first, &event);
        }
        else
            commit(b.first, step.mid(2));
    }
    QCOMPARE(b.first->text(), expected);
    QCOMPARE(b.guard->composingIn(), nullptr);
}

void InputMethodTest::popupLeavesCompositionOpen()
{
    Boxes b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    compose(b.first, QStringLiteral("にがつ"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(b.first, &popup);
    QCOMPARE(b.guard->composingIn(), b.first);
    QCOMPARE(b.first->text(), QString());
}

void InputMethodTest::cancelledCompositionCommitsNothing()
{
    Boxes b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    compose(b.first, QStringLiteral("にがつ"));
    compose(b.first, QString()); // Escape in the input method
    QTest::mouseClick(b.second, Qt::LeftButton);
    QCOMPARE(b.first->text(), QString());
    QCOMPARE(b.second->text(), QString());
}

// Alt+U while 山田 is still being converted registers 山田.
void InputMethodTest::altURegistersTheComposition()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    compose(form.txtName, QStringLiteral("山田"));
    QTest::keyPress(form.windowHandle(), Qt::Key_Alt);
    QCOMPARE(form.txtName->text(), QStringLiteral("山田"));
    commit(form.txtName, QStringLiteral("山田")); // ibus's repeat comes before the next key
    QCOMPARE(form.txtName->text(), QStringLiteral("山田"));
    QTest::keyClick(form.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QTest::keyRelease(form.windowHandle(), Qt::Key_Alt);
    QTRY_COMPARE(form.RecCount, qint16(1));
    QCOMPARE(form.Records.field(1, records::Name), QStringLiteral("山田"));
}

// >> on the last record with にがつ open in the birth date: the blank record stays blank.
void InputMethodTest::forwardKeepsTheRepeatOutOfTheNewRecord()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.txtName->setText(QStringLiteral("山田"));
    form.amdAdd_Click();
    form.txtBirthday->setFocus();
    compose(form.txtBirthday, QStringLiteral("にがつ"));
    QTest::mouseClick(form.cmdFF, Qt::LeftButton);
    QTRY_COMPARE(form.lblRec->text(), QStringLiteral("2/新規"));
    QCOMPARE(QApplication::focusWidget(), form.txtName);
    commit(form.txtName, QStringLiteral("にがつ")); // ibus's repeat, after the focus moved
    QCOMPARE(form.txtName->text(), QString());
    QCOMPARE(form.txtBirthday->text(), QString());
}

// The era box composes in its text field; the committed 平成 selects that era.
void InputMethodTest::eraTypedThroughTheInputMethod()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.cboReki->setFocus();
    form.cboReki->lineEdit()->selectAll(); // the user's composition replaces 昭和
    QWidget *typedInto = QApplication::focusWidget();
    compose(typedInto, QStringLiteral("へいせい"));
    compose(typedInto, QStringLiteral("平成"));
    QTest::mouseClick(form.txtName, Qt::LeftButton);
    QCOMPARE(form.cboReki->selectedIndex(), 3);
    commit(form.txtName, QStringLiteral("平成")); // ibus's repeat
    QCOMPARE(form.txtName->text(), QString());
}

// A click on 山形県 while 東京 is being converted: the repeat would search the list for 東京.
void InputMethodTest::repeatIsNoSearchInThePrefectures()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    compose(form.txtName, QStringLiteral("東京"));
    QListWidgetItem *yamagata = form.lstKen->item(5);
    form.lstKen->scrollToItem(yamagata);
    QTest::mouseClick(form.lstKen->viewport(), Qt::LeftButton, {},
                      form.lstKen->visualItemRect(yamagata).center());
    QCOMPARE(form.lstKen->selectedIndex(), 5);
    QCOMPARE(form.txtName->text(), QStringLiteral("東京"));
    commit(QApplication::focusWidget(), QStringLiteral("東京")); // ibus's repeat
    QCOMPARE(form.lstKen->selectedIndex(), 5);
}

QTEST_MAIN(InputMethodTest)
#include "tst_inputmethod.moc"
