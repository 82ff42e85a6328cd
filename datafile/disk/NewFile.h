#pragma once

#include <QString>

#include <memory>

class QFileDevice;

namespace datafile {

class DataFolder;

// The new file of a save by rename, made in the data file's folder to take the file's place.
// On Unix it has a name of its own from the start (name.XXXXXX, the name SaveLeftovers looks
// for), so that the sync before the rename writes an inode that has its name: an unnamed file
// synced first and named later by a link leaves its link count off the disk (ext2), and a power
// cut then takes the file away. Dropped when not committed.
class NewFile {
public:
    NewFile(const DataFolder &folder, const QString &name);
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Each returns false on a failure, with its error as systemReason() takes it (0: unknown).
    [[nodiscard]] bool open(int &error);   // for writing, unbuffered: a full disk fails the write itself
    [[nodiscard]] bool commit(int &error); // renames it over the file's name; the folder is not synced yet
    void cancel();

    QFileDevice &device(); // open: where the bytes go
    int handle() const;
    QString errorString() const; // the device's own text, where a call gave no error

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace datafile
