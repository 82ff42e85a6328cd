// The notice after 登録 asks the window's own font which changes show: a pair is left out
// only where the font draws the two pixel for pixel the same.
#include "desktop/font/WindowFont.h"
#include "window/Messages.h"
#include "window/SeenChanges.h"

#include <QApplication>
#include <QTest>

class SeenChangesTest : public QObject {
    Q_OBJECT
private slots:
    void toldAsTheWindowsFontDrawsThem_data();
    void toldAsTheWindowsFontDrawsThem();
    void drawnAlikeComparesPixels();
    void noticeNamesCodePointsWhereDrawnAlike();
};

void SeenChangesTest::toldAsTheWindowsFontDrawsThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("told");
    // The window's face on Linux, IPA P Gothic: it draws these pairs of one JIS X 0208
    // character alike, and ‖ ∥ (upright, slanted) and − － (of other widths) not.
    // clang-format off
    for (const char16_t *same : {u"〜", u"¢", u"£", u"¬", u"—"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(same))) << QString::fromUtf16(same) << false;
    QTest::newRow("‖ slanted") << QStringLiteral("‖") << true;
    QTest::newRow("− wider")  << QStringLiteral("−") << true;
    // Another character to every program: always told.
    QTest::newRow("¥")        << QStringLiteral("¥") << true;
    QTest::newRow("‾")        << QStringLiteral("‾") << true;
    QTest::newRow("𠮷, which the file cannot hold") << QStringLiteral("𠮷") << true;
    // clang-format on
}

void SeenChangesTest::toldAsTheWindowsFontDrawsThem()
{
    QFETCH(QString, typed);
    QFETCH(bool, told);
    const QFont font = desktop::windowFont();
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    const QList<datafile::CharacterNotKept> notKept = datafile::DataFileSession::charactersNotKept({typed});
    QCOMPARE(notKept.size(), 1);
    const QList<window::SeenChange> seen = window::seenChanges(notKept, font);
    QCOMPARE(seen.size(), told ? 1 : 0);
    if (told)
        QVERIFY(!seen.first().drawnAlike);
}

// Drawn alike: the same pixels and the same width; a pair that differs in either is not.
void SeenChangesTest::drawnAlikeComparesPixels()
{
    const QFont font = desktop::windowFont();
    QVERIFY(window::drawnAlike(font, QStringLiteral("山"), QStringLiteral("山")));
    QVERIFY(!window::drawnAlike(font, QStringLiteral("l"), QStringLiteral("I")));
    QVERIFY(!window::drawnAlike(font, QStringLiteral("a"), QStringLiteral("a ")));
    // A font that draws the backslash as ¥ (as Japanese Windows fonts do) is told with code points.
    const datafile::CharacterNotKept same{QStringLiteral("山"), QStringLiteral("山"), false, false, {}};
    const QList<window::SeenChange> seen = window::seenChanges({same}, font);
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen.first().drawnAlike);
}

// Both sides drawn alike (a font that draws the backslash as ¥): the code points tell them apart.
void SeenChangesTest::noticeNamesCodePointsWhereDrawnAlike()
{
    const datafile::CharacterNotKept yen{QStringLiteral("¥"), QStringLiteral("\\"), false, false, {}};
    const QString alike = window::lookAlikeCharactersNotice({{yen, true}});
    QVERIFY2(alike.contains(QStringLiteral("「¥」 U+00A5 → 「\\」 U+005C")), qPrintable(alike));
    const QString apart = window::lookAlikeCharactersNotice({{yen, false}});
    QVERIFY2(apart.contains(QStringLiteral("「¥」 → 「\\」")) && !apart.contains(QStringLiteral("U+")), qPrintable(apart));
}

QTEST_MAIN(SeenChangesTest)
#include "tst_seenchanges.moc"
