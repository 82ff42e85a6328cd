// What the keyboard and the mouse do in the window: tab order, access keys, the era
// box's typed text, the check boxes and the list box.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "records/FieldNumber.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"
#include "desktop/input/ImmediateAccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <vector>

using window::Form1;

// What an access key does beyond moving the focus to its control.
enum class AccessKeyEffect { Focuses, Selects, Toggles };
// Lets QTest carry the enum in a data column and hand it back through QFETCH. It has to stand
// outside any namespace, as the macro requires.
Q_DECLARE_METATYPE(AccessKeyEffect)

namespace {

// Japanese text arrives from the input method as one committed string per character.
void typeWithInputMethod(QWidget *widget, const QString &text)
{
    // One event goes out for each UTF-16 unit, so 大正 arrives as two commits and an empty text
    // sends nothing. Characters beyond the basic plane would be split in half; the test texts have
    // none.
    for (QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(widget, &event);
    }
}

// Holds every key the window system delivers to a window and hands the keys on later, in
// order, as Qt's AT-SPI bridge does while it waits for the screen reader's answer.
class KeyHolder : public QObject {
public:
    KeyHolder() { qApp->installEventFilter(this); }

    void handOn()
    {
        for (std::unique_ptr<QKeyEvent> &held : m_held)
            if (m_window)
                QCoreApplication::postEvent(m_window, held.release());
        m_held.clear();
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!key || !event->spontaneous() || !watched->isWindowType())
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        m_window = static_cast<QWindow *>(watched);
        m_held.push_back(std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                                                     k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count()));
        return true;
    }

private:
    QPointer<QWindow> m_window;
    std::vector<std::unique_ptr<QKeyEvent>> m_held;
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabOrder_data();
    void tabOrder();
    void accessKeys_data();
    void accessKeys();
    void accessKeysRegisterAndExit();
    void registerKeyActsAtOnce_data();
    void registerKeyActsAtOnce();
    void controlKeyThenRegisterKeepsTheOrder_data();
    void controlKeyThenRegisterKeepsTheOrder();
    void exitKeyActsAtOnce();
    void ambiguousAccessKeyOnlyMovesTheFocus();
    void nameKeyGoesToTheName_data();
    void nameKeyGoesToTheName();
    void accessKeyWaitsForHeldKeys_data();
    void accessKeyWaitsForHeldKeys();
    void altWithoutAccessKeyDoesNothing_data();
    void altWithoutAccessKeyDoesNothing();
    void enterInABoxAndEscapePressNoButton();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnExitEndsTheProgram_data();
    void enterOnExitEndsTheProgram();
    void typedEraTextDecidesTheEra_data();
    void typedEraTextDecidesTheEra();
    void clicksNeverGrayACheckBox();
    void listSelectionCannotBeCleared();
    void labelsAndFrameTakeNoFocus();

private:
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    QWidget *focused() const { return QApplication::focusWidget(); }

    std::unique_ptr<DataHome> m_home;
    std::unique_ptr<Form1> m_form;
};

void KeyboardTest::initTestCase()
{
    // Runs once, before the first form is made, because style and font belong to the application
    // and not to one window.
    app::setUpApplication(*qApp);
}

void KeyboardTest::init()
{
    // The data home comes before the form, since loading the form looks for its data file there.
    // QTest calls this before each data row as well as before each plain test.
    m_home = std::make_unique<DataHome>();
    m_form = std::make_unique<Form1>();
    QVERIFY(loadAndShow(*m_form));
}

void KeyboardTest::cleanup()
{
    // The reverse order of init: the form goes while its data folder still exists.
    m_form.reset();
    m_home.reset();
}

// Through the window, as the platform delivers keys: shortcuts first, then the focus widget.
void KeyboardTest::press(int key, Qt::KeyboardModifiers mods)
{
    // The window handle exists once the form has been shown, which init sees to. Keys are passed
    // as int because the test tables store them that way.
    QTest::keyClick(m_form->windowHandle(), Qt::Key(key), mods);
}

void KeyboardTest::tabOrder_data()
{
    // clang-format off
    QTest::addColumn<bool>("female");
    QTest::newRow("male selected") << false;
    QTest::newRow("female selected") << true;
    // clang-format on
}

