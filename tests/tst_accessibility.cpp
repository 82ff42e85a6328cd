// What a screen reader reads for each control, through Qt's accessibility interface.
#include "FormFixture.h"
#include "Watchdog.h"

#include "app/ApplicationSetup.h"

#include "desktop/accessibility/AccessibleEraBox.h"
#include "desktop/accessibility/TextChanges.h"
#include "window/ChoiceListBox.h"
#include "window/GrayableCheckBox.h"
#include "window/Messages.h"
#include "window/EraComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QTest>
#include <QTimer>

#ifdef NADARIMU_QT_PRIVATE_GUI
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>
#endif

using window::Form1;

namespace {

// What reached the screen reader's side of Qt, after the program's own filter.
struct SeenEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;
    int child = -1;
    QString name;
    int position = -1; // of a text change or the caret
    QString removed;   // by a text change
    QString inserted;
    bool checkedChanged = false; // a state change that says checked changed
    bool mixedChanged = false;   // or partially checked
};
QList<SeenEvent> seenEvents;
bool recording = false;
#ifdef NADARIMU_QT_PRIVATE_GUI
#define REQUIRE_RECORDING() QVERIFY2(recording, "Qt's platform here has no accessibility to switch on")
#else
#define REQUIRE_RECORDING() QSKIP("built without qt6-base-private-dev, through which Qt's accessibility is switched on")
#endif

[[maybe_unused]] void recordEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    SeenEvent seen;
    seen.type = event->type();
    seen.object = event->object();
    seen.child = event->child();
    seen.name = iface ? iface->text(QAccessible::Name) : QString();
    if (event->type() == QAccessible::TextInserted) {
        seen.position = static_cast<QAccessibleTextInsertEvent *>(event)->changePosition();
        seen.inserted = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    }
    if (event->type() == QAccessible::TextRemoved) {
        seen.position = static_cast<QAccessibleTextRemoveEvent *>(event)->changePosition();
        seen.removed = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    }
    if (event->type() == QAccessible::TextUpdated) {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        seen.position = update->changePosition();
        seen.removed = update->textRemoved();
        seen.inserted = update->textInserted();
    }
    if (event->type() == QAccessible::TextCaretMoved)
        seen.position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
    if (event->type() == QAccessible::StateChanged) {
        const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        seen.checkedChanged = changed.checked;
        seen.mixedChanged = changed.checkStateMixed;
    }
    seenEvents.append(seen);
}

bool isTextEvent(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated
           || type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

QString describe(const QList<SeenEvent> &events)
{
    QStringList lines;
    for (const SeenEvent &e : events)
        lines << QStringLiteral("%1 %2[%3] %4")
                     .arg(int(e.type), 0, 16)
                     .arg(e.object ? e.object->objectName() : QStringLiteral("?"))
                     .arg(e.child)
                     .arg(e.name);
    return lines.join(u'\n');
}

// A form on screen with the focus in `focus`, its events recorded from here on.
struct ShownForm {
    explicit ShownForm(int records)
    {
        if (records > 0)
            home.writeDataFile(recordLines(records));
        form = std::make_unique<Form1>();
        active = loadAndShow(*form);
    }
    void focusAndForget(const QString &control)
    {
        form->findChild<QWidget *>(control)->setFocus();
        seenEvents.clear();
    }
    DataHome home;
    std::unique_ptr<Form1> form;
    bool active = false; // loaded, shown and active
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void namesAsRead_data();
    void namesAsRead();
    void eraBoxSaysItsNameAndValue();
    void otherComboBoxesKeepQtsInterface();
    void reviewReadsTheEraAndTheGroupTitle_data();
    void reviewReadsTheEraAndTheGroupTitle();
    void textBoxesReadWhole_data();
    void textBoxesReadWhole();
    void textQueriesAnswerAtOnce_data();
    void textQueriesAnswerAtOnce();
    void offsetsAreCharacters_data();
    void offsetsAreCharacters();
    void caretStopsAreWhatIsRead_data();
    void caretStopsAreWhatIsRead();
    void typedTextIsToldInCharacters();
    void editsAreToldWhole_data();
    void editsAreToldWhole();
    void textChangesAreToldInCharacters_data();
    void textChangesAreToldInCharacters();
    void checkBoxStates_data();
    void checkBoxStates();
    void optionButtonsAreNotLabelledByTheirGroup();
    void leavingGrayedIsTold_data();
    void leavingGrayedIsTold();
    void positionIsRead();
    void positionGoesWithTheName_data();
    void positionGoesWithTheName();
    void focusEventsOnlyFromTheFocusedControl_data();
    void focusEventsOnlyFromTheFocusedControl();
    void enteringTheListLandsOnItsEntry();
    void eraPopUpLandsOnItsEntry();
    void eraChosenInThePopUpIsToldOnce_data();
    void eraChosenInThePopUpIsToldOnce();
    void altKeysCloseTheEras_data();
    void altKeysCloseTheEras();
    void eraCaretMovesAreToldFromTheBox();
    void eraSetAgainIsNotAChange_data();
    void eraSetAgainIsNotAChange();
    void tabbingIntoAFilledBoxTellsTheFocusFirst_data();
    void tabbingIntoAFilledBoxTellsTheFocusFirst();
    void menuEntriesKeepTheirFocusEvents();
    void typingIsToldAfterAMessageBox();
    void messageBoxesAreAlerts_data();
    void messageBoxesAreAlerts();
    void registerAnnouncesThePosition_data();
    void registerAnnouncesThePosition();
    void clickOnAStepFromTheNameIsRead_data();
    void clickOnAStepFromTheNameIsRead();
    void inputMethodCommitsAreRead_data();
    void inputMethodCommitsAreRead();
    void qtsOwnTextsAreJapanese();
};

void AccessibilityTest::initTestCase()
{
    app::setUpApplication(*qApp);
    // Stands in for a screen reader: Qt sends events only while one is active. The recorder
    // goes in before the first form, so the program's filter hands its events on to it.
#ifdef NADARIMU_QT_PRIVATE_GUI
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(true);
        QAccessible::installUpdateHandler(&recordEvent);
        recording = true;
    }
#endif
}

