#pragma once

#include <QString>
#include <QtGlobal>

namespace datafile {

// The outcome of a pass over the data file. errorString is Japanese, ready for the user.
struct [[nodiscard]] FileResult {
    bool ok = true;
    QString errorString;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &reason) { return {false, reason}; }
};

} // namespace datafile
