#pragma once

#include <QString>

// What systemReason() asks of the system it runs on.
namespace datafile {

// Our own words for a common cause; empty for any other error.
QString ownReason(int error);

// The system's own text for the error.
QString systemTextOf(int error);

} // namespace datafile
