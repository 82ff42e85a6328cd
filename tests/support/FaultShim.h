#pragma once

#include <QByteArray>
#include <QString>

// The preloaded fault library (tests/faultshim), driven from a test. Each test that uses it
// runs with LD_PRELOAD set to it; attach() finds its controls.
namespace faultshim {

// False (with the reason in why) when the library is not preloaded, or is an old one.
bool attach(QString *why);

// Sets the fault list on paths under folder as the library's own control does; a null
// folder clears it. Faults below does this for a scope.
void setFaults(const char *folder, const char *spec, long writeMax);

// Faults for as long as it lives, on paths under folder.
class Faults {
public:
    Faults(const QString &folder, const QByteArray &spec, long writeMax = 0);
    ~Faults();
    Faults(const Faults &) = delete;
    Faults &operator=(const Faults &) = delete;

    // Each fault of the list has failed its call at least once: a row whose fault never
    // fired has shown nothing.
    static bool allFired();
};

} // namespace faultshim
