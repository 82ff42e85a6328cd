// What the window looks like that is set up in code rather than laid out: the icon pixels built
// into the program, the font each kind of text is drawn in, and what is redrawn when.
// Run under C.UTF-8 and under ja_JP.UTF-8, where fontconfig names the faces in Japanese.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "app/IconPixels.h"
#include "app/WindowIcon.h"
#include "desktop/font/WindowFont.h"
#include "window/ChoiceListBox.h"
#include "desktop/font/FaceNames.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <clocale>

class LookAndIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconPixelsAreThePngFiles_data();
    void iconPixelsAreThePngFiles();
    void windowIconHasBothSizes();
    void windowTextsLoadOnlyTheWindowFace();
    void charactersComeFromTheirFont_data();
    void charactersComeFromTheirFont();
    void prefectureListShowsEightAndAPartRows();
    void faceFoundByAnyOfItsNames_data();
    void faceFoundByAnyOfItsNames();
    void listRedrawnOnActivationOnlyWhenItsColoursChange_data();
    void listRedrawnOnActivationOnlyWhenItsColoursChange();
};

void LookAndIconTest::initTestCase()
{
    app::setUpApplication(*qApp); // the style and font the window is drawn with
    // A locale that is not installed leaves the C locale in place: the test would not see
    // what a Japanese user sees.
    const QByteArray asked = qgetenv("LC_ALL");
    if (!asked.isEmpty())
        QVERIFY2(asked == std::setlocale(LC_CTYPE, nullptr), asked + " is not installed (make deps-test generates it)");
}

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
static QString drawingFamily(const QString &text, const QFont &font = desktop::windowFont())
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("<%1 runs>").arg(runs.size());
}

// The names fontconfig gives the two faces, in English and, under ja_JP, in Japanese.
static const QStringList ipaNames{QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
static const QStringList notoNames{QStringLiteral("Noto Sans CJK JP")};

static void skipUnlessInstalled(const QStringList &names)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &name : names)
        if (families.contains(name))
            return;
    QSKIP(qPrintable(names.first() + QStringLiteral(" is not installed (make deps installs it)")));
}

// The font files this process has open, by name: what a user would find in /proc/PID/maps.
static QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no /proc/self/maps>")};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString file = QFileInfo(QString::fromLocal8Bit(line.mid(line.indexOf('/')))).fileName();
        if (line.contains('/')
            && (file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".ttc")) || file.endsWith(QLatin1String(".otf")))
            && !files.contains(file))
            files << file;
    }
    return files;
}

// The first texts this process draws: the window's and those of the message boxes (the
// application's font, from the font worker) come from IPA P Gothic's file alone, under every
// locale; not from Noto's, as when the face was asked for by one of its names only.
void LookAndIconTest::windowTextsLoadOnlyTheWindowFace()
{
    skipUnlessInstalled(ipaNames);
    QCOMPARE(mappedFontFiles(), QStringList());
    const QString text = QStringLiteral("氏名 生年月日 1/新規 No.1");
    QVERIFY(ipaNames.contains(drawingFamily(text, QApplication::font())));
    QVERIFY(ipaNames.contains(drawingFamily(text)));
    QCOMPARE(mappedFontFiles(), QStringList{QStringLiteral("ipagp.ttf")});
}

void LookAndIconTest::charactersComeFromTheirFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("face");
    // The window's texts and all but one character of Shift_JIS come from IPA P Gothic; what it
    // lacks from Noto Sans CJK JP, as when both were asked for by name, not from the system's
    // first fallback.
    // clang-format off
    QTest::newRow("kanji")                       << QStringLiteral("生年月日")       << ipaNames;
    QTest::newRow("kana")                        << QStringLiteral("パソコン所有")   << ipaNames;
    QTest::newRow("latin and digits")            << QStringLiteral("No.1 <<>> 100/") << ipaNames;
    QTest::newRow("a path's \\, which IPA draws as the yen sign") << QStringLiteral("C:\\data") << ipaNames;
    QTest::newRow("NEC and IBM extensions")      << QStringLiteral("①㈱髙﨑")        << ipaNames;
    QTest::newRow("the n-ary sum of Shift_JIS")  << QStringLiteral("∑")              << notoNames;
    QTest::newRow("hangul")                      << QStringLiteral("한글")           << notoNames;
    // clang-format on
}

void LookAndIconTest::charactersComeFromTheirFont()
{
    QFETCH(QString, text);
    QFETCH(QStringList, face);
    skipUnlessInstalled(ipaNames);
    skipUnlessInstalled(notoNames);
    const QString drawnFrom = drawingFamily(text);
    QVERIFY2(face.contains(drawnFrom), qPrintable(drawnFrom));
}

// The list was laid out for IPA P Gothic's rows: eight of them and a part of the ninth, which
// tells that the list goes on. Noto's taller rows show six.
void LookAndIconTest::prefectureListShowsEightAndAPartRows()
{
    skipUnlessInstalled(ipaNames);
    DataHome home;
    window::Form1 form;
    QVERIFY(loadAndShow(form));
    const int rowHeight = form.lstKen->visualRect(form.lstKen->model()->index(0, 0)).height();
    const double rows = double(form.lstKen->viewport()->height()) / rowHeight;
    QVERIFY2(rows > 8 && rows < 9, qPrintable(QString::number(rows)));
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
    QCOMPARE(desktop::installedFamily(wanted, installed), found);
}

void LookAndIconTest::listRedrawnOnActivationOnlyWhenItsColoursChange_data()
{
    QTest::addColumn<bool>("inactiveColoursDiffer");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("same colours active and inactive") << false << false;
    QTest::newRow("a grey face while inactive") << true << true;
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
        palette.setBrush(QPalette::Inactive, QPalette::Base, QColor(145, 141, 126)); // the selection keeps its colour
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
