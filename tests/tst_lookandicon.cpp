// What the window looks like that is set up in code rather than laid out: the icon pixels built
// into the program, the font each kind of text is drawn in, and what is redrawn when.
#include "app/IconPixels.h"
#include "app/WindowIcon.h"
#include "window/ChoiceListBox.h"
#include "window/FaceNames.h"
#include "window/WindowFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

class LookAndIconTest : public QObject {
    Q_OBJECT
private slots:
    void iconPixelsAreThePngFiles_data();
    void iconPixelsAreThePngFiles();
    void windowIconHasBothSizes();
    void charactersComeFromTheirFont_data();
    void charactersComeFromTheirFont();
    void fontLookedUpOnAWorkerIsTheWindowFont();
    void faceFoundByAnyOfItsNames_data();
    void faceFoundByAnyOfItsNames();
    void listRedrawnOnActivationOnlyWhenItsColoursChange_data();
    void listRedrawnOnActivationOnlyWhenItsColoursChange();
};

// The pixels alone, 0xAARRGGBB row by row: a PNG also carries a colour space, which the
// window manager never sees.
static QList<quint32> pixels(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QList<quint32> values;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            values << argb.pixel(x, y);
    return values;
}

void LookAndIconTest::iconPixelsAreThePngFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("32 px") << 32;
}

void LookAndIconTest::iconPixelsAreThePngFiles()
{
    QFETCH(int, size);
    const QImage png(QStringLiteral(ICON_DIR "/nadarimu-%1.png").arg(size));
    QCOMPARE(png.size(), QSize(size, size));
    const app::IconPixels *built = nullptr;
    for (int i = 0; i < app::iconPixelsCount; ++i)
        if (app::iconPixels[i].size == size)
            built = &app::iconPixels[i];
    QVERIFY(built);
    const QImage image(reinterpret_cast<const uchar *>(built->argb), size, size, QImage::Format_ARGB32);
    QCOMPARE(pixels(image), pixels(png));
    // What reaches the window manager is the same again.
    QCOMPARE(pixels(app::windowIcon().pixmap(size, size).toImage()), pixels(png));
}

void LookAndIconTest::windowIconHasBothSizes()
{
    QList<QSize> sizes = app::windowIcon().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

// The family a character is drawn from in the window's font.
static QString drawingFamily(const QString &text)
{
    QTextLayout layout(text, window::windowFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("<%1 runs>").arg(runs.size());
}

void LookAndIconTest::charactersComeFromTheirFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    // The window's texts and all but one character of Shift_JIS come from IPA P Gothic; what it
    // lacks from Noto Sans CJK JP, as when both were asked for by name, not from the system's
    // first fallback.
    const QString ipa = QStringLiteral("IPAPGothic");
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    QTest::newRow("kanji") << QStringLiteral("生年月日") << ipa;
    QTest::newRow("kana") << QStringLiteral("パソコン所有") << ipa;
    QTest::newRow("latin and digits") << QStringLiteral("No.1 <<>> 100/") << ipa;
    QTest::newRow("NEC and IBM extensions") << QStringLiteral("①㈱髙﨑") << ipa;
    QTest::newRow("the n-ary sum of Shift_JIS") << QStringLiteral("∑") << noto;
    QTest::newRow("hangul") << QStringLiteral("한글") << noto;
}

void LookAndIconTest::charactersComeFromTheirFont()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    for (const QString &needed : {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")})
        if (!QFontDatabase::hasFamily(needed))
            QSKIP(qPrintable(needed + QStringLiteral(" is not installed (make deps installs it)")));
    QCOMPARE(drawingFamily(text), family);
}

void LookAndIconTest::fontLookedUpOnAWorkerIsTheWindowFont()
{
    // Again and again, and asked at once: the answer is the worker's, not one read before it is done.
    const QFont expected = window::windowFont();
    for (int i = 0; i < 50; ++i) {
        window::WindowFontLookup lookup;
        QCOMPARE(lookup.font(), expected);
        QCOMPARE(lookup.font(), expected); // asking twice waits for nothing
    }
    { window::WindowFontLookup unused; } // ends without font() being asked
}

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

void LookAndIconTest::faceFoundByAnyOfItsNames_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("found");
    const QString english = QStringLiteral("MS UI Gothic");
    const QString japanese = QStringLiteral("ＭＳ ＵＩ ゴシック");
    // clang-format off
    QTest::newRow("English name")            << QStringList{QStringLiteral("Arial"), english}  << english;
    QTest::newRow("Japanese name")           << QStringList{QStringLiteral("Arial"), japanese} << japanese;
    QTest::newRow("full-width, English")     << QStringList{QStringLiteral("ＭＳ ＵＩ Gothic")} << QStringLiteral("ＭＳ ＵＩ Gothic");
    QTest::newRow("other case, no spaces")   << QStringList{QStringLiteral("msuigothic")}       << QStringLiteral("msuigothic");
    QTest::newRow("IPA P Gothic under Wine") << QStringList{QStringLiteral("IPA Pゴシック")}    << QStringLiteral("IPA Pゴシック");
    QTest::newRow("the first wanted wins")   << QStringList{QStringLiteral("IPAPGothic"), japanese} << japanese;
    QTest::newRow("MS Gothic is another")    << QStringList{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS PGothic")} << QString();
    // clang-format on
}

// Windows lists a face under its English and its Japanese name, as the locale has it.
void LookAndIconTest::faceFoundByAnyOfItsNames()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, found);
    const QStringList wanted = {QStringLiteral("MS UI Gothic"), QStringLiteral("ＭＳ ＵＩ ゴシック"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("IPA Pゴシック")};
    QCOMPARE(window::installedFamily(wanted, installed), found);
}

void LookAndIconTest::listRedrawnOnActivationOnlyWhenItsColoursChange_data()
{
    QTest::addColumn<bool>("inactiveColoursDiffer");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("same colours active and inactive") << false << false;
    QTest::newRow("a grey selection while inactive") << true << true;
}

void LookAndIconTest::listRedrawnOnActivationOnlyWhenItsColoursChange()
{
    QFETCH(bool, inactiveColoursDiffer);
    QFETCH(bool, redrawn);
    QWidget window;
    auto *list = new window::ChoiceListBox(&window);
    list->addItems({QStringLiteral("北海道"), QStringLiteral("青森県"), QStringLiteral("岩手県")});
    list->setSelectedIndex(1);
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    if (inactiveColoursDiffer)
        palette.setBrush(QPalette::Inactive, QPalette::Highlight, QColor(145, 141, 126));
    list->setPalette(palette);
    QCOMPARE(list->palette().isEqual(QPalette::Active, QPalette::Inactive), !inactiveColoursDiffer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    QTest::qWait(50); // anything left of the first paint

    for (const QEvent::Type type : {QEvent::WindowActivate, QEvent::WindowDeactivate}) {
        counter.paints = 0;
        QEvent change(type);
        QApplication::sendEvent(&window, &change);
        if (redrawn)
            QTRY_VERIFY(counter.paints > 0);
        else {
            QTest::qWait(100);
            QCOMPARE(counter.paints, 0);
        }
    }
}

QTEST_MAIN(LookAndIconTest)
#include "tst_lookandicon.moc"
