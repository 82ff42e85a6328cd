// Events sent as Qt's bridge sends its own, on its own connection, so that the screen reader
// finds the object by the sender and the path.
#include "desktop/accessibility/AtSpiSignals.h"

#include "desktop/accessibility/TextChanges.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>

namespace desktop {

namespace {

QDBusConnection busOf(QAccessibleInterface *iface)
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    // The cast gives null when the platform's accessibility is not Qt's AT-SPI bridge. Callers
    // learn of that, or of an object no longer valid, by testing isConnected() on what they get.
    auto *bridge = platform ? dynamic_cast<QSpiAccessibleBridge *>(platform->accessibility()) : nullptr;
    if (!bridge || !iface || !iface->isValid())
        return QDBusConnection(QString());
    return bridge->dBusConnection();
}

void send(QDBusConnection &connection, QAccessibleInterface *iface, const QString &member, const QString &kind, int detail1, int detail2,
          const QVariant &data)
{
    // The path ends in the object's unique id, the number by which Qt's bridge names it on the
    // bus.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    QDBusArgument application;
    application.beginStructure();
    application << connection.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    // The order is fixed by the event's signature: kind, two numbers, data, application. The data
    // is wrapped in a QDBusVariant so that it travels as a variant and not as its bare type; the
    // application is a structure of bus name and root path.
    signal << kind << detail1 << detail2 << QVariant::fromValue(QDBusVariant(data)) << QVariant::fromValue(application);
    connection.send(signal);
}

} // namespace

void tellAtSpiState(QAccessibleInterface *iface, const QString &state, bool on)
{
    QDBusConnection connection = busOf(iface);
    // The first number carries the new state, 1 for on and 0 for off.
    if (connection.isConnected())
        send(connection, iface, QStringLiteral("StateChanged"), state, int(on), 0, QVariant(0));
}

bool tellAtSpiTextChanges(QAccessibleInterface *iface, const QList<AtSpiTextChange> &changes)
{
    QDBusConnection connection = busOf(iface);
    // Answered before anything is sent, so a caller that then leaves the changes to Qt does not
    // have them told twice.
    if (!connection.isConnected())
        return false;
    // Sent in the order of the list, as each change's offsets may count on those before it.
    for (const AtSpiTextChange &change : changes)
        send(connection, iface, QStringLiteral("TextChanged"), change.kind, change.start, change.length, QVariant(change.text));
    return true;
}

} // namespace desktop
