#include "datafile/DataFileSession.h"

#include "datafile/disk/ContentDigest.h"
#include "datafile/disk/DataFileLocation.h"
#include "datafile/disk/DataFolder.h"
#include "datafile/disk/DataFileRead.h"
#include "datafile/disk/DataFileWriter.h"
#include "datafile/disk/InPlaceWrite.h"
#include "datafile/disk/FileStamp.h"
#include "datafile/disk/InstanceLock.h"
#include "datafile/disk/SavePlan.h"
#include "datafile/disk/SystemErrors.h"
#include "datafile/disk/SystemReason.h"
#include "datafile/format/RecordsAsRead.h"
#include "datafile/format/RecordsBeyondTable.h"
#include "datafile/format/SavableText.h"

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

// What the session holds between open() and save(), and the work on it: none of it is in the header.
struct DataFileSession::State {
    OpenResult open(records::RecordTable &table);
    SaveResult save(const records::RecordTable &table, qint16 recCount, const std::function<bool(FileChange)> &mayOverwrite);

    QString m_path;
    QString m_target; // the file the save writes: m_path, or where a link in its place at start-up points
    std::unique_ptr<InstanceLock> m_lock;
    FileStamp m_seen; // as read at start-up, or as a failed save left it
    RecordsBeyondTable m_beyondTable;
    RecordsAsRead m_asRead;
    QString m_wholeCopy;   // the copy of a write over the file that left it cut off, told of already
    bool m_unread = false; // the file was there and was not read: save() writes nothing
};

DataFileSession::DataFileSession()
    : m_state(std::make_unique<State>())
{
}

DataFileSession::~DataFileSession() = default;

QString DataFileSession::displayPath()
{
    return datafile::displayPath();
}

QString DataFileSession::path() const
{
    return m_state->m_path;
}

QList<CharacterNotKept> DataFileSession::charactersNotKept(const QStringList &texts)
{
    return datafile::charactersNotKept(texts);
}

OpenResult DataFileSession::open(records::RecordTable &table)
{
    return m_state->open(table);
}

SaveResult DataFileSession::save(const records::RecordTable &table, qint16 recCount, const std::function<bool(FileChange)> &mayOverwrite)
{
    return m_state->save(table, recCount, mayOverwrite);
}

OpenResult DataFileSession::State::open(records::RecordTable &table)
{
    const LocationResult place = locateDataFile();
    if (!place.ok)
        return refused(OpenResult::Outcome::NoPlace, place.errorString);
    m_path = place.path;
    // A link in the file's place is followed now, and never again: one put there later is
    // not followed by the save.
    m_target = resolvedFile(m_path);

    m_lock = std::make_unique<InstanceLock>(m_path);
    // Where no lock can be made at all, the check of the file at exit still guards it.
    if (m_lock->tryTake() == InstanceLock::HeldByAnother) {
        OpenResult result = refused(OpenResult::Outcome::HeldByAnother, QString());
        result.ownerProcess = m_lock->ownerProcess();
        return result;
    }

    m_seen = FileStamp::withFolder(m_target); // before the read: a change during it counts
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
    m_unread = !read.ok;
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

SaveResult DataFileSession::State::save(const records::RecordTable &table, qint16 recCount,
                                        const std::function<bool(FileChange)> &mayOverwrite)
{
    // The table does not hold the records of a file that was not read.
    if (m_unread)
        return SaveResult::failure(SaveResult::OnDisk::OldFileWhole, QStringLiteral("読み込めなかったファイルには書き込みません。"));
    if (m_path.isEmpty()) {
        m_path = dataFilePath();
        m_target = resolvedFile(m_path);
    }
    SaveResult saved;
    // A file put in the place after the check is found just before the commit: the user is
    // asked again, from what is there then.
    for (int tries = 0; tries < 3 && (tries == 0 || saved.changedMeanwhile); ++tries) {
        const FileStamp now = FileStamp::withContents(m_target);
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
        saved = saveDataFileAt(m_target, table, recCount, m_beyondTable, m_asRead, now == m_seen ? m_seen : FileStamp(), now);
    }
    if (saved.ok) {
        m_wholeCopy.clear();
        return saved;
    }
    m_seen = FileStamp::withContents(m_target); // what is there now, the user is told of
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