// clang-format off
void AccessibilityTest::namesAsRead_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("txtName") << QStringLiteral("txtName") << QStringLiteral("氏名") << QAccessible::EditableText;
    QTest::newRow("txtBirthday") << QStringLiteral("txtBirthday") << QStringLiteral("生年月日") << QAccessible::EditableText;
    QTest::newRow("lstKen") << QStringLiteral("lstKen") << QStringLiteral("出身地") << QAccessible::List;
    QTest::newRow("Frame1") << QStringLiteral("Frame1") << QStringLiteral("性別") << QAccessible::Grouping;
    QTest::newRow("optMale") << QStringLiteral("optMale") << QStringLiteral("男性(M)") << QAccessible::RadioButton;
    QTest::newRow("optFemale") << QStringLiteral("optFemale") << QStringLiteral("女性(F)") << QAccessible::RadioButton;
    QTest::newRow("chkPC") << QStringLiteral("chkPC") << QStringLiteral("パソコン所有(C)") << QAccessible::CheckBox;
    QTest::newRow("chkPhone") << QStringLiteral("chkPhone") << QStringLiteral("携帯電話所有(P)") << QAccessible::CheckBox;
    QTest::newRow("amdAdd") << QStringLiteral("amdAdd") << QStringLiteral("登録(U)") << QAccessible::Button;
    QTest::newRow("cmdExit") << QStringLiteral("cmdExit") << QStringLiteral("終了(X)") << QAccessible::Button;
    QTest::newRow("cmdRew") << QStringLiteral("cmdRew") << QStringLiteral("前の記録へ") << QAccessible::Button;
    QTest::newRow("cmdFF") << QStringLiteral("cmdFF") << QStringLiteral("次の記録へ") << QAccessible::Button;
    QTest::newRow("cboReki") << QStringLiteral("cboReki") << QStringLiteral("生年月日 元号") << QAccessible::ComboBox;
    QTest::newRow("Form1 is a frame") << QString() << QStringLiteral("ナダリム") << QAccessible::Window;
}
// clang-format on

void AccessibilityTest::namesAsRead()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    QWidget *widget = control.isEmpty() ? &form : form.findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
}

// Qt reads a combo box's text as its name and lets the label "生年月日(B)：", which also
// stands for the date box, name it; the program's interface says what the box is.
void AccessibilityTest::eraBoxSaysItsNameAndValue()
{
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.cboReki);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("生年月日 元号"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("昭和"));
    QVERIFY(iface->relations(QAccessible::Label).isEmpty());
    form.cboReki->setSelectedIndex(3);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("生年月日 元号"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("平成"));

    // Its text field and its drop-down list are its children; the field has the same name.
    QCOMPARE(iface->childCount(), 2);
    QAccessibleInterface *field = iface->child(1);
    QVERIFY(field);
    QCOMPARE(field->object(), form.cboReki->lineEdit());
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("生年月日 元号"));
    QCOMPARE(iface->indexOfChild(field), 1);
    QCOMPARE(field->parent()->object(), form.cboReki);
}

// The era box's interface goes with its role, which the card window gives it, not with its
// class: a drop-down of some other dialog keeps Qt's.
void AccessibilityTest::otherComboBoxesKeepQtsInterface()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    QComboBox other(&form);
    other.setEditable(true);
    other.addItems({QStringLiteral("A"), QStringLiteral("B")});
    window::EraComboBox unmarked(&form);
    QVERIFY(dynamic_cast<desktop::AccessibleEraBox *>(QAccessible::queryAccessibleInterface(form.cboReki)));
    QVERIFY(!dynamic_cast<desktop::AccessibleEraBox *>(QAccessible::queryAccessibleInterface(&other)));
    QVERIFY(!dynamic_cast<desktop::AccessibleEraBox *>(QAccessible::queryAccessibleInterface(&unmarked)));
}

// A screen reader's review of the window reads a drop-down or a group by its own text, where
// it has one, and otherwise a drop-down by its name and a group not at all: the era (平成)
// and the title 性別 could not be reached.
// clang-format off
void AccessibilityTest::reviewReadsTheEraAndTheGroupTitle_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("era box") << QStringLiteral("cboReki") << QStringLiteral("平成");
    QTest::newRow("sex group") << QStringLiteral("Frame1") << QStringLiteral("性別");
}
// clang-format on

void AccessibilityTest::reviewReadsTheEraAndTheGroupTitle()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    form.cboReki->setSelectedIndex(3);
    auto *widget = form.findChild<QWidget *>(control);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface *textIface = iface->textInterface();
    QVERIFY(textIface);
    QCOMPARE(textIface->characterCount(), 2);
    QCOMPARE(textIface->text(0, 2), text);
    int start = -1;
    int end = -1;
    QCOMPARE(textIface->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
    textIface->attributes(1, &start, &end);
    QCOMPARE(qMakePair(start, end), qMakePair(0, 2));
    // Where the review finds it on the screen: inside the control, the second after the first.
    const QRect control0 = textIface->characterRect(0);
    const QRect control1 = textIface->characterRect(1);
    const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    QVERIFY2(onScreen.contains(control0) && onScreen.contains(control1), qPrintable(control));
    QVERIFY(control0.width() > 0 && control1.left() >= control0.right());
    QCOMPARE(textIface->offsetAtPoint(control1.center()), 1);
}

// A screen reader splits a text into attribute runs; a run that ends before the text
// does loses the last character ("Yamada Tar").
// clang-format off
void AccessibilityTest::textBoxesReadWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty name") << QStringLiteral("txtName") << QString();
    QTest::newRow("one letter") << QStringLiteral("txtName") << QStringLiteral("Y");
    QTest::newRow("latin name") << QStringLiteral("txtName") << QStringLiteral("Yamada Taro");
    QTest::newRow("kanji name") << QStringLiteral("txtName") << QStringLiteral("既存 一郎");
    QTest::newRow("surrogate pair") << QStringLiteral("txtName") << QStringLiteral("𠮷野家");
    QTest::newRow("birth date") << QStringLiteral("txtBirthday") << QStringLiteral("40-5-6");
}
// clang-format on

void AccessibilityTest::textBoxesReadWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    auto *box = form.findChild<QLineEdit *>(control);
    box->setText(text);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface *textIface = iface->textInterface();
    QVERIFY(textIface);
    const int characters = int(text.toUcs4().size());
    QCOMPARE(textIface->characterCount(), characters);
    QCOMPARE(textIface->text(0, textIface->characterCount()), text);
    QCOMPARE(iface->text(QAccessible::Value), text);
    for (int offset = 0; offset <= characters; ++offset) {
        int start = -1;
        int end = -1;
        textIface->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, characters);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(textIface->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
}

// Qt 6.4's own answer to a word or sentence of Japanese text spins for good, and the
// screen reader asks it whenever the caret lands at the start of such a word.
// clang-format off
void AccessibilityTest::textQueriesAnswerAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("kanji name") << QStringLiteral("山田太郎");
    QTest::newRow("kanji and Latin") << QStringLiteral("鈴木一郎 Ichiro");
    QTest::newRow("era") << QStringLiteral("昭和");
    QTest::newRow("era date") << QStringLiteral("平成元年");
    QTest::newRow("Latin then kanji") << QStringLiteral("Taro 山田");
    QTest::newRow("half-width kana") << QStringLiteral("ｱｲｳ 123");
    QTest::newRow("astral and euro") << QStringLiteral("鈴木一郎 Ichiro𠮷€");
    QTest::newRow("emoji") << QStringLiteral("😀👨‍👩‍👧 家族");
}
// clang-format on

