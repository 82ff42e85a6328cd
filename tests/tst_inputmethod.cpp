// Compositions of an input method: committed into their own box before the focus moves or a
// command runs, and a late repeat of a committed composition dropped wherever it arrives.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "records/FieldNumber.h"
#include "desktop/input/AltChordCommit.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "desktop/input/InputMethodGuard.h"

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
#include <QtGui/qtgui-config.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

using desktop::InputMethodGuard;
using window::Form1;

namespace {

void compose(QWidget *box, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(box, &event);
}

#if QT_CONFIG(xcb)
QByteArray x11Event()
{
    return QByteArrayLiteral("xcb_generic_event_t");
}
#endif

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
    void accessKeyRegistersTheCompositionAtOnce();
#if QT_CONFIG(xcb)
    void altChordWaitsForTheInputMethod_data();
    void altChordWaitsForTheInputMethod();
    void heldChordGoesOnWithoutAlt();
#endif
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
    // clang-format off
    QTest::newRow("commits without composition, twice the same")
        << QStringLiteral("c:田 c:田") << QStringLiteral("田田");
    QTest::newRow("the same word composed and committed twice")
        << QStringLiteral("p:やまだ p:山田 c:山田 p:やまだ p:山田 c:山田") << QStringLiteral("山田山田");
    QTest::newRow("a key between a commit and the same text")
        << QStringLiteral("p:やまだ c:山田 k c:山田") << QStringLiteral("山田a山田");
    QTest::newRow("a commit that opens the next composition")
        << QStringLiteral("p:やまだ b:山|だ c:田") << QStringLiteral("山田");
    // clang-format on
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
        } else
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
    QVERIFY(loadAndShow(form));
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
    QVERIFY(loadAndShow(form));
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
    QVERIFY(loadAndShow(form));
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
    QVERIFY(loadAndShow(form));
    compose(form.txtName, QStringLiteral("東京"));
    QListWidgetItem *yamagata = form.lstKen->item(5);
    form.lstKen->scrollToItem(yamagata);
    QTest::mouseClick(form.lstKen->viewport(), Qt::LeftButton, {}, form.lstKen->visualItemRect(yamagata).center());
    QCOMPARE(form.lstKen->selectedIndex(), 5);
    QCOMPARE(form.txtName->text(), QStringLiteral("東京"));
    commit(QApplication::focusWidget(), QStringLiteral("東京")); // ibus's repeat
    QCOMPARE(form.lstKen->selectedIndex(), 5);
}

// The access key with no Alt key event before it, as when the input method still holds the
// Alt key: the composition is committed before the click, which comes at once.
void InputMethodTest::accessKeyRegistersTheCompositionAtOnce()
{
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    compose(form.txtName, QStringLiteral("山田"));
    QShortcutEvent shortcut(form.amdAdd->shortcut(), 0);
    QApplication::sendEvent(form.amdAdd, &shortcut);
    QCOMPARE(form.RecCount, qint16(1));
    QCOMPARE(form.Records.field(1, records::Name), QStringLiteral("山田"));
    QCOMPARE(form.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(QApplication::focusWidget(), form.txtName);
}

#if QT_CONFIG(xcb)
// Keys as X11 reports them, before Qt hands them to the input method: one with Alt held waits,
// and the keys after it, until the Alt key has come back from the input method; then the
// composition the input method holds by then is committed and the keys go on, in order.
void InputMethodTest::altChordWaitsForTheInputMethod_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("responseType");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("held");
    const QByteArray x11("xcb_generic_event_t");
    // clang-format off
    QTest::newRow("letter with Alt") << x11 << int(XCB_KEY_PRESS) << int(XCB_MOD_MASK_1) << true;
    QTest::newRow("letter with Alt and Shift")
        << x11 << int(XCB_KEY_PRESS) << int(XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT) << true;
    QTest::newRow("letter with Alt, sent again")
        << x11 << int(XCB_KEY_PRESS | 0x80) << int(XCB_MOD_MASK_1) << false;
    QTest::newRow("letter alone") << x11 << int(XCB_KEY_PRESS) << 0 << false;
    QTest::newRow("letter with Shift") << x11 << int(XCB_KEY_PRESS) << int(XCB_MOD_MASK_SHIFT) << false;
    QTest::newRow("Ctrl+Alt, AltGr on some keyboards")
        << x11 << int(XCB_KEY_PRESS) << int(XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL) << false;
    QTest::newRow("letter with Super") << x11 << int(XCB_KEY_PRESS) << int(XCB_MOD_MASK_4) << false;
    QTest::newRow("release with Alt") << x11 << int(XCB_KEY_RELEASE) << int(XCB_MOD_MASK_1) << false;
    QTest::newRow("button press with Alt") << x11 << int(XCB_BUTTON_PRESS) << int(XCB_MOD_MASK_1) << false;
    QTest::newRow("not an X11 event") << QByteArray("windows_generic_MSG") << int(XCB_KEY_PRESS)
                                      << int(XCB_MOD_MASK_1) << false;
    // clang-format on
}

