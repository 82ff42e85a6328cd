#pragma once

#include "datafile/DataFileSession.h"
#include "records/RecordTable.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace desktop {
class Announcer;
}

namespace window {

class ChoiceListBox;
class EraComboBox;
class GrayableCheckBox;

// The one window: the controls of one record, the position label, the four buttons,
// and the card file itself. Each handler runs to its end before the next event.
//
// The names are fixed by the program's design and must not be tidied: Form1, CurRec,
// RecCount, SetData/GetData/NewData, the _Click handlers, and the controls with their
// type prefixes (txt text box, cbo combo box, lst list box, opt option button, chk check
// box, cmd button, lbl label). amdAdd is spelt so on purpose. Label1 and Frame1 are
// never addressed: they are only drawn, a caption and the frame around the options.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up, before the window is first shown. False when the data file exists but
    // cannot be read, or another copy has it open: the user has been told, and the
    // program must end untouched.
    bool Form1_Load();

    // The card file.
    records::RecordTable Records;
    qint16 CurRec = 1;
    qint16 RecCount = 0;

    // Form–record transfer; none of them changes CurRec or RecCount.
    void SetData();
    void GetData();
    void NewData();

    void amdAdd_Click();
    void cmdRew_Click();
    void cmdFF_Click();
    void cmdExit_Click();

    QLabel *Label1;
    QLineEdit *txtName;
    QLabel *Label2;
    EraComboBox *cboReki;
    QLineEdit *txtBirthday;
    QLabel *Label3;
    ChoiceListBox *lstKen;
    QGroupBox *Frame1;
    QRadioButton *optMale;
    QRadioButton *optFemale;
    GrayableCheckBox *chkPC;
    GrayableCheckBox *chkPhone;
    QPushButton *amdAdd;
    QPushButton *cmdExit;
    QLabel *lblRec;
    QPushButton *cmdRew;
    QPushButton *cmdFF;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Tells the user why the data file cannot be used; the program must then end untouched.
    void refuseToStart(const datafile::OpenResult &opened);
    void showRecordsRead(const datafile::OpenResult &opened);
    // Once the window shows, tells the user of what would stop the save at 終了 (no drive, a
    // hidden file or a folder in the data file's place).
    void tellOfSaveObstacle(const datafile::SaveObstacle &obstacle);
    // Once the window shows, tells the user of the records the window cannot hold.
    void tellOfRecordsBeyondTable();

    // The data file: its lock, what was read, and the save.
    datafile::DataFileSession m_dataFile;
    qint64 m_recordsBeyondTable = 0; // records the file holds after record 100, kept unread

    void createControls();
    void nameForScreenReaders();
    void giveNameBoxItsKey();
    void arrangeTabOrder();
    void keepOnlySelectedOptionInTabOrder();
    void connectHandlers();
    void prepareForScreenReaders();
    void announcePosition();                     // read out at once, wherever the focus is
    void announceCommitted(const QString &text); // what an input method put into a box
    void describePosition();                     // read out where the focus lands on txtName
    // Whether << or >> was clicked with the mouse while the focus was in txtName, and then
    // what Space on the button reads (the box and the position), which Orca does not say.
    bool clickedFromTheName() const;
    void readTheNameAfterAClick();
    // After 登録: names the characters of texts that the file will keep as "?" or as others
    // that look different, and an era typed that is not in the list.
    [[nodiscard]] bool tellOfWhatTheRecordLost(const QStringList &texts); // true when the notice was shown
    // Once the window shows, tells the user that the file is not as the program writes it.
    void tellOfFileShape();
    // The notices of start-up, each opened over the window once it is on the screen.
    void tellOnceShown(std::function<void()> tell);
    std::vector<std::function<void()>> m_noticesOnceShown;
    datafile::FileShape m_fileShape;

    // Per field: SetData stores its control's value. Set for every field by NewData, for none
    // by GetData, and for one when its control changes after that: a field whose control
    // the user left alone keeps its text as it was (01, " 3 ", an empty era, a name with a
    // line break), and the save writes it back as it was read.
    std::array<bool, records::FieldCount + 1> m_storesField{};
    void watchForChanges();
    bool storesField(int field) const;
    void storeNumber(int field, int value);
    void storeText(int field, QString text);
    // The name and birth date as SetData stored them, of those it stores: the texts the
    // file will hold as the program writes them.
    QStringList changedTexts() const;
    // At 終了: true unless another program changed the file and the user keeps it.
    bool mayOverwriteDataFile(datafile::FileChange change);

    desktop::Announcer *m_announcer = nullptr;
    bool m_mouseTookFocusFromName = false; // for the button that has the focus
    QString m_committedSaid;               // the last commit announced...
    QElapsedTimer m_committedAt;           // ...and when
};

} // namespace window