void AccessibilityTest::textQueriesAnswerAtOnce()
{
    QFETCH(QString, text);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    const QList<QLineEdit *> boxes{form.txtName, form.txtBirthday, form.cboReki->lineEdit()};
    // Words and sentences first: those are what hung.
    const QList<QAccessible::TextBoundaryType> types{QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                                     QAccessible::CharBoundary, QAccessible::ParagraphBoundary,
                                                     QAccessible::LineBoundary, QAccessible::NoBoundary};
    Watchdog watchdog(std::chrono::seconds(10));
    for (QLineEdit *box : boxes) {
        box->setText(text);
        QAccessibleTextInterface *textIface = QAccessible::queryAccessibleInterface(box)->textInterface();
        QVERIFY(textIface);
        const int count = textIface->characterCount();
        for (QAccessible::TextBoundaryType type : types) {
            for (int offset = 0; offset <= count; ++offset) {
                for (int side = 0; side < 3; ++side) {
                    const QString call = QStringLiteral("%1 \"%2\" offset %3 boundary %4 side %5")
                                             .arg(box->objectName(), text)
                                             .arg(offset)
                                             .arg(int(type))
                                             .arg(side);
                    watchdog.doing(call.toStdString());
                    int start = -1;
                    int end = -1;
                    const QString piece = side == 0   ? textIface->textBeforeOffset(offset, type, &start, &end)
                                          : side == 1 ? textIface->textAtOffset(offset, type, &start, &end)
                                                      : textIface->textAfterOffset(offset, type, &start, &end);
                    QVERIFY2(0 <= start && start <= end && end <= count, qPrintable(call));
                    QVERIFY2(piece == textIface->text(start, end), qPrintable(call));
                    if (side == 1 && offset < count)
                        QVERIFY2(start <= offset && offset < end, qPrintable(call));
                }
            }
        }
    }
}

// The screen reader counts characters; 𠮷 and emoji are two UTF-16 units each.
// clang-format off
void AccessibilityTest::offsetsAreCharacters_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("name") << QStringLiteral("txtName");
    QTest::newRow("birth date") << QStringLiteral("txtBirthday");
}
// clang-format on

void AccessibilityTest::offsetsAreCharacters()
{
    QFETCH(QString, control);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    auto *box = form.findChild<QLineEdit *>(control);
    box->setText(QStringLiteral("鈴木一郎 Ichiro𠮷€"));
    QAccessibleTextInterface *textIface = QAccessible::queryAccessibleInterface(box)->textInterface();
    QCOMPARE(textIface->characterCount(), 13);
    QCOMPARE(textIface->text(0, 13), box->text());
    int start = -1;
    int end = -1;
    QCOMPARE(textIface->textAtOffset(11, QAccessible::CharBoundary, &start, &end), QStringLiteral("𠮷"));
    QCOMPARE(qMakePair(start, end), qMakePair(11, 12));
    QCOMPARE(textIface->textAtOffset(12, QAccessible::CharBoundary, &start, &end), QStringLiteral("€"));
    QCOMPARE(qMakePair(start, end), qMakePair(12, 13));
    QCOMPARE(textIface->cursorPosition(), 13);
    textIface->setCursorPosition(12);
    QCOMPARE(box->cursorPosition(), 13); // between 𠮷 and €
    box->setSelection(11, 3);
    textIface->selection(0, &start, &end);
    QCOMPARE(qMakePair(start, end), qMakePair(11, 13));
    textIface->setSelection(0, 12, 13);
    QCOMPARE(box->selectedText(), QStringLiteral("€"));
    QCOMPARE(textIface->text(11, 12), QStringLiteral("𠮷"));
    QVERIFY(textIface->characterRect(12).width() > 0);
    QAccessibleEditableTextInterface *editable = QAccessible::queryAccessibleInterface(box)->editableTextInterface();
    editable->replaceText(12, 13, QStringLiteral("家"));
    QCOMPARE(box->text(), QStringLiteral("鈴木一郎 Ichiro𠮷家"));
    QCOMPARE(textIface->cursorPosition(), 13);
}

// Where the arrow keys stop the caret, the screen reader reads the character or word from
// there to the next stop: a character as the user sees it (か and its sound mark, a flag, a
// family), and with Ctrl the word told, not Qt's (山田太郎 read 山田, 太郎, jumped 0 to 4).
// clang-format off
void AccessibilityTest::caretStopsAreWhatIsRead_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("words");   // Ctrl held
    QTest::addColumn<bool>("forward"); // Right from the start, or Left from the end
    QTest::addColumn<int>("pieces");   // characters or words passed over
    // a, the family, the flag, か with its sound mark, é as e and its accent, 𠮷, 😀
    const QString clusters = QStringLiteral("a👨‍👩‍👧🇯🇵\u304B\u3099e\u0301𠮷😀");
    QTest::newRow("characters right")          << QStringLiteral("txtName")     << clusters << false << true << 7;
    QTest::newRow("characters left")           << QStringLiteral("txtName")     << clusters << false << false << 7;
    QTest::newRow("characters in the era box") << QStringLiteral("cboReki")     << QStringLiteral("\u304B\u3099🇯🇵平成") << false << true << 4;
    QTest::newRow("kanji name right")          << QStringLiteral("txtName")     << QStringLiteral("山田太郎") << true << true << 2;
    QTest::newRow("kanji name left")           << QStringLiteral("txtName")     << QStringLiteral("山田太郎") << true << false << 2;
    QTest::newRow("Latin name")                << QStringLiteral("txtName")     << QStringLiteral("Yamada Taro") << true << true << 2;
    QTest::newRow("kanji, Latin, 𠮷")          << QStringLiteral("txtName")     << QStringLiteral("鈴木一郎 Ichiro𠮷€") << true << true << 5;
    QTest::newRow("kanji, Latin, 𠮷 left")     << QStringLiteral("txtName")     << QStringLiteral("鈴木一郎 Ichiro𠮷€") << true << false << 5;
    QTest::newRow("era date")                  << QStringLiteral("txtBirthday") << QStringLiteral("平成元年1月8日") << true << true << 6;
    QTest::newRow("era box")                   << QStringLiteral("cboReki")     << QStringLiteral("平成 元年") << true << false << 2;
}
// clang-format on

