#pragma once

#include <QString>

// What systemReason() asks of the system it runs on.
namespace datafile {

// The system's own text for the error.
QString systemTextOf(int error);

} // namespace datafile
