#pragma once

#include "datafile/DataFileWriter.h"
#include "datafile/RecordsAsRead.h"
#include "datafile/RecordsBeyondTable.h"
#include "datafile/FileShape.h"
#include "datafile/FileStamp.h"
#include "records/RecordTable.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace datafile {
class InstanceLock;
}

namespace window {

class Announcer;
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

private:
    // Tells the user why the data file cannot be read; the program must then end untouched.
    bool refuseUnreadableFile(const QString &path, const QString &reason);
    // Once the window shows, tells the user of the records the window cannot hold.
    void tellOfRecordsBeyondTable();
    void tellSaveFailed(const QString &path, const datafile::SaveResult &saved);

    // The records the data file holds after record 100, handed back to the save unchanged.
    datafile::RecordsBeyondTable m_recordsBeyondTable;
    // Records 1.. as read, so that the save writes those the user did not change as they were.
    datafile::RecordsAsRead m_recordsAsRead;

    void createControls();
    void nameForScreenReaders();
    void giveNameBoxItsKey();
    void arrangeTabOrder();
    void keepOnlySelectedOptionInTabOrder();
    void connectHandlers();
    void prepareForScreenReaders();
    void announcePosition(); // read out at once, wherever the focus is
    void describePosition(); // read out where the focus lands on txtName
    // After 登録: names the characters of the record that the file will keep as "?" or as
    // others, and an era typed that is not in the list.
    [[nodiscard]] bool tellOfWhatTheRecordLost(); // true when the notice was shown
    // Once the window shows, tells the user that the file is not as the program writes it.
    void tellOfFileShape();
    datafile::FileShape m_fileShape;

    // Per number field: GetData found a text that its control cannot show as it is (era 9,
    // prefecture 50, sex "01", " 3 "), and the user has not changed that control since; SetData
    // then keeps the text.
    std::array<bool, records::FieldCount + 1> m_keepsShownText{};
    void watchForChangesToKeptTexts();
    void storeNumber(int field, int value);
    // One copy per data file; false (and the user told) when another has it.
    bool takeDataFileLock(const QString &path);
    // At 終了: true unless another program changed the file and the user keeps it.
    bool mayOverwriteDataFile(const QString &path);

    Announcer *m_announcer = nullptr;
    std::unique_ptr<datafile::InstanceLock> m_dataFileLock;
    datafile::FileStamp m_dataFileSeen; // as read at start-up, or as a failed save left it
};

} // namespace window
