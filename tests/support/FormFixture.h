#pragma once

// Helpers for driving Form1 in tests: a private data home, message boxes that the test
// dismisses and records, and typed keys that travel the same road as real ones.

#include "Fixture.h"

#include "window/Form1.h"

#include <QByteArray>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Points the data file (and the lock on it) at a fresh folder for as long as it lives.
class DataHome {
public:
    DataHome();
    QString dataFile() const;
    void writeDataFile(const QByteArray &bytes) const;
    QByteArray dataFileBytes() const; // "<missing>" when there is no file

private:
    QTemporaryDir m_dir;
};

struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QByteArray fileWhileShown; // the data file's bytes while the box was up
    QRect place;               // where the box was on the screen
};

// Answers every modal message box that comes up with OK, recording what it said;
// a question without OK gets answerToQuestions.
class MessageWatcher {
public:
    explicit MessageWatcher(const DataHome &home);
    ~MessageWatcher();
    QList<SeenMessage> seen;
    QMessageBox::StandardButton answerToQuestions = QMessageBox::No;

private:
    struct Poller;
    std::unique_ptr<Poller> m_poller;
};

// Loads the form and shows it as the program does, then waits until it is the active window;
// false when the load refuses or the window never becomes active.
[[nodiscard]] bool loadAndShow(window::Form1 &form);

// What the record controls show, in file order: name, era, birth date, prefecture,
// 男性/女性, and the two check boxes' values (0 clear, 1 checked, 2 grayed).
QStringList shownControls(const window::Form1 &form);
