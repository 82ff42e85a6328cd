#include "window/Form1.h"

#include "records/ChoiceLists.h"
#include "records/FieldNumber.h"
#include "records/OneLineText.h"
#include "records/PositionText.h"
#include "desktop/accessibility/Accessibility.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"
#include "window/Messages.h"
#include "window/SeenChanges.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace window {

using namespace records;

namespace {

// The value a control shows for a number field; -1 (nothing shown) when it is too
// large for any index or check state.
int shownValue(const QString &text)
{
    // The range is tested before the narrowing to int: 40000 does not fit 16 bits and gives -1,
    // while 50 passes and is left for the control to reject.
    const qint64 value = integerValue(text);
    return fitsInt16(value) ? int(value) : -1;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    desktop::installAccessibility(); // before the controls exist, or Qt's interfaces for them stick
    desktop::setAccessibleRole(this, QAccessible::Window);
    createControls();
    prepareForScreenReaders();
    connectHandlers();
    watchForChanges();
}

// Defined here because the header only declares InstanceLock, and unique_ptr needs the complete
// type to delete it.
Form1::~Form1() = default;

void Form1::connectHandlers()
{
    connect(amdAdd, &QPushButton::clicked, this, &Form1::amdAdd_Click);
    connect(cmdRew, &QPushButton::clicked, this, &Form1::cmdRew_Click);
    connect(cmdFF, &QPushButton::clicked, this, &Form1::cmdFF_Click);
    connect(cmdExit, &QPushButton::clicked, this, &Form1::cmdExit_Click);
}

bool Form1::Form1_Load()
{
    cboReki->addItems(eraList());
    lstKen->addItems(prefectureList());
    cboReki->setSelectedIndex(DefaultEra);
    lstKen->setSelectedIndex(DefaultPrefecture);
    txtName->setFocus();

    const datafile::OpenResult opened = m_dataFile.open(Records);
    if (!opened.mayGoOn()) {
        refuseToStart(opened);
        return false;
    }
    if (opened.outcome == datafile::OpenResult::Outcome::NoFile) {
        NewData();
        CurRec = 1;
        RecCount = 0;
        lblRec->setText(records::newRecordText(1));
        tellOfSaveObstacle(opened.saveObstacle);
        return true;
    }
    showRecordsRead(opened);
    return true;
}

void Form1::showRecordsRead(const datafile::OpenResult &opened)
{
    const QString path = m_dataFile.path();
    if (!opened.unfinishedCopy.isEmpty()) {
        tellOnceShown([this, path, copy = opened.unfinishedCopy] {
            showMessage(this, unfinishedSaveNotice(datafile::DataFileSession::displayPath(), path, copy), QMessageBox::Warning);
        });
    }
    RecCount = opened.recCount;
    CurRec = 1;
    GetData();
    lblRec->setText(positionText(CurRec, RecCount));
    m_recordsBeyondTable = opened.recordsBeyondTable;
    if (m_recordsBeyondTable > 0)
        tellOnceShown([this] { tellOfRecordsBeyondTable(); });
    m_fileShape = opened.shape;
    if (!m_fileShape.isAsWritten())
        tellOnceShown([this] { tellOfFileShape(); });
}

void Form1::refuseToStart(const datafile::OpenResult &opened)
{
    using Outcome = datafile::OpenResult::Outcome;
    const QString displayPath = datafile::DataFileSession::displayPath();
    switch (opened.outcome) {
    case Outcome::NoPlace:
        // Saving anyway would put the user's records under the root folder.
        return showMessage(this, noDataPlaceMessage(opened.reason), QMessageBox::Critical);
    case Outcome::HeldByAnother:
        return showMessage(this, alreadyOpenMessage(displayPath, m_dataFile.path(), opened.ownerProcess), QMessageBox::Information);
    case Outcome::Unreadable:
        // Starting with an empty list would overwrite the user's records at exit.
        return showMessage(this, readFailedMessage(displayPath, m_dataFile.path(), opened.reason), QMessageBox::Critical);
    case Outcome::NoFile:
    case Outcome::Read:
        return;
    }
}

void Form1::tellOfSaveObstacle(const datafile::SaveObstacle &obstacle)
{
    if (obstacle.kind == datafile::SaveObstacle::None)
        return;
    // Once the window shows, as the other notices of start-up.
    tellOnceShown([this, obstacle, path = m_dataFile.path()] {
        showMessage(this, saveObstacleNotice(datafile::DataFileSession::displayPath(), path, obstacle), QMessageBox::Warning);
    });
}

void Form1::tellOnceShown(std::function<void()> tell)
{
    m_noticesOnceShown.push_back(std::move(tell));
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_noticesOnceShown.empty())
        return;
    // The first paint comes once the window is on the screen where the window system put it. A
    // notice opened before then (the timer after start-up) was placed over where the window
    // had not yet been put, the screen's top-left, and asked the window manager for that place.
    QTimer::singleShot(0, this, [this, notices = std::exchange(m_noticesOnceShown, {})] {
        for (const std::function<void()> &tell : notices)
            tell();
    });
}