void KeyboardTest::tabOrder()
{
    QFETCH(bool, female);
    Form1 &f = *m_form;
    // The male row needs no step here: the form opens with that option selected.
    if (female)
        f.optFemale->setChecked(true);
    // A group of radio buttons is one tab stop, the selected button, so the expected order depends
    // on the row.
    QRadioButton *option = female ? f.optFemale : f.optMale;
    // clang-format off
    const QList<QWidget *> order = {f.txtName, f.cboReki, f.txtBirthday, f.lstKen, option,
                                    f.chkPC, f.chkPhone, f.amdAdd, f.cmdExit, f.cmdRew, f.cmdFF};
    // clang-format on
    QCOMPARE(focused(), f.txtName);
    // Starts at 1 because the focus is already on order[0]. With 11 stops, the last round has i =
    // 11, and 11 % 11 = 0 expects the focus back in the name box.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        press(Qt::Key_Tab);
        QCOMPARE(focused(), order[i % order.size()]);
    }
    // Backwards from the name box: the first step wraps to index 10, the last one ends at index 0.
    // Qt reports Shift+Tab as the key Backtab with Shift held.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(), order[i]);
    }
}

void KeyboardTest::accessKeys_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");     // where the focus lands
    QTest::addColumn<AccessKeyEffect>("effect");
    QTest::newRow("Alt+B to the era box") << int(Qt::Key_B) << QStringLiteral("cboReki") << AccessKeyEffect::Focuses;
    QTest::newRow("Alt+A to the prefectures") << int(Qt::Key_A) << QStringLiteral("lstKen") << AccessKeyEffect::Focuses;
    QTest::newRow("Alt+F selects female") << int(Qt::Key_F) << QStringLiteral("optFemale") << AccessKeyEffect::Selects;
    QTest::newRow("Alt+M selects male") << int(Qt::Key_M) << QStringLiteral("optMale") << AccessKeyEffect::Selects;
    QTest::newRow("Alt+C toggles the PC box") << int(Qt::Key_C) << QStringLiteral("chkPC") << AccessKeyEffect::Toggles;
    QTest::newRow("Alt+P toggles the phone box") << int(Qt::Key_P) << QStringLiteral("chkPhone") << AccessKeyEffect::Toggles;
    // clang-format on
}

void KeyboardTest::accessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, target);
    QFETCH(AccessKeyEffect, effect);
    Form1 &f = *m_form;
    auto *widget = f.findChild<QWidget *>(target);
    QVERIFY(widget);
    auto *button = qobject_cast<QAbstractButton *>(widget);
    // Checks the table against the form: a row that selects or toggles must name a button, a row
    // that just focuses must not. The switch below relies on this when it uses button.
    QCOMPARE(button != nullptr, effect != AccessKeyEffect::Focuses);
    // Without this, Alt+M would prove nothing, as male is selected from the start. Qt refuses to
    // uncheck the selected button of an exclusive set, but checking the other one unchecks it, so
    // the order of the two does not matter.
    if (effect == AccessKeyEffect::Selects) // start from the other option
        for (auto *option : f.Frame1->findChildren<QRadioButton *>())
            option->setChecked(option != widget);
    // Taken after the start state is set, so it is what two toggles must lead back to.
    const QStringList before = shownControls(f);
    // An editable combo box hands its focus on to its line edit.
    QWidget *focusTarget = widget->focusProxy() ? widget->focusProxy() : widget;

    press(key, Qt::AltModifier);
    // Waits, because a button may act on its access key some time after the key event, once its
    // pressed look is over.
    QTRY_COMPARE(focused(), focusTarget);
    switch (effect) {
    case AccessKeyEffect::Focuses:
        QCOMPARE(shownControls(f), before);
        break;
    case AccessKeyEffect::Selects: // and stays selected
        QTRY_VERIFY(button->isChecked());
        press(key, Qt::AltModifier);
        QTRY_VERIFY(button->isChecked());
        break;
    case AccessKeyEffect::Toggles: // on, and off again
        // The first click must have taken effect before the second key is sent; otherwise the two
        // could not be told from a single toggle.
        QTRY_VERIFY(button->isChecked());
        press(key, Qt::AltModifier);
        QTRY_COMPARE(shownControls(f), before);
        break;
    }
    QCOMPARE(focused(), focusTarget);
    // The focus began in the name box, where a letter that slipped past the shortcut would have
    // been typed.
    QCOMPARE(f.txtName->text(), QString());
}

