#pragma once

#include <QString>

namespace datafile {

// Folders that only this user can write: the instance lock, the notes of a save and the
// in-place write's copy live only there. A folder that another user owns, or may write, or a
// link in its place, is never used: what lies in it could be planted. There is no fallback
// to a shared folder (/tmp); where no own folder can be had, the path is empty and error
// says why, and the save goes on without what would have lived there, or says so.
struct PrivateFolder {
    QString path;
    int error = 0; // as systemReason() takes it, when path is empty

    bool ok() const { return !path.isEmpty(); }
};

// Kept across a reboot: $XDG_STATE_HOME/nadarimu, by default ~/.local/state/nadarimu
// (on Windows the user's local application data), made mode 0700 when missing and make is
// set; only a save that needs it makes it, so that a start leaves nothing behind.
PrivateFolder stateFolder(bool make = true);

// Where the instance lock and the note of a temporary file live: one place whatever the
// environment the program starts in, so that two starts on one file always meet at one lock.
// Not XDG_RUNTIME_DIR, which a start from ssh or su lacks or names another user's: the
// state folder. On Windows the user's temporary folder, which lies in the user's own profile.
PrivateFolder lockFolder();

// A folder of the user's own, held open on the descriptor that openOwnFolder() checked, for
// as long as the object lives: what is made in it through reach() lies in that very folder,
// whatever is renamed or linked in its place after the check. On Windows, which gives no
// descriptor of a folder, reach() is the folder's path.
class HeldFolder {
public:
    explicit HeldFolder(const PrivateFolder &folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    // The path by which this process reaches name in the folder; empty when it is not held.
    QString reach(const QString &name) const;

private:
    QString m_path;
    int m_fd = -1;
};

// Opens folder (not following a link) and checks on that descriptor that it is a folder
// of this user's, mode 0700 or closer. As root, one of the owner of the folder above is
// taken too: root run with a user's HOME keeps that user's folder the user's. The
// descriptor, or -1 with the error left for lastSystemError() (EPERM for a folder that fails
// the check). Windows gives no descriptor of a folder: there it is always -1.
int openOwnFolder(const QString &folder);

} // namespace datafile