void Form1::tellOfFileShape()
{
    showMessage(this, fileShapeNotice(m_fileShape, seenChanges(m_fileShape.charactersNotKept, txtName->font())), QMessageBox::Information);
}

void Form1::tellOfRecordsBeyondTable()
{
    showMessage(this, recordsBeyondTableNotice(m_recordsBeyondTable), QMessageBox::Information);
}

void Form1::watchForChanges()
{
    // After GetData, by whatever road: keys, the mouse, an input method, a screen reader.
    const auto changed = [this](int field) { return [this, field] { m_storesField[std::size_t(field)] = true; }; };
    connect(txtName, &QLineEdit::textChanged, this, changed(Name));
    connect(cboReki, &QComboBox::currentIndexChanged, this, changed(Reki));
    connect(cboReki->lineEdit(), &QLineEdit::textChanged, this, changed(Reki));
    connect(txtBirthday, &QLineEdit::textChanged, this, changed(Birthday));
    connect(lstKen, &QListWidget::itemSelectionChanged, this, changed(Ken));
    connect(optMale, &QRadioButton::toggled, this, changed(Sex));
    connect(chkPC, &QCheckBox::stateChanged, this, changed(PC));
    connect(chkPhone, &QCheckBox::stateChanged, this, changed(Phone));
}

bool Form1::storesField(int field) const
{
    // A record not yet registered is stored whole, as the window shows it.
    return RecCount < CurRec || m_storesField[std::size_t(field)];
}

void Form1::storeNumber(int field, int value)
{
    if (storesField(field))
        Records.setField(CurRec, field, trimmedDecimal(value));
}

void Form1::storeText(int field, QString text)
{
    replaceLineBreaksAndTabs(text); // what setText put in, which no validator saw
    if (storesField(field))
        Records.setField(CurRec, field, text);
}