void KeyboardTest::accessKeysRegisterAndExit()
{
    Form1 &f = *m_form;
    QTest::keyClicks(f.txtName, QStringLiteral("abc"));
    press(Qt::Key_U, Qt::AltModifier);
    // RecCount is a qint16, and QCOMPARE wants the same type on both sides.
    QTRY_COMPARE(f.RecCount, qint16(1));
    QCOMPARE(f.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(focused(), f.txtName);

    // Must exist before the key is sent, as the message appears while the program is exiting.
    MessageWatcher watcher(*m_home);
    press(Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(watcher.seen.size(), 1);
    // The untouched controls are saved with their start values: era index 2, prefecture index 12,
    // 1 for male, and 0 for each of the two check boxes.
    QCOMPARE(m_home->dataFileBytes(), QByteArray("\"abc\",2,\"\",12,1,0,0\r\n"));
}

// No events are processed between the key and the checks: a click that came right after the
// key would find the record registered, and the focus where it was.
void KeyboardTest::registerKeyActsAtOnce_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::newRow("in the name") << QStringLiteral("txtName");
    QTest::newRow("in the birth date") << QStringLiteral("txtBirthday");
    QTest::newRow("in the prefectures") << QStringLiteral("lstKen");
    QTest::newRow("on >>") << QStringLiteral("cmdFF");
    // clang-format on
}

void KeyboardTest::registerKeyActsAtOnce()
{
    QFETCH(QString, start);
    Form1 &f = *m_form;
    f.txtName->setText(QStringLiteral("abc"));
    QWidget *widget = f.findChild<QWidget *>(start);
    widget->setFocus();
    QCOMPARE(focused(), widget);
    press(Qt::Key_U, Qt::AltModifier);
    QCOMPARE(f.RecCount, qint16(1));
    // Records are counted from 1, so this is the first one.
    QCOMPARE(f.Records.field(1, records::Name), QStringLiteral("abc"));
    QCOMPARE(f.lblRec->text(), QStringLiteral("1/1"));
    QCOMPARE(focused(), widget);
    // The button must not be left looking pressed after an immediate click.
    QVERIFY(!f.amdAdd->isDown());
}

// An access key that sets a control, then at once Alt+U: the record holds what was set.
void KeyboardTest::controlKeyThenRegisterKeepsTheOrder_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    // The values follow from the start state: both check boxes are off, so one toggle stores 1;
    // male is stored as 1, so choosing female changes the field to 0.
    QTest::newRow("Alt+C, the PC box") << int(Qt::Key_C) << QStringLiteral("chkPC") << int(records::PC) << QStringLiteral("1");
    QTest::newRow("Alt+P, the phone box") << int(Qt::Key_P) << QStringLiteral("chkPhone") << int(records::Phone) << QStringLiteral("1");
    QTest::newRow("Alt+F, female") << int(Qt::Key_F) << QStringLiteral("optFemale") << int(records::Sex) << QStringLiteral("0");
    // clang-format on
}

void KeyboardTest::controlKeyThenRegisterKeepsTheOrder()
{
    QFETCH(int, key);
    QFETCH(QString, target);
    QFETCH(int, field);
    QFETCH(QString, value);
    Form1 &f = *m_form;
    // Nothing waits between the two keys. If the control changed later than Alt+U registered, the
    // record would still hold the start value, such as 0 for the PC box.
    press(key, Qt::AltModifier);
    press(Qt::Key_U, Qt::AltModifier);
    QCOMPARE(f.RecCount, qint16(1));
    QCOMPARE(f.Records.field(1, records::Field(field)), value);
    QCOMPARE(focused(), f.findChild<QWidget *>(target)); // as the access key alone moves it
}

void KeyboardTest::exitKeyActsAtOnce()
{
    Form1 &f = *m_form;
    MessageWatcher watcher(*m_home);
    press(Qt::Key_X, Qt::AltModifier);
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(!f.isVisible());
    // Empty is not the same as absent: the exit has written a file with no records, whereas
    // dataFileBytes gives <missing> when there is none.
    QCOMPARE(m_home->dataFileBytes(), QByteArray());
}

