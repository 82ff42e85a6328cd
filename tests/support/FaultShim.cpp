/*
 * Drives the preloaded library through functions looked up by name at run time, so nothing here
 * links against it. attach() fills the one shared Controls, and must have returned true before
 * setFaults(), Faults or allFired() call through its pointers.
 */
#include "FaultShim.h"

#include <dlfcn.h>

namespace faultshim {

namespace {

struct Controls {
    void (*set)(const char *path, const char *faults, long writeMax) = nullptr;
    long (*fired)() = nullptr;
    long (*unfired)() = nullptr;
};

Controls &controls()
{
    static Controls c;
    return c;
}

template <typename Function>
void find(Function &into, const char *name)
{
    into = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

bool attach(QString *why)
{
    if (!dlsym(RTLD_DEFAULT, "nadarimu_faultshim_loaded")) {
        *why = QStringLiteral("the fault library is not preloaded (LD_PRELOAD)");
        return false;
    }
    find(controls().set, "nadarimu_faultshim_set");
    find(controls().fired, "nadarimu_faultshim_fired");
    find(controls().unfired, "nadarimu_faultshim_unfired");
    // dlsym() gives null for a name it does not find, so one missing control is enough to refuse.
    if (controls().set && controls().fired && controls().unfired)
        return true;
    *why = QStringLiteral("the preloaded fault library is an old one");
    return false;
}

void setFaults(const char *folder, const char *spec, long writeMax)
{
    controls().set(folder, spec, writeMax);
}

Faults::Faults(const QString &folder, const QByteArray &spec, long writeMax)
{
    setFaults(folder.toLocal8Bit().constData(), spec.constData(), writeMax);
}

Faults::~Faults()
{
    // This clears the list as a whole, so Faults objects should not overlap.
    setFaults(nullptr, nullptr, 0);
}

bool Faults::allFired()
{
    // The second condition keeps an empty list, with nothing unfired, from passing.
    return controls().unfired() == 0 && controls().fired() > 0;
}

} // namespace faultshim
