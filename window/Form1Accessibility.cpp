// What a screen reader hears of Form1 beyond the controls' names: the position after
// each record command.
#include "window/Form1.h"

#include "desktop/accessibility/Accessibility.h"
#include "desktop/accessibility/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace window {

void Form1::prepareForScreenReaders()
{
    m_announcer = new desktop::Announcer(this);
    // Landing on the name reads the position with it: "氏名 山田 太郎 2/3".
    desktop::describeBy(txtName, lblRec);
    // A mouse press on << or >> takes the focus there; the click gives it back to txtName.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == cmdRew || now == cmdFF)
            m_mouseTookFocusFromName = old == txtName && QGuiApplication::mouseButtons() != Qt::NoButton;
    });
}

bool Form1::clickedFromTheName() const
{
    return m_mouseTookFocusFromName && (focusWidget() == cmdRew || focusWidget() == cmdFF);
}

void Form1::readTheNameAfterAClick()
{
    // Orca gets the focus on the button and back on the name box together, drops the first as
    // out of date and takes the second as no move: it says nothing.
    QStringList said{txtName->accessibleName()};
    if (!txtName->text().isEmpty())
        said << txtName->text();
    said << lblRec->text();
    m_announcer->announce(said.join(u' '));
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
    QString said = lblRec->text();
    // Orca reads only the last of two notifications that come together (Alt+U commits 山田,
    // then registers): the text committed just before is read with the position.
    constexpr qint64 TogetherMs = 250;
    if (m_committedAt.isValid() && m_committedAt.elapsed() < TogetherMs)
        said = m_committedSaid + u' ' + said;
    m_committedAt.invalidate();
    m_announcer->announce(said);
}

void Form1::announceCommitted(const QString &text)
{
    m_committedSaid = text;
    m_committedAt.start();
    m_announcer->announce(text);
}

} // namespace window