// Two buttons with the same access key: the key moves the focus between them and clicks
// neither, as a button does by itself; a key of its own clicks at once, keeping the focus.
void KeyboardTest::ambiguousAccessKeyOnlyMovesTheFocus()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *box = new QLineEdit;
    auto *first = new QPushButton(QStringLiteral("&Uno"));
    auto *second = new QPushButton(QStringLiteral("&Ultra"));
    auto *own = new QPushButton(QStringLiteral("&Solo"));
    new desktop::ImmediateAccessKeys(&w, {first, second, own});
    QMap<QPushButton *, int> clicks;
    for (QPushButton *b : {first, second, own}) {
        connect(b, &QPushButton::clicked, [&clicks, b] { ++clicks[b]; });
        layout->addWidget(b);
    }
    layout->addWidget(box);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    box->setFocus();

    QTest::keyClick(w.windowHandle(), Qt::Key_U, Qt::AltModifier);
    const QWidget *firstFocus = QApplication::focusWidget();
    QVERIFY(firstFocus == first || firstFocus == second);
    QTest::keyClick(w.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QVERIFY(QApplication::focusWidget() == first || QApplication::focusWidget() == second);
    QVERIFY(QApplication::focusWidget() != firstFocus);
    QTest::qWait(150); // longer than a button's pressed look
    QCOMPARE(clicks.value(first), 0);
    QCOMPARE(clicks.value(second), 0);

    box->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(clicks.value(own), 1);
    QCOMPARE(QApplication::focusWidget(), box);
}

// The caption 「氏名(N)：」 stays as it is, and Alt+N goes to the name box from anywhere,
// changing nothing.
void KeyboardTest::nameKeyGoesToTheName_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::newRow("from the era box") << QStringLiteral("cboReki");
    QTest::newRow("from the birth date") << QStringLiteral("txtBirthday");
    QTest::newRow("from the prefectures") << QStringLiteral("lstKen");
    QTest::newRow("from the PC box") << QStringLiteral("chkPC");
    QTest::newRow("from 登録") << QStringLiteral("amdAdd");
    // clang-format on
}

void KeyboardTest::nameKeyGoesToTheName()
{
    QFETCH(QString, start);
    Form1 &f = *m_form;
    f.txtName->setText(QStringLiteral("abc"));
    f.findChild<QWidget *>(start)->setFocus();
    const QStringList before = shownControls(f);
    press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(focused(), f.txtName);
    QCOMPARE(f.txtName->selectedText(), QStringLiteral("abc")); // as Tab leaves it, so typing replaces it
    QCOMPARE(shownControls(f), before);
    QCOMPARE(f.RecCount, qint16(0));
    QCOMPARE(f.Label1->text(), QStringLiteral("氏名(N)："));
}

// Letters typed, then an access key, while something holds the keys on their way: the key
// acts after the letters have reached the box, as it would with nothing holding them.
void KeyboardTest::accessKeyWaitsForHeldKeys_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target"); // where the focus is afterwards
    QTest::addColumn<QString>("record"); // record 1 after a later 登録
    QTest::newRow("Alt+U registers the whole name") << int(Qt::Key_U) << QStringLiteral("txtName") << QStringLiteral("a b,2,,12,1,0,0");
    QTest::newRow("Alt+B leaves the era as it was") << int(Qt::Key_B) << QStringLiteral("cboReki") << QStringLiteral("a b,2,,12,1,0,0");
    QTest::newRow("Alt+A leaves the prefecture") << int(Qt::Key_A) << QStringLiteral("lstKen") << QStringLiteral("a b,2,,12,1,0,0");
    QTest::newRow("Alt+C ticks the box, once") << int(Qt::Key_C) << QStringLiteral("chkPC") << QStringLiteral("a b,2,,12,1,1,0");
    QTest::newRow("Alt+F selects female") << int(Qt::Key_F) << QStringLiteral("optFemale") << QStringLiteral("a b,2,,12,0,0,0");
    // clang-format on
}

void KeyboardTest::accessKeyWaitsForHeldKeys()
{
    QFETCH(int, key);
    QFETCH(QString, target);
    QFETCH(QString, record);
    Form1 &f = *m_form;
    {
        KeyHolder holder;
        press(Qt::Key_A);
        press(Qt::Key_Space);
        press(Qt::Key_B);
        press(key, Qt::AltModifier);
        QCOMPARE(f.RecCount, qint16(0)); // nothing has acted yet
        holder.handOn();
    }
    QWidget *expected = f.findChild<QWidget *>(target);
    QCOMPARE(focused(), expected->focusProxy() ? expected->focusProxy() : expected);
    QCOMPARE(f.txtName->text(), QStringLiteral("a b"));
    QCOMPARE(f.cboReki->currentText(), QStringLiteral("昭和"));
    if (key != Qt::Key_U)
        press(Qt::Key_U, Qt::AltModifier);
    QCOMPARE(f.RecCount, qint16(1));
    QStringList fields;
    for (int field = records::Name; field <= records::Phone; ++field)
        fields << f.Records.field(1, records::Field(field));
    QCOMPARE(fields.join(QLatin1Char(',')), record);
}

