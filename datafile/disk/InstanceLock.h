#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace datafile {

class HeldFolder;

// Only one copy of the program works on a data file at a time: the second would read
// the same records and, at exit, overwrite what the first one saved.
//
// The lock is a file in the user's lock folder (see lockFolder()), the same whatever the
// environment of the start, named after the data file's real path. Not beside the data file: a
// write-protected floppy or a shared folder where the user may change only the data
// file could hold no lock, and a lock left there by a crash would be a stray file on the
// user's disk. The lock records the owner's process; a lock whose process has ended
// (a crash, a power cut) is taken over, and so is one that names this process's own
// number, or one under another host name or machine ID, which can only be this machine's
// own from before, or one written before the machine last started, or one a crash left
// without an owner. It is held until the object is destroyed.
class InstanceLock {
public:
    enum Outcome {
        Taken,         // this copy has the file
        HeldByAnother, // a running copy has it; leave the file alone
        Unavailable,   // no lock can be made here (runtime folder not writable)
    };

    explicit InstanceLock(const QString &dataFilePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Outcome tryTake();
    QString lockFilePath() const { return m_path; }
    // The process that holds the lock, as its lock file says; 0 when unknown.
    qint64 ownerProcess() const;

private:
    bool leftByThisMachine() const;
    bool namesThisProcess() const;

    std::unique_ptr<HeldFolder> m_folder;
    QString m_path;    // as the user is told it
    QString m_reached; // the same file, reached through the folder's checked descriptor
    std::unique_ptr<QLockFile> m_lock;
};

// The lock file for the data file at dataFilePath, in lockFolder(); empty when there is
// none. Links and "." or ".." are resolved, so two spellings of one file share one lock.
QString lockFilePathFor(const QString &dataFilePath);

// What names the data file among this user's notes and copies: a digest of its real path.
QString dataFileKey(const QString &dataFilePath);

} // namespace datafile
