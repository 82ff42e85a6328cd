// Qt's AT-SPI bridge asks its own connection object to read the status again, as it does when
// the accessibility bus appears; the object is the bridge's, reached through its private member.
#include "desktop/accessibility/ScreenReaderStatus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>

namespace desktop {

namespace {

// The bridge's connection object, a private member: an explicit instantiation may name it.
using ConnectionMember = DBusConnection *QSpiAccessibleBridge::*;
struct ConnectionTag {};
ConnectionMember memberOf(ConnectionTag);
template <ConnectionMember Member>
struct Expose {
    friend ConnectionMember memberOf(ConnectionTag) { return Member; }
};
template struct Expose<&QSpiAccessibleBridge::dbusConnection>;

DBusConnection *bridgeConnection()
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    auto *bridge = platform ? dynamic_cast<QSpiAccessibleBridge *>(platform->accessibility()) : nullptr;
    return bridge ? bridge->*memberOf(ConnectionTag{}) : nullptr;
}

class StatusWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface != QLatin1String("org.a11y.Status") || QAccessible::isActive())
            return;
        const bool on = changed.value(QStringLiteral("IsEnabled")).toBool()
                        || changed.value(QStringLiteral("ScreenReaderEnabled")).toBool();
        if (!on)
            return;
        // Reads both properties and, now that one is on, connects to the accessibility bus.
        if (DBusConnection *connection = bridgeConnection())
            QMetaObject::invokeMethod(connection, "serviceRegistered", Qt::QueuedConnection);
    }
};

} // namespace

void followScreenReaderStatus()
{
    static StatusWatch *watch = nullptr;
    if (watch || !QCoreApplication::instance())
        return;
    watch = new StatusWatch(QCoreApplication::instance());
    QDBusConnection::sessionBus().connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), watch,
                                          SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

} // namespace desktop

#include "ScreenReaderStatus.moc"
