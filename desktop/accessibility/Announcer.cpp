/*
 * Carries a message as the accessible name of an empty widget, which is hidden and shown again for
 * each one.
 */
#include "desktop/accessibility/Announcer.h"

#include "desktop/accessibility/Accessibility.h"

namespace desktop {

Announcer::Announcer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setAccessibleRole(this, QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString &message)
{
    // Set before show(), so that the new message is there when the widget appears.
    setAccessibleName(message);
    // A notification is read when it appears.
    hide();
    show();
}

} // namespace desktop