void AccessibilityTest::caretStopsAreWhatIsRead()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(bool, words);
    QFETCH(bool, forward);
    QFETCH(int, pieces);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    QWidget *keysTo = form.findChild<QWidget *>(control);
    auto *combo = qobject_cast<QComboBox *>(keysTo);
    QLineEdit *box = combo ? combo->lineEdit() : static_cast<QLineEdit *>(keysTo);
    box->setText(text);
    box->setCursorPosition(forward ? 0 : int(text.size()));
    QAccessibleTextInterface *textIface = QAccessible::queryAccessibleInterface(box)->textInterface();
    const auto type = words ? QAccessible::WordBoundary : QAccessible::CharBoundary;
    const int count = textIface->characterCount();
    int caret = textIface->cursorPosition();
    int presses = 0;
    for (; presses <= count && caret != (forward ? count : 0); ++presses) {
        QTest::keyClick(keysTo, forward ? Qt::Key_Right : Qt::Key_Left, words ? Qt::ControlModifier : Qt::NoModifier);
        const int stop = textIface->cursorPosition();
        QVERIFY2(stop != caret, qPrintable(QStringLiteral("stuck at %1").arg(caret)));
        // The piece passed over is the one read at its start.
        int start = -1;
        int end = -1;
        const QString read = textIface->textAtOffset(qMin(caret, stop), type, &start, &end);
        const QString passed = textIface->text(qMin(caret, stop), qMax(caret, stop));
        QVERIFY2(start == qMin(caret, stop) && end == qMax(caret, stop),
                 qPrintable(QStringLiteral("caret %1 to %2 over \"%3\", read \"%4\" (%5, %6)")
                                .arg(caret)
                                .arg(stop)
                                .arg(passed, read)
                                .arg(start)
                                .arg(end)));
        caret = stop;
    }
    QCOMPARE(caret, forward ? count : 0);
    QCOMPARE(presses, pieces);
}

// What is typed after 𠮷 is told at its place in characters.
void AccessibilityTest::typedTextIsToldInCharacters()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    shown.form->txtName->setText(QStringLiteral("𠮷野"));
    shown.focusAndForget(QStringLiteral("txtName"));
    shown.form->txtName->end(false);
    seenEvents.clear();
    QTest::keyClicks(shown.form->txtName, QStringLiteral("a"));
    QList<int> inserted;
    QList<int> carets;
    for (const SeenEvent &e : seenEvents) {
        if (e.type == QAccessible::TextInserted || e.type == QAccessible::TextUpdated)
            inserted << e.position;
        if (e.type == QAccessible::TextCaretMoved)
            carets << e.position;
    }
    QVERIFY2(inserted == QList<int>{2}, qPrintable(describe(seenEvents)));
    QVERIFY2(carets.isEmpty() || carets == QList<int>{3}, qPrintable(describe(seenEvents)));
}

// Each edit reaches the screen reader as one change of whole characters: Qt tells BackSpace
// over 𠮷 as its two halves (each read "?"), tells the era box emptied and given back when
// its text stops being an era, and tells nothing of undo and redo.
// clang-format off
void AccessibilityTest::editsAreToldWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");  // set first, or the era chosen in the era box
    QTest::addColumn<int>("caret");     // in UTF-16 units, -1 at the end
    QTest::addColumn<QString>("typed"); // then typed, before the keys
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("told");
    const QString name = QStringLiteral("txtName");
    const QString era = QStringLiteral("cboReki");
    QTest::newRow("BackSpace over 𠮷")         << name << QStringLiteral("山田𠮷") << -1 << QString() << QStringLiteral("BackSpace")
                                              << QStringList{QStringLiteral("delete 2 𠮷")};
    QTest::newRow("BackSpace over 😀")         << name << QStringLiteral("a😀") << -1 << QString() << QStringLiteral("BackSpace")
                                              << QStringList{QStringLiteral("delete 1 😀")};
    QTest::newRow("two BackSpaces")            << name << QStringLiteral("a𠮷") << -1 << QString() << QStringLiteral("BackSpace BackSpace")
                                              << QStringList{QStringLiteral("delete 1 𠮷"), QStringLiteral("delete 0 a")};
    QTest::newRow("Delete before 𠮷")          << name << QStringLiteral("𠮷野") << 0 << QString() << QStringLiteral("Delete")
                                              << QStringList{QStringLiteral("delete 0 𠮷")};
    QTest::newRow("Delete before the family")  << name << QStringLiteral("x👨‍👩‍👧") << 1 << QString() << QStringLiteral("Delete")
                                              << QStringList{QStringLiteral("delete 1 👨‍👩‍👧")};
    QTest::newRow("BackSpace in the era box")  << era << QStringLiteral("平成") << -1 << QString() << QStringLiteral("BackSpace")
                                              << QStringList{QStringLiteral("delete 1 成")};
    QTest::newRow("typed after the era")       << era << QStringLiteral("平成") << -1 << QString() << QStringLiteral("a")
                                              << QStringList{QStringLiteral("insert 2 a")};
    QTest::newRow("undo")                      << name << QString() << -1 << QStringLiteral("Ab") << QStringLiteral("Ctrl+Z")
                                              << QStringList{QStringLiteral("delete 0 Ab")};
    QTest::newRow("undo and redo")             << name << QStringLiteral("𠮷") << -1 << QStringLiteral("ab") << QStringLiteral("Ctrl+Z Ctrl+Shift+Z")
                                              << QStringList{QStringLiteral("delete 1 ab"), QStringLiteral("insert 1 ab")};
    QTest::newRow("undo in the era box")       << era << QString() << -1 << QStringLiteral("x") << QStringLiteral("Ctrl+Z")
                                              << QStringList{QStringLiteral("delete 0 x")};
}
// clang-format on

void AccessibilityTest::editsAreToldWhole()
{
    REQUIRE_RECORDING();
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(QStringList, told);
    ShownForm shown(0);
    QVERIFY(shown.active);
    QWidget *keysTo = shown.form->findChild<QWidget *>(control);
    auto *combo = qobject_cast<window::EraComboBox *>(keysTo);
    QLineEdit *box = combo ? combo->lineEdit() : static_cast<QLineEdit *>(keysTo);
    if (combo)
        combo->setSelectedIndex(combo->findText(text));
    else
        box->setText(text);
    QCOMPARE(box->text(), text);
    shown.focusAndForget(control);
    QCoreApplication::processEvents(); // the focus was told in an earlier turn
    box->setCursorPosition(caret < 0 ? int(box->text().size()) : caret);
    QTest::keyClicks(keysTo, typed);
    seenEvents.clear();
    for (const QString &key : keys.split(u' ')) {
        const QKeySequence sequence(key);
        QTest::keyClick(keysTo, Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    }
    QCoreApplication::processEvents(); // a change held to the end of the key press
    QStringList changes;
    for (const SeenEvent &e : seenEvents) {
        if (e.object != box)
            continue;
        if (!e.removed.isEmpty())
            changes << QStringLiteral("delete %1 %2").arg(e.position).arg(e.removed);
        if (!e.inserted.isEmpty())
            changes << QStringLiteral("insert %1 %2").arg(e.position).arg(e.inserted);
    }
    QCOMPARE(changes, told);
}

// A change of text reaches the AT-SPI bus with its start and its length in characters: Qt's
// bridge counts the length of 𠮷 as 2, and Orca then reads past the text.
// clang-format off
void AccessibilityTest::textChangesAreToldInCharacters_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("textNow");
    QTest::addColumn<int>("position"); // in UTF-16 units, as Qt tells it
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QStringList>("told");
    const int inserted = QAccessible::TextInserted;
    const int removed = QAccessible::TextRemoved;
    const int updated = QAccessible::TextUpdated;
    QTest::newRow("𠮷 typed after 𠮷野") << inserted << QStringLiteral("𠮷野𠮷") << 3 << QString() << QStringLiteral("𠮷")
                                       << QStringList{QStringLiteral("insert 2 1 𠮷")};
    QTest::newRow("€ typed after 𠮷")    << inserted << QStringLiteral("𠮷€") << 2 << QString() << QStringLiteral("€")
                                       << QStringList{QStringLiteral("insert 1 1 €")};
    QTest::newRow("Latin typed")        << inserted << QStringLiteral("Taro") << 0 << QString() << QStringLiteral("Ta")
                                       << QStringList{QStringLiteral("insert 0 2 Ta")};
    QTest::newRow("𠮷 deleted")          << removed << QStringLiteral("野") << 0 << QStringLiteral("𠮷") << QString()
                                       << QStringList{QStringLiteral("delete 0 1 𠮷")};
    QTest::newRow("emoji over 𠮷野")      << updated << QStringLiteral("a😀b") << 1 << QStringLiteral("𠮷野") << QStringLiteral("😀b")
                                       << QStringList{QStringLiteral("delete 1 2 𠮷野"), QStringLiteral("insert 1 2 😀b")};
    QTest::newRow("𠮷 cut from a name")   << updated << QStringLiteral("山田") << 2 << QStringLiteral("𠮷") << QString()
                                       << QStringList{QStringLiteral("delete 2 1 𠮷")};
}
// clang-format on

