// What a screen reader hears of Form1 beyond the controls' names: the position after
// each record command.
#include "window/Form1.h"

#include "desktop/accessibility/Accessibility.h"
#include "desktop/accessibility/Announcer.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace window {

void Form1::prepareForScreenReaders()
{
    m_announcer = new desktop::Announcer(this);
    // Landing on the name reads the position with it: "氏名 山田 太郎 2/3".
    desktop::describeBy(txtName, lblRec);
}

void Form1::describePosition()
{
    // txtName's description follows lblRec; a screen reader keeps descriptions it has read.
    QAccessibleEvent changed(txtName, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void Form1::announcePosition()
{
    describePosition();
    // Qt 6.4 sends a changed description without its text, so Orca cannot read it out even
    // in the name box; a notification is read wherever the focus is.
    m_announcer->announce(lblRec->text());
}

} // namespace window