void KeyboardTest::altWithoutAccessKeyDoesNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::newRow("in the name") << QStringLiteral("txtName");
    QTest::newRow("in the birth date") << QStringLiteral("txtBirthday");
    QTest::newRow("in the era box") << QStringLiteral("cboReki");
    QTest::newRow("in the prefectures") << QStringLiteral("lstKen");
    // clang-format on
}

void KeyboardTest::altWithoutAccessKeyDoesNothing()
{
    QFETCH(QString, start);
    Form1 &f = *m_form;
    QWidget *widget = f.findChild<QWidget *>(start);
    widget->setFocus();
    QWidget *before = focused();
    const int era = f.cboReki->currentIndex();
    for (int key : {Qt::Key_Q, Qt::Key_H, Qt::Key_Z})
        press(key, Qt::AltModifier);
    QCOMPARE(focused(), before);
    QCOMPARE(f.txtName->text(), QString());
    QCOMPARE(f.txtBirthday->text(), QString());
    QCOMPARE(f.cboReki->currentText(), QStringLiteral("昭和"));
    QCOMPARE(f.cboReki->currentIndex(), era);
    QCOMPARE(f.lstKen->selectedIndex(), 12);
    QCOMPARE(f.RecCount, qint16(0));
}

// Enter in a box, or Escape anywhere, presses no button: the window has no default button.
void KeyboardTest::enterInABoxAndEscapePressNoButton()
{
    Form1 &f = *m_form;
    for (QWidget *w : std::initializer_list<QWidget *>{f.txtName, f.txtBirthday, f.cboReki, f.lstKen, f.chkPC}) {
        w->setFocus();
        press(Qt::Key_Return);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        press(Qt::Key_Escape);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{f.amdAdd, f.cmdFF, f.cmdRew, f.cmdExit}) {
        w->setFocus();
        press(Qt::Key_Escape);
    }
    for (QPushButton *button : {f.amdAdd, f.cmdExit, f.cmdRew, f.cmdFF})
        QVERIFY(!button->isDefault() && !button->autoDefault());
    QCOMPARE(f.RecCount, qint16(0));
    QCOMPARE(f.CurRec, qint16(1));
    QVERIFY(f.isVisible());
    QCOMPARE(m_home->dataFileBytes(), QByteArray("<missing>"));
}

void KeyboardTest::enterPressesTheFocusedButton_data()
{
    // From record 1 of 1 (or the new record 2 for <<), the name box changed to "b".
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("curRecAfter");
    QTest::addColumn<QString>("nameOfRecord1");
    const int pad = int(Qt::KeypadModifier);
    // clang-format off
    QTest::newRow("Return on 登録")      << "amdAdd" << int(Qt::Key_Return) << 0   << 1 << 1 << "b";
    QTest::newRow("keypad Enter on 登録") << "amdAdd" << int(Qt::Key_Enter)  << pad << 1 << 1 << "b";
    QTest::newRow("Return on >>")        << "cmdFF"  << int(Qt::Key_Return) << 0   << 1 << 2 << "a";
    QTest::newRow("keypad Enter on >>")  << "cmdFF"  << int(Qt::Key_Enter)  << pad << 1 << 2 << "a";
    QTest::newRow("Return on <<")        << "cmdRew" << int(Qt::Key_Return) << 0   << 2 << 1 << "a";
    QTest::newRow("keypad Enter on <<")  << "cmdRew" << int(Qt::Key_Enter)  << pad << 2 << 1 << "a";
    // clang-format on
}

void KeyboardTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, startAt);
    QFETCH(int, curRecAfter);
    QFETCH(QString, nameOfRecord1);
    Form1 &f = *m_form;
    f.txtName->setText(QStringLiteral("a"));
    f.amdAdd_Click();
    if (startAt == 2)
        f.cmdFF_Click();
    f.txtName->setText(QStringLiteral("b"));
    auto *pressed = f.findChild<QPushButton *>(button);
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    pressed->setFocus();
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(f.CurRec, qint16(curRecAfter));
    QCOMPARE(f.RecCount, qint16(1));
    QCOMPARE(f.Records.field(1, records::Name), nameOfRecord1);
    // Held down, the key presses once, as Space does.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    QApplication::sendEvent(pressed, &repeat);
    QCOMPARE(clicks.size(), 1);
}

void KeyboardTest::enterOnExitEndsTheProgram_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void KeyboardTest::enterOnExitEndsTheProgram()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form1 &f = *m_form;
    MessageWatcher watcher(*m_home);
    f.cmdExit->setFocus();
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(!f.isVisible());
    QCOMPARE(m_home->dataFileBytes(), QByteArray());
}

