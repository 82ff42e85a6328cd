/*
 * Does nothing with a state and answers false to text changes, so that they are left to Qt.
 */
#include "desktop/accessibility/AtSpiSignals.h"

#include "desktop/accessibility/TextChanges.h"

namespace desktop {

void tellAtSpiState(QAccessibleInterface *, const QString &, bool) {}

bool tellAtSpiTextChanges(QAccessibleInterface *, const QList<AtSpiTextChange> &)
{
    return false;
}

} // namespace desktop