void AccessibilityTest::textChangesAreToldInCharacters()
{
    QFETCH(int, event);
    QFETCH(QString, textNow);
    QFETCH(int, position);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    QFETCH(QStringList, told);
    QLineEdit box;
    std::unique_ptr<QAccessibleEvent> qtEvent;
    if (event == QAccessible::TextInserted)
        qtEvent = std::make_unique<QAccessibleTextInsertEvent>(&box, position, inserted);
    else if (event == QAccessible::TextRemoved)
        qtEvent = std::make_unique<QAccessibleTextRemoveEvent>(&box, position, removed);
    else
        qtEvent = std::make_unique<QAccessibleTextUpdateEvent>(&box, position, removed, inserted);
    QStringList changes;
    for (const desktop::AtSpiTextChange &change : desktop::atSpiTextChanges(*qtEvent, textNow))
        changes << QStringLiteral("%1 %2 %3 %4").arg(change.kind).arg(change.start).arg(change.length).arg(change.text);
    QCOMPARE(changes, told);
}

// A box of a record holds 0 clear, 1 checked or 2 grayed; grayed is partially checked only.
// clang-format off
void AccessibilityTest::checkBoxStates_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("clear") << 0 << false << false;
    QTest::newRow("checked") << 1 << true << false;
    QTest::newRow("grayed") << 2 << false << true;
}
// clang-format on

void AccessibilityTest::checkBoxStates()
{
    QFETCH(int, value);
    QFETCH(bool, checked);
    QFETCH(bool, mixed);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    for (window::GrayableCheckBox *box : {form.chkPC, form.chkPhone}) {
        box->setValue(value);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->state().checkable, true);
        QCOMPARE(iface->state().checked, checked);
        QCOMPARE(iface->state().checkStateMixed, mixed);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(form.chkPC)->text(QAccessible::Name), QStringLiteral("パソコン所有(C)"));
}

// The sex group is read as the group the focus enters; as the buttons' label it was read
// a second time ("性別 panel. 性別. 男性(M)").
void AccessibilityTest::optionButtonsAreNotLabelledByTheirGroup()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.optFemale->setChecked(true);
    for (QRadioButton *button : {form.optMale, form.optFemale}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QCOMPARE(iface->state().checked, button->isChecked());
        for (const auto &relation : iface->relations(QAccessible::Label))
            QVERIFY2(relation.first->object() != form.Frame1, qPrintable(button->objectName()));
        QCOMPARE(QAccessible::queryAccessibleInterface(form.Frame1)->text(QAccessible::Name), QStringLiteral("性別"));
    }
}

// The screen reader is told each change of checked and of partially checked as it reads
// the box, the partial state first; Qt by itself tells neither from grayed to checked.
// clang-format off
void AccessibilityTest::leavingGrayedIsTold_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: clicked
    QTest::addColumn<QStringList>("told");
    const QString mixed = QStringLiteral("partial");
    const QString checked = QStringLiteral("checked");
    // clang-format off
    QTest::newRow("grayed, clicked to checked") << 2 << -1 << QStringList{mixed, checked};
    QTest::newRow("clear, clicked to checked")  << 0 << -1 << QStringList{checked};
    QTest::newRow("checked, clicked to clear")  << 1 << -1 << QStringList{checked};
    QTest::newRow("clear to grayed")            << 0 << 2  << QStringList{mixed};
    QTest::newRow("checked to grayed")          << 1 << 2  << QStringList{mixed, checked};
    QTest::newRow("grayed to clear")            << 2 << 0  << QStringList{mixed};
    QTest::newRow("grayed to checked")          << 2 << 1  << QStringList{mixed, checked};
    // clang-format on
}
// clang-format on

void AccessibilityTest::leavingGrayedIsTold()
{
    REQUIRE_RECORDING();
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, told);
    ShownForm shown(0);
    QVERIFY(shown.active);
    window::GrayableCheckBox *box = shown.form->chkPC;
    box->setValue((from + 1) % 3); // the screen reader has been told of the box
    box->setValue(from);
    shown.focusAndForget(QStringLiteral("chkPC"));
    if (to < 0)
        box->click();
    else
        box->setValue(to);
    QStringList seen;
    for (const SeenEvent &e : seenEvents) {
        if (e.type != QAccessible::StateChanged || e.object != box)
            continue;
        if (e.mixedChanged)
            seen << QStringLiteral("partial");
        if (e.checkedChanged)
            seen << QStringLiteral("checked");
    }
    QCOMPARE(seen, told);
}

void AccessibilityTest::positionIsRead()
{
    DataHome home;
    home.writeDataFile(recordLines(3));
    Form1 form;
    QVERIFY(loadAndShow(form));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.lblRec);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("1/3"));
    QVERIFY(iface->text(QAccessible::Description).contains(QStringLiteral("記録の位置")));
    form.cmdFF->click();
    form.cmdFF->click();
    form.cmdFF->click();
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("4/新規"));
}

// Landing on the name box reads the position with the name: "氏名 No.2 2/3".
// clang-format off
void AccessibilityTest::positionGoesWithTheName_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("position");
    QTest::newRow("no data file") << 0 << QStringList{} << QStringLiteral("1/新規");
    QTest::newRow("start on 3") << 3 << QStringList{} << QStringLiteral("1/3");
    QTest::newRow("forward") << 3 << QStringList{QStringLiteral("cmdFF")} << QStringLiteral("2/3");
    QTest::newRow("forward to new") << 1 << QStringList{QStringLiteral("cmdFF")} << QStringLiteral("2/新規");
    QTest::newRow("register new") << 1 << QStringList{QStringLiteral("cmdFF"), QStringLiteral("amdAdd")} << QStringLiteral("2/2");
    QTest::newRow("back") << 3 << QStringList{QStringLiteral("cmdFF"), QStringLiteral("cmdFF"), QStringLiteral("cmdRew")} << QStringLiteral("2/3");
}
// clang-format on

