/*
 * Lets a test drive the real form against a temporary data folder with nobody at the screen.
 * DataHome redirects the paths through the process environment, so it has to exist before the form
 * loads its file, and two of them alive at once would share the later one's folder. MessageWatcher
 * polls for modal boxes, notes each one together with the data file's bytes at that moment, and
 * then clicks it away. loadAndShow and shownControls start the form and read back what it
 * displays.
 */
#include "FormFixture.h"

#include "datafile/disk/DataFileLocation.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QRadioButton>
#include <QFile>
#include <QTimer>

DataHome::DataHome()
{
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    // The window's lock on the data file and a save's notes go here too, not into the user's own folders.
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("state"))));
#ifdef Q_OS_WIN
    // Windows reads no environment for the data file: without this it would be A:\カロメス.txt.
    datafile::setDataFolderForTests(m_dir.filePath(QStringLiteral("nadarimu/A")));
#endif
}

QString DataHome::dataFile() const
{
    return datafile::dataFilePath();
}

void DataHome::writeDataFile(const QByteArray &bytes) const
{
    // Opening a file for writing does not create its folder, and a fresh home has none yet.
    QDir().mkpath(QFileInfo(dataFile()).absolutePath());
    writeFile(dataFile(), bytes);
}

QByteArray DataHome::dataFileBytes() const
{
    return readFile(dataFile());
}

struct MessageWatcher::Poller {
    QTimer timer;
};

MessageWatcher::MessageWatcher(const DataHome &home)
    : m_poller(std::make_unique<Poller>())
{
    m_poller->timer.setInterval(10);
    // A modal box runs its own event loop while the test's code waits, and the timer still fires
    // inside it. The lambda keeps a reference to home, which must outlive the watcher.
    QObject::connect(&m_poller->timer, &QTimer::timeout, [this, &home] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Recorded before the click, because the click lets the program go on and perhaps change
        // the file.
        SeenMessage message{box->windowTitle(), box->text(), box->icon(), {}, home.dataFileBytes(), box->geometry()};
        for (QAbstractButton *button : box->buttons())
            message.buttons << button->text();
        seen << message;
        QAbstractButton *answer = box->button(QMessageBox::Ok);
        (answer ? answer : box->button(answerToQuestions))->click();
    });
    m_poller->timer.start();
}

// Defaulted here, where Poller is a complete type, as unique_ptr needs to delete it.
MessageWatcher::~MessageWatcher() = default;

QStringList shownControls(const window::Form1 &form)
{
    const int ken = form.lstKen->selectedIndex();
    const QString sex = form.optMale->isChecked()     ? QStringLiteral("男性")
                        : form.optFemale->isChecked() ? QStringLiteral("女性")
                                                      : QString();
    return {form.txtName->text(),
            form.cboReki->currentText(),
            form.txtBirthday->text(),
            ken >= 0 ? form.lstKen->item(ken)->text() : QString(),
            sex,
            QString::number(form.chkPC->value()),
            QString::number(form.chkPhone->value())};
}

bool loadAndShow(window::Form1 &form)
{
    if (!form.Form1_Load())
        return false;
    form.show();
    return QTest::qWaitForWindowActive(&form);
}
