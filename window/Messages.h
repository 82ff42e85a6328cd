#pragma once

#include "datafile/DataFileWords.h"
#include "window/SeenChanges.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace window {

// The program's own title, on the window and on every message box.
QString applicationTitle();

// The one message the program always shows: where it saves, before it does.
QString savingNotice(const QString &displayPath);

QString readFailedMessage(const QString &displayPath, const QString &hostPath, const QString &reason);
// Also says what the failed save left on the disk, where the whole copy of an in-place write
// that failed is (wholeCopy, a host path), and what to do before 終了 again, as fits cause.
QString saveFailedMessage(const QString &displayPath, const QString &hostPath, const QString &reason, datafile::SaveResult::OnDisk onDisk,
                          const QString &wholeCopy = QString(), datafile::SaveCause cause = datafile::SaveCause::Other);

// Start-up found what would stop the save at 終了: told once the window shows, so that the
// user can mend it before typing in records.
QString saveObstacleNotice(const QString &displayPath, const QString &hostPath, const datafile::SaveObstacle &obstacle);

// Registering a text with characters the data file cannot hold: which ones will be
// saved as "?". The record itself keeps them as typed.
QString unsavableCharactersNotice(const QStringList &characters);
// Registering a text with characters that the file holds as the codes of others: what
// each one comes back as when the file is read again.
QString lookAlikeCharactersNotice(const QList<SeenChange> &characters);
// Registering an era typed that is not in the list: the record holds no era.
QString eraNotInListNotice(const QString &typed);
// Start-up read a file that is not as the program writes it.
QString fileShapeNotice(const datafile::FileShape &shape, const QList<SeenChange> &notKept);

// A second copy started on the file that a running copy (process ownerProcess, 0 when
// unknown) has open.
QString alreadyOpenMessage(const QString &displayPath, const QString &hostPath, qint64 ownerProcess);

// Start-up found no folder for the data file (reason says why) and ends untouched.
QString noDataPlaceMessage(const QString &reason);

// At exit, when the file on disk is no longer the one read at start-up: overwrite it?
QString fileChangedQuestion(const QString &displayPath, const QString &hostPath, datafile::FileChange change);

// A modal question with はい and いいえ; いいえ is the default and Esc's answer.
// True for はい.
bool askYesNo(QWidget *parent, const QString &text);

// Start-up read a file of more records than the window holds.
QString recordsBeyondTableNotice(qint64 count);

// Start-up found that the last save was stopped while it wrote the file over in place;
// wholeCopy holds every record that save was writing.
QString unfinishedSaveNotice(const QString &displayPath, const QString &hostPath, const QString &wholeCopy);

// A modal box with an OK button only; returns when the user dismisses it. Both boxes hand the
// focus back to a shown parent window.
void showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon);

} // namespace window