void AccessibilityTest::positionGoesWithTheName()
{
    QFETCH(int, records);
    QFETCH(QStringList, clicks);
    QFETCH(QString, position);
    ShownForm shown(records);
    QVERIFY(shown.active);
    for (const QString &button : clicks)
        shown.form->findChild<QPushButton *>(button)->click();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(shown.form->txtName);
    QCOMPARE(iface->text(QAccessible::Description), position);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("氏名"));
}

// A screen reader takes an event from a control that has the focus by the time it reads
// it as the focus move, and then says nothing when the focus really moves.
// clang-format off
void AccessibilityTest::focusEventsOnlyFromTheFocusedControl_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("focusBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("focusAfter"); // the one control with a focus event; none when empty
    QTest::newRow("NewData in the name box") << 1 << QStringLiteral("txtName") << QStringLiteral("NewData") << QString();
    QTest::newRow("GetData in the name box") << 1 << QStringLiteral("txtName") << QStringLiteral("GetData") << QString();
    QTest::newRow(">> to a new record") << 1 << QStringLiteral("cmdFF") << QStringLiteral("cmdFF") << QStringLiteral("txtName");
    QTest::newRow(">> to the next record") << 2 << QStringLiteral("cmdFF") << QStringLiteral("cmdFF") << QStringLiteral("txtName");
    QTest::newRow("<< from a new record") << 1 << QStringLiteral("cmdRew") << QStringLiteral("cmdFF,cmdRew") << QStringLiteral("txtName");
}
// clang-format on

void AccessibilityTest::focusEventsOnlyFromTheFocusedControl()
{
    REQUIRE_RECORDING();
    QFETCH(int, records);
    QFETCH(QString, focusBefore);
    QFETCH(QString, command);
    QFETCH(QString, focusAfter);
    ShownForm shown(records);
    QVERIFY(shown.active);
    Form1 &form = *shown.form;
    // Another era and prefecture than a new record's, so that resetting changes both.
    form.lstKen->setSelectedIndex(0);
    form.cboReki->setSelectedIndex(0);
    const QStringList steps = command.split(u',');
    for (const QString &step : steps.mid(0, steps.size() - 1))
        form.findChild<QPushButton *>(step)->click();
    shown.focusAndForget(focusBefore);

    const QString last = steps.last();
    if (last == QStringLiteral("NewData"))
        form.NewData();
    else if (last == QStringLiteral("GetData"))
        form.GetData();
    else
        form.findChild<QPushButton *>(last)->click();

    QList<QObject *> focused;
    for (const SeenEvent &e : seenEvents) {
        if (e.type == QAccessible::Focus)
            focused << e.object.data();
        // Text changes in a box the user is not in would come before the focus move.
        if (isTextEvent(e.type) && focused.isEmpty() && e.object == form.txtName)
            QVERIFY2(focusBefore == QStringLiteral("txtName"), qPrintable(describe(seenEvents)));
    }
    QObject *expected = focusAfter.isEmpty() ? nullptr : form.findChild<QObject *>(focusAfter);
    QCOMPARE(focused, expected ? QList<QObject *>{expected} : QList<QObject *>{});
}

// Entering the list reads the selected prefecture, as it reads for a sighted user.
void AccessibilityTest::enteringTheListLandsOnItsEntry()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    shown.focusAndForget(QStringLiteral("txtBirthday"));
    shown.form->lstKen->setFocus();
    QList<SeenEvent> focusEvents;
    for (const SeenEvent &e : seenEvents)
        if (e.type == QAccessible::Focus)
            focusEvents << e;
    QVERIFY2(focusEvents.size() == 1, qPrintable(describe(seenEvents)));
    QCOMPARE(focusEvents.first().object.data(), shown.form->lstKen);
    QCOMPARE(focusEvents.first().child, 12);
    QCOMPARE(focusEvents.first().name, QStringLiteral("東京都"));
}

// Alt+Down on the era box reads the highlighted era, not only "list with 4 items".
void AccessibilityTest::eraPopUpLandsOnItsEntry()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    window::EraComboBox *box = shown.form->cboReki;
    shown.focusAndForget(QStringLiteral("cboReki"));
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->hasFocus());
    QList<SeenEvent> focusEvents;
    for (const SeenEvent &e : seenEvents)
        if (e.type == QAccessible::Focus && e.object == view)
            focusEvents << e;
    box->hidePopup();
    QVERIFY2(!focusEvents.isEmpty(), qPrintable(describe(seenEvents)));
    QCOMPARE(focusEvents.last().child, box->currentIndex());
    QCOMPARE(focusEvents.last().name, QStringLiteral("昭和"));
}

// Return in the era box's drop-down tells the focus back in the box, which reads the era
// chosen; Qt then tells the era as a change of the box's text, and sets the same era again
// when the window is active again: each was read as a change.
// clang-format off
void AccessibilityTest::eraChosenInThePopUpIsToldOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("era");
    QTest::newRow("Up to 大正")    << int(Qt::Key_Up) << QStringLiteral("大正");
    QTest::newRow("Down to 平成")  << int(Qt::Key_Down) << QStringLiteral("平成");
    QTest::newRow("昭和 kept")     << int(Qt::Key_unknown) << QStringLiteral("昭和");
}
// clang-format on

void AccessibilityTest::eraChosenInThePopUpIsToldOnce()
{
    QFETCH(int, key);
    QFETCH(QString, era);
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    window::EraComboBox *box = shown.form->cboReki;
    shown.focusAndForget(QStringLiteral("cboReki"));
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->hasFocus());
    if (key != Qt::Key_unknown)
        QTest::keyClick(view, Qt::Key(key));
    seenEvents.clear();
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->currentText(), era);
    QCoreApplication::processEvents();
    int focusTold = 0;
    for (const SeenEvent &e : seenEvents) {
        focusTold += e.object == box && e.type == QAccessible::Focus;
    }
    QVERIFY2(focusTold == 1, qPrintable(describe(seenEvents)));
    // The focus reads the era: no change of the box's text may follow it.
    bool focused = false;
    for (const SeenEvent &e : seenEvents) {
        focused |= e.object == box && e.type == QAccessible::Focus;
        const bool textChange = e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved
                                || e.type == QAccessible::TextUpdated;
        QVERIFY2(!focused || !textChange || e.object != box->lineEdit(), qPrintable(describe(seenEvents)));
    }
}

// Alt+Up closes the open drop-down as Alt+Down does, keeping the era the box held: the focus
// back in the box reads it, and what is typed next goes into the box, not the list.
// clang-format off
void AccessibilityTest::altKeysCloseTheEras_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+Up")   << int(Qt::Key_Up);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down);
}
// clang-format on

