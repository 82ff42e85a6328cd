// The window's font looked up on a worker thread while the main thread goes on. A process of
// its own, so that the worker's lookup is the first the process makes: once the main thread
// has read the font database, the worker has nothing left to do and can do nothing wrong.
// Run under C.UTF-8 and ja_JP.UTF-8: Qt's first answer about a face may differ from later ones.
#include "desktop/font/WindowFont.h"

#include <QTest>

class FontWorkerTest : public QObject {
    Q_OBJECT
private slots:
    void firstLookupOnTheWorkerGivesTheWindowFont();
};

void FontWorkerTest::firstLookupOnTheWorkerGivesTheWindowFont()
{
    desktop::WindowFontLookup lookup; // nothing in this process has asked for a font before
    const QFont fromWorker = lookup.font();
    QCOMPARE(lookup.font(), fromWorker); // asking twice waits for nothing
    QCOMPARE(fromWorker, desktop::windowFont());
    {
        desktop::WindowFontLookup unused;
    } // ends without font() being asked
}

QTEST_MAIN(FontWorkerTest)
#include "tst_fontworker.moc"
