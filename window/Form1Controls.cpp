// Building the controls of Form1: places, captions, tab order, access keys.
#include "window/Form1.h"

#include "desktop/accessibility/Accessibility.h"
#include "desktop/accessibility/CaretSteps.h"
#include "desktop/accessibility/CommittedText.h"
#include "desktop/accessibility/UntoldChanges.h"
#include "desktop/font/WindowFont.h"
#include "desktop/input/KeyboardGuards.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"
#include "window/LineBreakAsSpace.h"
#include "window/Messages.h"
#include "window/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <type_traits>

namespace window {

namespace {

template <typename W>
W *control(QWidget *parent, const char *name, const QRect &place, const QString &caption = QString())
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>)
        widget->setText(caption);
    return widget;
}

QLineEdit *textBox(QWidget *parent, const char *name, const QRect &place)
{
    auto *box = control<QLineEdit>(parent, name, place);
    box->setMaxLength(records::MaxFieldLength); // what the data file's reader reads back
    box->setValidator(new LineBreakAsSpace(box));
    return box;
}

} // namespace

void Form1::createControls()
{
    setWindowTitle(applicationTitle());
    setFont(desktop::windowFont());
    resize(twipsToPixels(5745), twipsToPixels(3120));

    // Labels first, so that the controls they overlap are drawn over them.
    Label1 = control<QLabel>(this, "Label1", twipsRect(360, 128, 855, 255), QStringLiteral("氏名(N)："));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // "生年月日(B)：" is wider than its place at a legible size; being right-aligned, it
    // grows to the left into the empty margin.
    Label2 = control<QLabel>(this, "Label2", twipsRect(0, 623, 1215, 255), QStringLiteral("生年月日(&B)："));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = control<QLabel>(this, "Label3", twipsRect(240, 1080, 975, 255), QStringLiteral("出身地(&A)："));
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // "100/新規" does not fit 615 twips; the label reaches into the free space on its right.
    lblRec = control<QLabel>(this, "lblRec", twipsRect(4920, 2520, 825, 255), QStringLiteral("000/100"));
    lblRec->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    txtName = textBox(this, "txtName", twipsRect(1320, 120, 2775, 270));
    cboReki = control<EraComboBox>(this, "cboReki", twipsRect(1320, 600, 975, 300));
    desktop::readAsEraBox(cboReki);
    txtBirthday = textBox(this, "txtBirthday", twipsRect(2400, 600, 1695, 270));
    lstKen = control<ChoiceListBox>(this, "lstKen", twipsRect(240, 1320, 2055, 1680));

    Frame1 = control<QGroupBox>(this, "Frame1", twipsRect(2400, 1200, 1695, 975));
    Frame1->setTitle(QStringLiteral("性別"));
    optMale = control<QRadioButton>(Frame1, "optMale", twipsRect(120, 240, 975, 255), QStringLiteral("男性(&M)"));
    optFemale = control<QRadioButton>(Frame1, "optFemale", twipsRect(120, 600, 975, 255), QStringLiteral("女性(&F)"));
    optMale->setChecked(true);

    chkPC = control<GrayableCheckBox>(this, "chkPC", twipsRect(2520, 2400, 1695, 255), QStringLiteral("パソコン所有(&C)"));
    chkPhone = control<GrayableCheckBox>(this, "chkPhone", twipsRect(2520, 2760, 1695, 255), QStringLiteral("携帯電話所有(&P)"));

    amdAdd = control<QPushButton>(this, "amdAdd", twipsRect(4560, 120, 1095, 375), QStringLiteral("登録(&U)"));
    cmdExit = control<QPushButton>(this, "cmdExit", twipsRect(4560, 600, 1095, 375), QStringLiteral("終了(&X)"));
    cmdRew = control<QPushButton>(this, "cmdRew", twipsRect(4560, 2760, 495, 255), QStringLiteral("<<"));
    cmdFF = control<QPushButton>(this, "cmdFF", twipsRect(5160, 2760, 495, 255), QStringLiteral(">>"));
    for (QPushButton *button : {amdAdd, cmdExit, cmdRew, cmdFF}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    Label2->setBuddy(cboReki);
    Label3->setBuddy(lstKen);
    giveNameBoxItsKey();
    nameForScreenReaders();
    // Before the guards, whose filters then see each key first.
    desktop::stepByReadPieces(txtName, txtName);
    desktop::stepByReadPieces(cboReki, cboReki->lineEdit());
    desktop::stepByReadPieces(txtBirthday, txtBirthday);
    for (QLineEdit *box : {txtName, cboReki->lineEdit(), txtBirthday})
        desktop::watchForUntoldChanges(box);
    // The era box hands the input method's events on to its text field unfiltered.
    for (QWidget *box : std::initializer_list<QWidget *>{txtName, cboReki, cboReki->lineEdit(), txtBirthday})
        desktop::readCommittedText(box, [this](const QString &text) { announceCommitted(text); });

    desktop::installKeyboardGuards(this, {txtName, cboReki, txtBirthday, lstKen}, {amdAdd, cmdExit, cmdRew, cmdFF},
                                   {optMale, optFemale, chkPC, chkPhone});

    arrangeTabOrder();
    keepOnlySelectedOptionInTabOrder();
    connect(optMale, &QRadioButton::toggled, this, &Form1::keepOnlySelectedOptionInTabOrder);
}

void Form1::giveNameBoxItsKey()
{
    // The caption 「氏名(N)：」 marks no access key, yet users hear and read (N) and press
    // Alt+N: it goes to the name box as Alt+B and Alt+A go to theirs.
    auto *nameKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_N), this);
    connect(nameKey, &QShortcut::activated, txtName, [this] { txtName->setFocus(Qt::ShortcutFocusReason); });
}

void Form1::nameForScreenReaders()
{
    // The boxes take the names of their labels; buttons and check boxes read their captions.
    txtName->setAccessibleName(QStringLiteral("氏名"));
    cboReki->setAccessibleName(QStringLiteral("生年月日 元号"));
    cboReki->lineEdit()->setAccessibleName(QStringLiteral("生年月日 元号"));
    txtBirthday->setAccessibleName(QStringLiteral("生年月日"));
    lstKen->setAccessibleName(QStringLiteral("出身地"));
    cmdRew->setAccessibleName(QStringLiteral("前の記録へ"));
    cmdFF->setAccessibleName(QStringLiteral("次の記録へ"));
    // The label reads out as its text ("3/10", "5/新規"); this says what that is.
    lblRec->setAccessibleDescription(QStringLiteral("記録の位置（表示中の記録番号/登録数）"));
}

void Form1::arrangeTabOrder()
{
    QWidget *const order[] = {txtName, cboReki, txtBirthday, lstKen, optMale, optFemale, chkPC, chkPhone, amdAdd, cmdExit, cmdRew, cmdFF};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void Form1::keepOnlySelectedOptionInTabOrder()
{
    // Tab enters the sex group at its selected button only; the arrow keys move within it.
    optMale->setFocusPolicy(optMale->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    optFemale->setFocusPolicy(optFemale->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace window
