#include "desktop/input/KeyboardGuards.h"

#include "desktop/input/AccessKeysInTurn.h"
#include "desktop/input/AltKeyGuard.h"
#include "desktop/input/EnterPressesButton.h"
#include "desktop/input/ImmediateAccessKeys.h"
#include "desktop/input/InputMethodGuard.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace desktop {

InputMethodGuard *installKeyboardGuards(QWidget *window, std::initializer_list<QWidget *> boxes,
                                        std::initializer_list<QAbstractButton *> commands, std::initializer_list<QAbstractButton *> choices)
{
    // In a box, the input-method guard sees Alt before the Alt-chord guard swallows anything.
    auto *altKeys = new AltKeyGuard(window);
    for (QWidget *box : boxes)
        altKeys->guard(box);

    // On a command, the input-method guard commits the composition before the access key
    // clicks: the command then acts on the committed text.
    QList<QAbstractButton *> buttons(choices);
    buttons.append(QList<QAbstractButton *>(commands));
    new ImmediateAccessKeys(window, buttons);
    // Before the input-method guard on a command, which sees the key first.
    new EnterPressesButton(window, QList<QAbstractButton *>(commands));
    // On the application, so before any widget's own filters: an access key waits for the
    // keys typed before it.
    new AccessKeysInTurn(window);
    return new InputMethodGuard(window, QList<QWidget *>(boxes), QList<QWidget *>(commands.begin(), commands.end()));
}

} // namespace desktop
