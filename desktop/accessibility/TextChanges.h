#pragma once

#include <QList>
#include <QString>

class QAccessibleEvent;

namespace desktop {

// A change of a text as AT-SPI tells it: its kind ("insert" or "delete"), where it starts
// and how long it is, both in characters, and the text inserted or deleted.
struct AtSpiTextChange {
    QString kind;
    int start = 0;
    int length = 0;
    QString text;
    bool operator==(const AtSpiTextChange &other) const
    {
        return kind == other.kind && start == other.start && length == other.length && text == other.text;
    }
};

// What Qt's event of text inserted, removed or replaced says, in characters; `textNow` is
// the text after the change, whose part before the change is the same as before it. A
// replacement is told as the text deleted, then the text inserted; nothing is told of an
// empty part. Other events give nothing.
QList<AtSpiTextChange> atSpiTextChanges(const QAccessibleEvent &event, const QString &textNow);

} // namespace desktop