void Form1::SetData()
{
    storeText(Name, txtName->text());
    storeNumber(Reki, cboReki->selectedIndex());
    storeText(Birthday, txtBirthday->text());
    storeNumber(Ken, lstKen->selectedIndex());
    if (storesField(Sex))
        Records.setField(CurRec, Sex, optMale->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    storeNumber(PC, chkPC->value());
    storeNumber(Phone, chkPhone->value());
}

void Form1::GetData()
{
    txtName->setText(Records.field(CurRec, Name));
    cboReki->setSelectedIndex(shownValue(Records.field(CurRec, Reki)));
    txtBirthday->setText(Records.field(CurRec, Birthday));
    lstKen->setSelectedIndex(shownValue(Records.field(CurRec, Ken)));
    if (Records.field(CurRec, Sex) == QStringLiteral("1"))
        optMale->setChecked(true);
    else
        optFemale->setChecked(true);
    chkPC->setValue(shownValue(Records.field(CurRec, PC)));
    chkPhone->setValue(shownValue(Records.field(CurRec, Phone)));
    m_storesField.fill(false); // after the controls are set: setting them is no change of the user's
}

void Form1::NewData()
{
    txtName->setText(QString());
    cboReki->setSelectedIndex(DefaultEra);
    txtBirthday->setText(QString());
    lstKen->setSelectedIndex(DefaultPrefecture);
    optMale->setChecked(true);
    chkPC->setValue(0);
    chkPhone->setValue(0);
    m_storesField.fill(true); // a new record stores what the window shows
}

void Form1::amdAdd_Click()
{
    SetData();
    const QStringList rewritten = changedTexts(); // while a new record still counts as new
    if (RecCount < CurRec) {
        ++RecCount;
        lblRec->setText(positionText(CurRec, RecCount));
    }
    // Back from the notice, the name box is read again with the position.
    if (tellOfWhatTheRecordLost(rewritten) && focusWidget() == txtName)
        describePosition();
    else
        announcePosition();
}

bool Form1::tellOfWhatTheRecordLost(const QStringList &texts)
{
    QStringList notices;
    QStringList lost;
    QList<SeenChange> changed;
    for (const SeenChange &seen : seenChanges(datafile::DataFileSession::charactersNotKept(texts), txtName->font())) {
        if (seen.character.unsavable)
            lost << seen.character.typed;
        else
            changed << seen;
    }
    if (!lost.isEmpty())
        notices << unsavableCharactersNotice(lost);
    if (!changed.isEmpty())
        notices << lookAlikeCharactersNotice(changed);
    const QString typedEra = cboReki->currentText();
    if (cboReki->selectedIndex() < 0 && !typedEra.isEmpty())
        notices << eraNotInListNotice(typedEra);
    if (notices.isEmpty())
        return false;
    showMessage(this, notices.join(QStringLiteral("\n\n")), QMessageBox::Information);
    return true;
}

QStringList Form1::changedTexts() const
{
    QStringList texts;
    for (const int field : {Name, Birthday}) {
        if (storesField(field))
            texts << Records.field(CurRec, field);
    }
    return texts;
}

void Form1::cmdRew_Click()
{
    if (CurRec == 1)
        return announcePosition(); // a screen reader's user hears that the press was taken
    const bool clicked = clickedFromTheName();
    --CurRec;
    GetData();
    lblRec->setText(positionText(CurRec, RecCount));
    describePosition();
    txtName->setFocus();
    if (clicked)
        readTheNameAfterAClick();
}

void Form1::cmdFF_Click()
{
    if (CurRec == MaxRecords)
        return announcePosition();
    const bool clicked = clickedFromTheName();
    if (CurRec == RecCount) {
        NewData();
        ++CurRec;
        lblRec->setText(newRecordText(CurRec));
    } else if (CurRec < RecCount) {
        ++CurRec;
        GetData();
        lblRec->setText(positionText(CurRec, RecCount));
    }
    describePosition();
    txtName->setFocus();
    if (clicked)
        readTheNameAfterAClick();
}

void Form1::cmdExit_Click()
{
    const QString displayPath = datafile::DataFileSession::displayPath();
    showMessage(this, savingNotice(displayPath), QMessageBox::NoIcon);
    const auto mayOverwrite = [this](datafile::FileChange change) { return mayOverwriteDataFile(change); };
    const datafile::SaveResult saved = m_dataFile.save(Records, RecCount, mayOverwrite);
    if (saved.declined)
        return; // as after a failed save: every record stays, 終了 can be pressed again
    if (!saved.ok) {
        // Nothing is lost yet: the records stay in the window and 終了 can be pressed again.
        showMessage(this, saveFailedMessage(displayPath, m_dataFile.path(), saved.errorString, saved.onDisk, saved.wholeCopy, saved.cause),
                    QMessageBox::Warning);
        return;
    }
    close();
    QCoreApplication::quit(); // leaves the event loop at once; a no-op when none runs
}

bool Form1::mayOverwriteDataFile(datafile::FileChange change)
{
    return askYesNo(this, fileChangedQuestion(datafile::DataFileSession::displayPath(), m_dataFile.path(), change));
}

} // namespace window