void InputMethodTest::altChordWaitsForTheInputMethod()
{
    QFETCH(QByteArray, eventType);
    QFETCH(int, responseType);
    QFETCH(int, state);
    QFETCH(bool, held);
    Boxes b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    // The box shows what the input method has answered so far of "yamadatarou", space, Return.
    compose(b.first, QStringLiteral("やまだｔ"));
    QList<QByteArray> resent;
    desktop::AltChordCommit filter(*b.guard, [&resent](const QByteArray &key) { resent << key; });

    xcb_key_press_event_t key{};
    key.response_type = uint8_t(responseType);
    key.detail = 30; // u on a PC keyboard
    key.state = uint16_t(state);
    xcb_key_press_event_t release = key;
    release.response_type = XCB_KEY_RELEASE;
    release.state = XCB_MOD_MASK_1;
    QCOMPARE(filter.nativeEventFilter(eventType, &key, nullptr), held);
    QCOMPARE(filter.nativeEventFilter(x11Event(), &release, nullptr), held); // waits behind it
    // Nothing is committed as the box shows it.
    QCOMPARE(b.first->text(), QString());
    QCOMPARE(b.guard->composingIn(), b.first);

    // The input method's later answers: the rest of the name, converted, committed by Return;
    // then the Alt key, which it had before the chord.
    compose(b.first, QStringLiteral("山田太郎"));
    commit(b.first, QStringLiteral("山田太郎"));
    QCOMPARE(resent.size(), 0);
    QTest::keyPress(b.first, Qt::Key_Alt);
    QCOMPARE(b.first->text(), QStringLiteral("山田太郎"));
    QCOMPARE(resent.size(), held ? 2 : 0);
    if (held) {
        QCOMPARE(reinterpret_cast<const xcb_key_press_event_t *>(resent[0].constData())->response_type, key.response_type);
        QCOMPARE(reinterpret_cast<const xcb_key_press_event_t *>(resent[1].constData())->response_type, release.response_type);
    }
    QTest::keyRelease(b.first, Qt::Key_Alt);
    QCOMPARE(b.clicks, 0);

    // With Alt back from the input method, the next chord goes on at once.
    QVERIFY(!filter.nativeEventFilter(eventType, &key, nullptr));
}

// The Alt key that never comes back (the focus went elsewhere meanwhile): the held keys go
// on after a while, and the composition is committed first.
void InputMethodTest::heldChordGoesOnWithoutAlt()
{
    Boxes b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.first->setFocus();
    compose(b.first, QStringLiteral("山田"));
    QList<QByteArray> resent;
    desktop::AltChordCommit filter(*b.guard, [&resent](const QByteArray &key) { resent << key; });
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = 30;
    key.state = XCB_MOD_MASK_1;
    QVERIFY(filter.nativeEventFilter(x11Event(), &key, nullptr));
    QTRY_COMPARE(resent.size(), 1);
    QCOMPARE(b.first->text(), QStringLiteral("山田"));
}
#endif

QTEST_MAIN(InputMethodTest)
#include "tst_inputmethod.moc"
