#pragma once

#include <QList>
#include <QString>

class QAccessibleInterface;

namespace desktop {

struct AtSpiTextChange;

// Tells the screen reader on the AT-SPI bus that `state` of the object went on or off. Qt
// 6.4's bridge passes on changes of checked but not of indeterminate (partially checked),
// and a screen reader keeps the states it was last told. Does nothing where the program
// does not talk AT-SPI (Windows, or built without Qt's private headers).
void tellAtSpiState(QAccessibleInterface *iface, const QString &state, bool on);

// Tells the screen reader on the AT-SPI bus of changes to the object's text, in characters.
// False when they could not be told that way (not on the bus, or no AT-SPI here): then they
// are left to Qt, whose bridge counts their lengths in UTF-16 units.
bool tellAtSpiTextChanges(QAccessibleInterface *iface, const QList<AtSpiTextChange> &changes);

} // namespace desktop
