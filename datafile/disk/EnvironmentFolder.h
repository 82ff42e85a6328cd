#pragma once

#include <QString>

namespace datafile {

// A folder named by an environment variable (HOME, XDG_DATA_HOME, XDG_STATE_HOME), taken
// from the variable's bytes. A name that the file names' encoding (UTF-8) cannot read is
// refused, never read with its bad bytes replaced: that would name another folder, and a
// save would make a second tree there and leave the user's file behind. Only the Unix
// hosts name these folders by the environment; Windows asks the system.
struct EnvironmentFolder {
    enum State {
        Unset,      // not set, or empty
        Relative,   // it would depend on the folder the program happens to start in
        Unreadable, // bytes that are no file name the program can write back
        Absolute,   // path is the folder, cleaned
    };
    State state = Unset;
    QString path;

    bool ok() const { return state == Absolute; }
};

EnvironmentFolder folderInEnvironment(const char *variable);

// Why the folder in variable cannot be used, in the user's words, showing its bad bytes as \xFF.
QString unreadableFolderReason(const char *variable);

} // namespace datafile
