#include "desktop/input/AccessKeysInTurn.h"

#include "desktop/input/AltChord.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace desktop {

namespace {

// Alt with a letter or digit: what an access key can be.
bool mayBeAccessKey(const QKeyEvent &key)
{
    return isAltChord(key.modifiers()) && !key.text().isEmpty() && key.text().at(0).isPrint();
}

} // namespace

AccessKeysInTurn::AccessKeysInTurn(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

AccessKeysInTurn::~AccessKeysInTurn()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool AccessKeysInTurn::eventFilter(QObject *watched, QEvent *event)
{
    // Qt's own tries come with keys it hands on (the bridge's among them), not from the
    // window system: those are left alone.
    if (!event->spontaneous() || !watched->isWidgetType())
        return false;
    const bool overrideTry = event->type() == QEvent::ShortcutOverride;
    if (!overrideTry && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!mayBeAccessKey(*key))
        return false;
    if (overrideTry) {
        // Taken by the widget, as far as Qt knows: no access key is tried, the key is delivered.
        key->accept();
        return true;
    }
    // Delivered straight from the window system, so no key before it is still held: the
    // access keys are tried now, as for any key Qt hands on, then the widget gets it.
    QKeyEvent handedOn(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                       key->text(), key->isAutoRepeat(), key->count());
    handedOn.setTimestamp(key->timestamp());
    QCoreApplication::sendEvent(watched, &handedOn);
    key->setAccepted(handedOn.isAccepted());
    return true;
}

} // namespace desktop