void AccessibilityTest::altKeysCloseTheEras()
{
    QFETCH(int, key);
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    window::EraComboBox *box = shown.form->cboReki;
    shown.focusAndForget(QStringLiteral("cboReki"));
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Down); // 平成 highlighted
    seenEvents.clear();
    QTest::keyClick(view, Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(!view->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("昭和"));
    bool focusTold = false;
    for (const SeenEvent &e : seenEvents)
        focusTold |= e.object == box && e.type == QAccessible::Focus;
    QVERIFY2(focusTold, qPrintable(describe(seenEvents)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(box->currentText(), QStringLiteral("昭和x"));
}

// The screen reader reads caret moves only from the control it takes as focused, or from
// one it was told is focused: the era box's, not its text field's, which Qt never tells.
void AccessibilityTest::eraCaretMovesAreToldFromTheBox()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    window::EraComboBox *box = shown.form->cboReki;
    shown.focusAndForget(QStringLiteral("cboReki"));
    QCoreApplication::processEvents();
    seenEvents.clear();
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Right);
    QList<int> carets;
    for (const SeenEvent &e : seenEvents) {
        QVERIFY2(e.type != QAccessible::TextCaretMoved || e.object == box, qPrintable(describe(seenEvents)));
        if (e.type == QAccessible::TextCaretMoved)
            carets << e.position;
    }
    QCOMPARE(carets, (QList<int>{0, 1}));
    // Read there as the field is.
    int start = -1;
    int end = -1;
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->textInterface()->textAtOffset(1, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("和"));
}

// The era box's text set again to the era it holds, as Qt does when the window is active
// again after the drop-down, is no change; another era is.
// clang-format off
void AccessibilityTest::eraSetAgainIsNotAChange_data()
{
    QTest::addColumn<QString>("era");
    QTest::addColumn<bool>("told");
    QTest::newRow("the same era") << QStringLiteral("昭和") << false;
    QTest::newRow("another era")  << QStringLiteral("平成") << true;
}
// clang-format on

void AccessibilityTest::eraSetAgainIsNotAChange()
{
    QFETCH(QString, era);
    QFETCH(bool, told);
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    QLineEdit *edit = shown.form->cboReki->lineEdit();
    shown.focusAndForget(QStringLiteral("cboReki"));
    QCoreApplication::processEvents(); // the focus was told in an earlier turn
    QCOMPARE(edit->text(), QStringLiteral("昭和"));
    seenEvents.clear();
    edit->setText(era);
    bool changeTold = false;
    for (const SeenEvent &e : seenEvents)
        changeTold |= e.object == edit && e.type == QAccessible::TextUpdated;
    QVERIFY2(changeTold == told, qPrintable(describe(seenEvents)));
}

// Back from a message box, what is typed in the name box still reaches the screen reader.
void AccessibilityTest::typingIsToldAfterAMessageBox()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    shown.focusAndForget(QStringLiteral("txtName"));
    QTimer::singleShot(0, shown.form.get(), [] {
        if (QWidget *box = QApplication::activeModalWidget())
            static_cast<QDialog *>(box)->accept();
    });
    window::showMessage(shown.form.get(), QStringLiteral("x"), QMessageBox::Information);
    shown.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown.form.get()));
    QTRY_COMPARE(QApplication::focusWidget(), shown.form->txtName);
    seenEvents.clear();
    QTest::keyClicks(shown.form->txtName, QStringLiteral("Ab"));
    QCOMPARE(shown.form->txtName->text(), QStringLiteral("Ab"));
    int typed = 0;
    for (const SeenEvent &e : seenEvents)
        typed += (e.type == QAccessible::TextInserted || e.type == QAccessible::TextUpdated) && e.object == shown.form->txtName;
    QVERIFY2(typed == 2, qPrintable(describe(seenEvents)));
}

// The exit notice and the failure messages are read as alerts with their text.
// clang-format off
void AccessibilityTest::messageBoxesAreAlerts_data()
{
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("exit notice") << QMessageBox::NoIcon;
    QTest::newRow("unsavable characters") << QMessageBox::Information;
    QTest::newRow("save failed") << QMessageBox::Warning;
    QTest::newRow("read failed") << QMessageBox::Critical;
}
// clang-format on

void AccessibilityTest::messageBoxesAreAlerts()
{
    QFETCH(QMessageBox::Icon, icon);
    DataHome home;
    Form1 form;
    QVERIFY(loadAndShow(form));
    const QString text = window::savingNotice(QStringLiteral("A:\\カロメス.txt"));
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QTimer::singleShot(0, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        role = iface->role();
        name = iface->text(QAccessible::Name);
        value = iface->text(QAccessible::Value);
        box->accept();
    });
    window::showMessage(&form, text, icon);
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QStringLiteral("ナダリム"));
    QCOMPARE(value, text);
}

// Tab selects a box's text as it enters; the screen reader is to hear of the focus first,
// or it reads the text once for the selection and again for the focus.
// clang-format off
void AccessibilityTest::tabbingIntoAFilledBoxTellsTheFocusFirst_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("Shift+Tab into the name") << QStringLiteral("cboReki") << QStringLiteral("txtName") << Qt::BacktabFocusReason;
    QTest::newRow("Tab into the birth date") << QStringLiteral("cboReki") << QStringLiteral("txtBirthday") << Qt::TabFocusReason;
    QTest::newRow("Tab into the era box") << QStringLiteral("txtName") << QStringLiteral("cboReki") << Qt::TabFocusReason;
}
// clang-format on

void AccessibilityTest::tabbingIntoAFilledBoxTellsTheFocusFirst()
{
    REQUIRE_RECORDING();
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(Qt::FocusReason, reason);
    ShownForm shown(2);
    QVERIFY(shown.active);
    shown.focusAndForget(from);
    auto *target = shown.form->findChild<QWidget *>(to);
    target->setFocus(reason);
    QVERIFY(!seenEvents.isEmpty());
    const SeenEvent &first = seenEvents.first();
    QVERIFY2(first.type == QAccessible::Focus && first.object == target, qPrintable(describe(seenEvents)));
}

