// The state change as Qt's bridge sends its own, on its own connection, so that the screen
// reader finds the object by the sender and the path.
#include "desktop/accessibility/AtSpiStateSignal.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>

namespace window {

void tellAtSpiState(QAccessibleInterface *iface, const QString &state, bool on)
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    auto *bridge = platform ? dynamic_cast<QSpiAccessibleBridge *>(platform->accessibility()) : nullptr;
    if (!bridge || !iface || !iface->isValid())
        return;
    QDBusConnection connection = bridge->dBusConnection();
    if (!connection.isConnected())
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    QDBusArgument application;
    application.beginStructure();
    application << connection.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    signal << state << int(on) << 0 << QVariant::fromValue(QDBusVariant(QVariant(0))) << QVariant::fromValue(application);
    connection.send(signal);
}

} // namespace window
