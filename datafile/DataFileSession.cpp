#include "datafile/DataFileSession.h"

#include "datafile/disk/ContentDigest.h"
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFileRead.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"

#include <QFileInfo>

namespace datafile {

namespace {

OpenResult refused(OpenResult::Outcome outcome, const QString &reason)
{
    OpenResult result;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

} // namespace

DataFileSession::DataFileSession() = default;
DataFileSession::~DataFileSession() = default;

QString DataFileSession::displayPath()
{
    return datafile::displayPath();
}

OpenResult DataFileSession::open(records::RecordTable &table)
{
    const LocationResult place = locateDataFile();
    if (!place.ok)
        return refused(OpenResult::Outcome::NoPlace, place.errorString);
    m_path = place.path;

    m_lock = std::make_unique<InstanceLock>(m_path);
    // Where no lock can be made at all, the check of the file at exit still guards it.
    if (m_lock->tryTake() == InstanceLock::HeldByAnother) {
        OpenResult result = refused(OpenResult::Outcome::HeldByAnother, QString());
        result.ownerProcess = m_lock->ownerProcess();
        return result;
    }

    m_seen = FileStamp::withFolder(m_path); // before the read: a change during it counts
    const ExistsResult found = dataFileExists(m_path);
    if (!found.ok)
        return refused(OpenResult::Outcome::Unreadable, found.errorString);
    if (!found.exists) {
        OpenResult result;
        result.saveObstacle = saveObstacleAt(m_path);
        return result;
    }

    ContentDigest digest;
    ReadResult read = readDataFile(m_path, table, &digest);
    if (!read.ok)
        return refused(OpenResult::Outcome::Unreadable, read.errorString);
    m_seen.digest = digest.result();
    OpenResult result;
    result.outcome = OpenResult::Outcome::Read;
    result.recCount = read.recCount;
    result.recordsBeyondTable = read.beyondTable.count();
    result.shape = read.shape;
    result.unfinishedCopy = takeUnfinishedInPlaceCopy(m_path);
    m_wholeCopy = result.unfinishedCopy;
    m_beyondTable = std::move(read.beyondTable);
    m_asRead = std::move(read.asRead);
    return result;
}

SaveResult DataFileSession::save(const records::RecordTable &table, qint16 recCount, const std::function<bool(FileChange)> &mayOverwrite)
{
    if (m_path.isEmpty())
        m_path = dataFilePath();
    const FileStamp now = FileStamp::withContents(m_path);
    // Held by another program so that not even its bytes can be read: whether it changed is not
    // known, no answer to a question could be carried out safely, and closing it there is the fix.
    if (causeOfError(now.readError) == SaveCause::InUse)
        return SaveResult::failure(SaveResult::OnDisk::OldFileWhole,
                                   QStringLiteral("ファイルの中身を確かめられません（%1）。").arg(systemReason(now.readError)),
                                   SaveCause::InUse);
    const FileChange change = changeSince(m_seen, now);
    if (changeNeedsQuestion(change) && !mayOverwrite(change)) {
        SaveResult declined = SaveResult::failure(SaveResult::OnDisk::OldFileWhole, QString());
        declined.declined = true;
        return declined;
    }
    // Only a file still as read may be left alone.
    SaveResult saved = saveDataFile(m_path, table, recCount, m_beyondTable, m_asRead, now == m_seen ? m_seen : FileStamp());
    if (saved.ok) {
        m_wholeCopy.clear();
        return saved;
    }
    m_seen = FileStamp::withContents(m_path); // what is there now, the user is told of
    if (!saved.wholeCopy.isEmpty())
        m_wholeCopy = saved.wholeCopy;
    // A file an earlier write cut off is still cut off when this save did not touch it.
    if (saved.onDisk == SaveResult::OnDisk::OldFileWhole && !m_wholeCopy.isEmpty() && QFileInfo::exists(m_wholeCopy)) {
        saved.onDisk = SaveResult::OnDisk::FileMayBeIncomplete;
        saved.wholeCopy = m_wholeCopy;
    }
    return saved;
}

} // namespace datafile
