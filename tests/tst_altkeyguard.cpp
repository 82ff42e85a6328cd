// Alt chords that no access key claimed type nothing in a box; AltGr's chords still type.
#include "desktop/input/AltKeyGuard.h"

#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace {

struct KeyRecorder : QWidget {
    // One entry per key press that arrives, even when its text is empty, so a delivered Alt press
    // leaves one empty string and a swallowed key leaves no entry.
    QStringList typed;
    void keyPressEvent(QKeyEvent *event) override { typed << event->text(); }
};

} // namespace

class AltKeyGuardTest : public QObject {
    Q_OBJECT
private slots:
    void swallowsOnlyAltChordsThatType_data();
    void swallowsOnlyAltChordsThatType();
};

void AltKeyGuardTest::swallowsOnlyAltChordsThatType_data()
{
    // Keys and modifiers travel as plain ints. Each row must stream its values in this column
    // order, and QFETCH must use the same names and types.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reachesTheBox");
    // clang-format off
    QTest::newRow("Alt+u")                      << int(Qt::Key_U)      << int(Qt::AltModifier)                        << QStringLiteral("u")  << false;
    QTest::newRow("Alt+Shift+U")                << int(Qt::Key_U)      << int(Qt::AltModifier | Qt::ShiftModifier)    << QStringLiteral("U")  << false;
    QTest::newRow("Alt+Space")                  << int(Qt::Key_Space)  << int(Qt::AltModifier)                        << QStringLiteral(" ")  << false;
    // Same two modifiers as a Ctrl+Alt chord, but the text is a printable @, so Alt being held is
    // not enough reason to swallow the key.
    QTest::newRow("Ctrl+Alt+q, AltGr types @")  << int(Qt::Key_At)     << int(Qt::AltModifier | Qt::ControlModifier)  << QStringLiteral("@")  << true;
    QTest::newRow("u alone")                    << int(Qt::Key_U)      << int(Qt::NoModifier)                         << QStringLiteral("u")  << true;
    // Ctrl+U carries control character 0x15 (U is letter 21), not a printable letter.
    QTest::newRow("Ctrl+u")                     << int(Qt::Key_U)      << int(Qt::ControlModifier)                    << QStringLiteral("\x15") << true;
    QTest::newRow("Alt+Enter types nothing")    << int(Qt::Key_Return) << int(Qt::AltModifier)                        << QStringLiteral("\r") << true;
    QTest::newRow("Alt alone")                  << int(Qt::Key_Alt)    << int(Qt::AltModifier)                        << QString()            << true;
    QTest::newRow("Alt+Down opens a list")      << int(Qt::Key_Down)   << int(Qt::AltModifier)                        << QString()            << true;
    // clang-format on
}

void AltKeyGuardTest::swallowsOnlyAltChordsThatType()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, reachesTheBox);
    // A fresh box for each row, so typed starts out empty.
    KeyRecorder box;
    desktop::AltKeyGuard guard;
    guard.guard(&box);

    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    // sendEvent delivers before it returns, so the box needs no focus or event loop and typed can
    // be compared at once.
    QCoreApplication::sendEvent(&box, &press);
    QCOMPARE(box.typed, reachesTheBox ? QStringList{text} : QStringList{});
}

// QWidget needs a QApplication, which this macro creates.
QTEST_MAIN(AltKeyGuardTest)
#include "tst_altkeyguard.moc"