void KeyboardTest::typedEraTextDecidesTheEra_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("era");
    QTest::newRow("an entry") << QStringLiteral("大正") << 1;
    // An editable combo box normally completes 大 to an entry that begins with it. Here the text
    // has to stay as typed, and -1 means that it matches no entry.
    QTest::newRow("part of an entry") << QStringLiteral("大") << -1;
    QTest::newRow("no entry") << QStringLiteral("令和") << -1;
    QTest::newRow("emptied") << QString() << -1;
    // clang-format on
}

void KeyboardTest::typedEraTextDecidesTheEra()
{
    QFETCH(QString, typed);
    QFETCH(int, era);
    Form1 &f = *m_form;
    QLineEdit *edit = f.cboReki->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // Deleting the selected start text is all that happens in the emptied row, since typing an
    // empty string sends no event.
    press(Qt::Key_Delete);
    typeWithInputMethod(edit, typed);
    QCOMPARE(f.cboReki->currentText(), typed);
    QCOMPARE(f.cboReki->currentIndex(), era);

    // Leaving the box and pressing Enter in it change neither the text nor the era.
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    QCOMPARE(f.cboReki->currentText(), typed);
    // By default, Enter in an editable combo box adds its text as a new entry; the list must keep
    // its four.
    QCOMPARE(f.cboReki->count(), 4);
    MessageWatcher watcher(*m_home); // an era not in the list brings a notice
    f.amdAdd->click();
    // The index is stored as it is, so 大正 gives 1 and a text outside the list gives -1.
    QCOMPARE(f.Records.field(1, records::Reki), QString::number(era));
}

void KeyboardTest::clicksNeverGrayACheckBox()
{
    Form1 &f = *m_form;
    // The box counts 1 as ticked and 2 as grey, while Qt's own enum has partially checked as 1 and
    // checked as 2. The two must not be mixed.
    f.chkPC->setValue(2);
    QCOMPARE(f.chkPC->checkState(), Qt::PartiallyChecked);
    QList<int> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(f.chkPC, Qt::LeftButton);
        seen << f.chkPC->value();
    }
    f.chkPC->setFocus();
    press(Qt::Key_Space);
    seen << f.chkPC->value();
    // From grey, four clicks give 1, 0, 1, 0 and the space bar gives 1. Qt's own three-state cycle
    // would come back to grey on the third click.
    QCOMPARE(seen, (QList<int>{1, 0, 1, 0, 1}));
}

void KeyboardTest::listSelectionCannotBeCleared()
{
    Form1 &f = *m_form;
    window::ChoiceListBox *list = f.lstKen;
    list->setFocus();
    const QRect selected = list->visualItemRect(list->item(12));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list. Ctrl+click on a selected row is what would normally deselect it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, selected.center());
    QCOMPARE(list->selectedIndex(), 12);
    press(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(list->selectedIndex(), 12);
    // Ctrl+Down can move the current row and leave the selection behind; here both have to stay on
    // the same row.
    press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(list->selectedIndex(), list->currentRow());
    press(Qt::Key_Down);
    QCOMPARE(list->selectedIndex(), list->currentRow());
    QVERIFY(list->selectedIndex() > 12);

    // A record's prefecture far down the list is scrolled into view.
    // (From a data file of its own: one copy per data file.)
    DataHome otherHome;
    // Written before the form loads, with 46 as the prefecture. The home is declared before the
    // form and so outlives it.
    otherHome.writeDataFile("\"a\",2,\"\",46,1,0,0\r\n");
    Form1 other;
    QVERIFY(other.Form1_Load());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Tried repeatedly, because scrolling can depend on a layout that is finished after the window
    // is shown.
    QTRY_VERIFY(other.lstKen->viewport()->rect().contains(other.lstKen->visualItemRect(other.lstKen->item(46))));
}

void KeyboardTest::labelsAndFrameTakeNoFocus()
{
    Form1 &f = *m_form;
    // A label's access key moves the focus to its buddy, so these links have to point at the right
    // controls.
    QCOMPARE(f.Label2->buddy(), f.cboReki);
    QCOMPARE(f.Label3->buddy(), f.lstKen);
    QVERIFY(!f.Label1->buddy());
    // The search goes through all levels, so labels inside the frame are covered too.
    for (QWidget *w : f.findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w))
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
}

// Creates the QApplication before any test runs, which initTestCase needs for qApp.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