// A context menu's entries are focused while the focus stays in the text box.
void AccessibilityTest::menuEntriesKeepTheirFocusEvents()
{
    REQUIRE_RECORDING();
    ShownForm shown(0);
    QVERIFY(shown.active);
    shown.focusAndForget(QStringLiteral("txtName"));
    std::unique_ptr<QMenu> menu(shown.form->txtName->createStandardContextMenu());
    menu->popup(shown.form->txtName->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    QAction *entry = menu->actions().constLast();
    menu->setActiveAction(entry);
    bool seen = false;
    for (const SeenEvent &e : seenEvents)
        seen = seen || (e.type == QAccessible::Focus && e.object == menu.get());
    QVERIFY2(seen, qPrintable(describe(seenEvents)));
}

// What the window announced (its notifications shown), in order.
QStringList announcements()
{
    QStringList shownNotes;
    for (const SeenEvent &e : seenEvents) {
        if (e.type != QAccessible::ObjectShow || !e.object)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(e.object);
        if (iface->role() == QAccessible::Notification)
            shownNotes << e.name;
    }
    return shownNotes;
}

// 登録 does not move the focus; the position is announced wherever the focus is, and only
// by 登録 and at the ends: elsewhere << and >> read it where they put the focus.
// clang-format off
void AccessibilityTest::registerAnnouncesThePosition_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced"); // empty: nothing announced
    QTest::addColumn<int>("forward");       // >> pressed before
    // clang-format off
    QTest::newRow("new record, on the button")       << 0   << QStringLiteral("amdAdd")  << QStringLiteral("amdAdd") << QStringLiteral("1/1") << 0;
    QTest::newRow("new record, Alt+U from the name") << 0   << QStringLiteral("txtName") << QStringLiteral("amdAdd") << QStringLiteral("1/1") << 0;
    QTest::newRow("existing record, from the list")  << 3   << QStringLiteral("lstKen")  << QStringLiteral("amdAdd") << QStringLiteral("1/3") << 0;
    QTest::newRow(">>")                              << 3   << QStringLiteral("cmdFF")   << QStringLiteral("cmdFF")  << QString()            << 0;
    // Nothing changes at the ends; the position tells that the press was taken.
    QTest::newRow("<< on record 1")                  << 3   << QStringLiteral("cmdRew")  << QStringLiteral("cmdRew") << QStringLiteral("1/3") << 0;
    QTest::newRow(">> on 100/100")                   << 100 << QStringLiteral("cmdFF")   << QStringLiteral("cmdFF")  << QStringLiteral("100/100") << 99;
    // clang-format on
}
// clang-format on

void AccessibilityTest::registerAnnouncesThePosition()
{
    REQUIRE_RECORDING();
    QFETCH(int, records);
    QFETCH(QString, focus);
    QFETCH(QString, button);
    QFETCH(QString, announced);
    ShownForm shown(records);
    QVERIFY(shown.active);
    QFETCH(int, forward);
    for (int i = 0; i < forward; ++i)
        shown.form->cmdFF->click();
    shown.focusAndForget(focus);
    shown.form->findChild<QPushButton *>(button)->click();
    QCOMPARE(announcements(), announced.isEmpty() ? QStringList{} : QStringList{announced});
}

// A mouse click on << or >> with the focus in the name box moves the focus to the button and
// back before a screen reader reads either: what Space on the button reads is announced. Where
// the focus really moves, the screen reader reads it, and nothing is announced.
void AccessibilityTest::clickOnAStepFromTheNameIsRead_data()
{
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QString>("announced"); // empty: nothing announced
    // clang-format off
    QTest::newRow("click on >> from the name")   << 1 << QStringLiteral("txtName") << QStringLiteral("cmdFF")  << true  << QStringLiteral("氏名 No.2 2/3");
    QTest::newRow("click on << from the name")   << 2 << QStringLiteral("txtName") << QStringLiteral("cmdRew") << true  << QStringLiteral("氏名 No.1 1/3");
    QTest::newRow("click on >> to a new record") << 3 << QStringLiteral("txtName") << QStringLiteral("cmdFF")  << true  << QStringLiteral("氏名 4/新規");
    QTest::newRow("click on >> from the list")   << 1 << QStringLiteral("lstKen")  << QStringLiteral("cmdFF")  << true  << QString();
    QTest::newRow("Space on >>")                 << 1 << QStringLiteral("cmdFF")   << QStringLiteral("cmdFF")  << false << QString();
    QTest::newRow("Space on >> after Shift+Tab from the name") << 1 << QStringLiteral("txtName") << QStringLiteral("cmdFF") << false << QString();
    // clang-format on
}

void AccessibilityTest::clickOnAStepFromTheNameIsRead()
{
    REQUIRE_RECORDING();
    QFETCH(int, startAt);
    QFETCH(QString, focus);
    QFETCH(QString, button);
    QFETCH(bool, mouse);
    QFETCH(QString, announced);
    ShownForm shown(3);
    QVERIFY(shown.active);
    for (int i = 1; i < startAt; ++i)
        shown.form->cmdFF_Click();
    shown.focusAndForget(focus);
    auto *pressed = shown.form->findChild<QPushButton *>(button);
    if (mouse) {
        QTest::mouseClick(pressed, Qt::LeftButton);
    } else {
        if (focus == QLatin1String("txtName"))
            QTest::keyClick(shown.form->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), pressed);
        QTest::keyClick(pressed, Qt::Key_Space);
    }
    QCOMPARE(QApplication::focusWidget(), shown.form->txtName);
    QCOMPARE(announcements(), announced.isEmpty() ? QStringList{} : QStringList{announced});
}

// Text an input method commits into a box is announced, once: a repeat the input-method guard
// drops is not, nor a search in the prefecture list, which reads its own selection.
void AccessibilityTest::inputMethodCommitsAreRead_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("repeatAfterAlt");
    QTest::addColumn<QStringList>("announced");
    // clang-format off
    QTest::newRow("the name")                  << QStringLiteral("txtName")     << false << QStringList{QStringLiteral("山田")};
    QTest::newRow("the birth date")            << QStringLiteral("txtBirthday") << false << QStringList{QStringLiteral("山田")};
    QTest::newRow("the era box")               << QStringLiteral("cboReki")     << false << QStringList{QStringLiteral("山田")};
    QTest::newRow("committed at Alt, repeated") << QStringLiteral("txtName")    << true  << QStringList{QStringLiteral("山田")};
    QTest::newRow("the prefecture list")       << QStringLiteral("lstKen")      << false << QStringList{};
    // clang-format on
}

void AccessibilityTest::inputMethodCommitsAreRead()
{
    REQUIRE_RECORDING();
    QFETCH(QString, box);
    QFETCH(bool, repeatAfterAlt);
    QFETCH(QStringList, announced);
    ShownForm shown(0);
    QVERIFY(shown.active);
    shown.focusAndForget(box);
    QWidget *target = QApplication::focusWidget();
    QInputMethodEvent composing(QStringLiteral("山田"), {});
    QApplication::sendEvent(target, &composing);
    if (repeatAfterAlt)
        QTest::keyPress(shown.form->windowHandle(), Qt::Key_Alt); // the guard commits here
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("山田")); // the input method's own commit, or its repeat
    QApplication::sendEvent(target, &commit);
    if (repeatAfterAlt)
        QTest::keyRelease(shown.form->windowHandle(), Qt::Key_Alt);
    QCOMPARE(announcements(), announced);
}

void AccessibilityTest::qtsOwnTextsAreJapanese()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    std::unique_ptr<QMenu> menu(form.txtName->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QVERIFY2(texts.join(u' ').contains(QStringLiteral("貼り付け")), qPrintable(texts.join(u' ')));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
