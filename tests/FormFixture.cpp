/*
 * Keeps the data file in a directory of DataHome's own by way of XDG_DATA_HOME, and answers
 * message boxes from a timer while noting what each one showed. DataHome has to be constructed
 * before the data file's path is looked up. recordLines makes file contents to start from, and
 * recordTexts takes a form's record apart for comparison.
 */
#include "FormFixture.h"

#include "datafile/DataFileLocation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

DataHome::DataHome()
{
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
}

QString DataHome::dataFile() const
{
    return datafile::dataFilePath();
}

void DataHome::writeDataFile(const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(dataFile()).absolutePath());
    QFile file(dataFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the data file");
}

QByteArray DataHome::dataFileBytes() const
{
    QFile file(dataFile());
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct MessageWatcher::Poller {
    QTimer timer;
};

MessageWatcher::MessageWatcher(const DataHome &home)
    : m_poller(std::make_unique<Poller>())
{
    m_poller->timer.setInterval(10);
    // A timer still fires inside a modal box's own event loop. home is held by reference and must
    // outlive the watcher.
    QObject::connect(&m_poller->timer, &QTimer::timeout, [this, &home] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The file's bytes are taken before the click, so they show what was on disk while the box
        // was still open.
        SeenMessage message{box->windowTitle(), box->text(), box->icon(), {}, home.dataFileBytes()};
        for (QAbstractButton *button : box->buttons())
            message.buttons << button->text();
        seen << message;
        box->button(QMessageBox::Ok)->click();
    });
    m_poller->timer.start();
}

MessageWatcher::~MessageWatcher() = default;

QByteArray recordLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "\"No." + QByteArray::number(i) + "\",1,\"" + QByteArray::number(i) + "\",5,0,1,0\r\n";
    return bytes;
}

QStringList recordTexts(const window::Form1 &form, int rec)
{
    QStringList texts;
    for (int f = 1; f <= records::FieldCount; ++f)
        texts << form.Records.field(rec, f);
    return texts;
}
