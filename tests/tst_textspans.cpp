// The characters, words and sentences a screen reader asks a text box for, in characters.
// Built once with each way of splitting words: ICU's, and the one for Windows.
#include "Watchdog.h"

#include "desktop/accessibility/TextSpans.h"

#include <QTest>

using desktop::SpanSide;
using desktop::TextSpan;
using desktop::textSpan;

// Qt Test carries column values in QVariant, so both enums must be known to the meta-type system
// before they can be used in addColumn and QFETCH.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(desktop::SpanSide)

namespace {

const QList<QAccessible::TextBoundaryType> allTypes{QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                                    QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                    QAccessible::LineBoundary,     QAccessible::NoBoundary};
// The values of this enum also index the array found in everyOffsetAnswers, which relies on
// Before, At and After being 0, 1 and 2.
const QList<SpanSide> allSides{SpanSide::Before, SpanSide::At, SpanSide::After};

// Names one question in full, since a single test row asks many of them and the row's name alone
// would not tell which one failed.
std::string described(const QString &text, int offset, QAccessible::TextBoundaryType type, SpanSide side)
{
    return QStringLiteral("\"%1\" offset %2 boundary %3 side %4").arg(text).arg(offset).arg(int(type)).arg(int(side)).toStdString();
}

} // namespace

// Three layers of checks: characterOffsets covers the conversion between UTF-16 positions and
// characters, everyOffsetAnswers asks for rules that hold at each offset whatever the words are,
// and spans pins exact answers. Offsets and spans count code points, not UTF-16 units, so the
// conversion must hold before the other two mean anything.
class TextSpansTest : public QObject {
    Q_OBJECT
private slots:
    void characterOffsets_data();
    void characterOffsets();
    void everyOffsetAnswers_data();
    void everyOffsetAnswers();
    void spans_data();
    void spans();
};

// In the long text, four kanji, a space and "Ichiro" fill positions 0 to 10. 𠮷 takes the UTF-16
// units 11 and 12 but is the single character 11, so € is unit 13 and character 12, and the end is
// 14 or 13.
void TextSpansTest::characterOffsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("utf16");
    QTest::addColumn<int>("characters");
    // clang-format off
    QTest::newRow("empty")                 << QString()                          << 0  << 0;
    QTest::newRow("kanji, end")            << QStringLiteral("山田")             << 2  << 2;
    QTest::newRow("after 𠮷")              << QStringLiteral("鈴木一郎 Ichiro𠮷€") << 13 << 12;
    QTest::newRow("inside 𠮷 goes to it")  << QStringLiteral("鈴木一郎 Ichiro𠮷€") << 12 << 11;
    QTest::newRow("end after 𠮷€")         << QStringLiteral("鈴木一郎 Ichiro𠮷€") << 14 << 13;
    QTest::newRow("two pairs")             << QStringLiteral("𠮷😀x")            << 4  << 2;
    // A position past the end is cut to the text's length: 9 in a text of two UTF-16 units gives
    // 1, its count of characters.
    QTest::newRow("beyond the end")        << QStringLiteral("𠮷")               << 9  << 1;
    // clang-format on
}

void TextSpansTest::characterOffsets()
{
    QFETCH(QString, text);
    QFETCH(int, utf16);
    QFETCH(int, characters);
    QCOMPARE(desktop::toCharacters(text, utf16), characters);
    // Back again, a position inside a pair lands on its start.
    const int back = desktop::toUtf16(text, characters);
    // Equality would fail inside a pair: unit 12 of the long text gives character 11, which goes
    // back to unit 11. Rounding may move the position backward but not forward.
    QVERIFY(back <= utf16);
    QCOMPARE(desktop::toCharacters(text, back), characters);
}

// Qt 6.4's own answer spins for good on Japanese text; every question must be answered at
// once, with a span that holds the offset and the text of that span.
void TextSpansTest::everyOffsetAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("kanji name") << QStringLiteral("山田太郎");
    QTest::newRow("kanji and Latin") << QStringLiteral("鈴木一郎 Ichiro");
    QTest::newRow("era") << QStringLiteral("昭和");
    QTest::newRow("era date") << QStringLiteral("平成元年");
    QTest::newRow("Latin") << QStringLiteral("Yamada Taro");
    QTest::newRow("digits and kanji") << QStringLiteral("12年3月4日");
    QTest::newRow("Latin then kanji") << QStringLiteral("Taro 山田");
    QTest::newRow("half-width kana") << QStringLiteral("ｱｲｳ 123");
    QTest::newRow("astral and euro") << QStringLiteral("鈴木一郎 Ichiro𠮷€");
    QTest::newRow("astral first") << QStringLiteral("𠮷野家");
    QTest::newRow("emoji family") << QStringLiteral("👨‍👩‍👧 家族");
    QTest::newRow("sentences") << QStringLiteral("こんにちは。元気？ Yes. No");
    QTest::newRow("long vowel") << QStringLiteral("コーヒーとｺｰﾋｰ");
    QTest::newRow("leading spaces") << QStringLiteral("  lead");
    // Half a pair still counts as one character, so this text has two, and the loop must get
    // through it like any other.
    QTest::newRow("lone surrogate") << QString(QChar(0xD842)) + QStringLiteral("a");
}

void TextSpansTest::everyOffsetAnswers()
{
    QFETCH(QString, text);
    // Counted in characters. With text.size() the loop would run past the end of any text that
    // holds a surrogate pair.
    const int length = desktop::characterCount(text);
    Watchdog watchdog(std::chrono::seconds(5));
    for (QAccessible::TextBoundaryType type : allTypes) {
        QList<int> starts; // of the spans at each offset: they must tile the text
        // Includes the offset just after the last character, where a cursor can stand.
        for (int offset = 0; offset <= length; ++offset) {
            TextSpan found[3];
            for (SpanSide side : allSides) {
                // Told before the call is made: a call that never returns leaves no later chance
                // to say which question it was.
                watchdog.doing(described(text, offset, type, side));
                const TextSpan span = textSpan(text, offset, type, side);
                QVERIFY2(0 <= span.start && span.start <= span.end && span.end <= length, described(text, offset, type, side).c_str());
                // The span counts characters while mid() counts UTF-16 units, so both ends are
                // converted. For 𠮷 in the long text, characters 11 to 12 become units 11 to 13, a
                // length of 2.
                const int from = desktop::toUtf16(text, span.start);
                QCOMPARE(span.text, text.mid(from, desktop::toUtf16(text, span.end) - from));
                found[int(side)] = span;
            }
            const TextSpan &before = found[0];
            const TextSpan &at = found[1];
            const TextSpan &after = found[2];
            // The span at an offset holds it; only a character has none at the end.
            const bool noneHere = length == 0 || (offset == length && type == QAccessible::CharBoundary);
            QVERIFY2(noneHere ? at.text.isEmpty() : (at.start <= offset && offset <= at.end && !at.text.isEmpty()),
                     described(text, offset, type, SpanSide::At).c_str());
            // At a border the span is the one that starts there, not the one that ends there:
            // offset 7 of "Yamada Taro" belongs to "Taro". At the end of the text no span can
            // start, so the stricter rule stops before it.
            if (offset < length)
                QVERIFY2(offset < at.end, described(text, offset, type, SpanSide::At).c_str());
            // The neighbour must touch the span with no gap or overlap. Where there is no
            // character at the end, the one before ends at the text's length: for the 13
            // characters of the long text, 12 to 13.
            QVERIFY2(before.text.isEmpty() || before.end == at.start || (noneHere && before.end == length),
                     described(text, offset, type, SpanSide::Before).c_str());
            QVERIFY2(after.text.isEmpty() || after.start == at.end, described(text, offset, type, SpanSide::After).c_str());
            if (!at.text.isEmpty() && !starts.contains(at.start)) {
                // The first span found must begin at the start of the text; a later one may begin
                // anywhere that the checks against its neighbours allow.
                QVERIFY2(starts.isEmpty() ? at.start == 0 : true, described(text, offset, type, SpanSide::At).c_str());
                starts << at.start;
            }
        }
        // Outside the text nothing is found.
        QCOMPARE(textSpan(text, -1, type, SpanSide::At).start, -1);
        // The length itself is a valid offset, so the first one outside is length + 1.
        QCOMPARE(textSpan(text, length + 1, type, SpanSide::At).start, -1);
    }
}

// start and end are in characters, with end just past the span. An empty result still has a
// position, as the rows at both ends of the text show.
void TextSpansTest::spans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("type");
    QTest::addColumn<SpanSide>("side");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QString ichiro = QStringLiteral("鈴木一郎 Ichiro𠮷€");
    const auto Char = QAccessible::CharBoundary;
    const auto Word = QAccessible::WordBoundary;
    const auto Sentence = QAccessible::SentenceBoundary;
    const auto Line = QAccessible::LineBoundary;
    // clang-format off
    QTest::newRow("𠮷 is one character")    << ichiro << 11 << Char << SpanSide::At     << QStringLiteral("𠮷") << 11 << 12;
    QTest::newRow("€ after 𠮷")             << ichiro << 12 << Char << SpanSide::At     << QStringLiteral("€")  << 12 << 13;
    QTest::newRow("before €")               << ichiro << 12 << Char << SpanSide::Before << QStringLiteral("𠮷") << 11 << 12;
    QTest::newRow("after the last")         << ichiro << 12 << Char << SpanSide::After  << QString()            << 13 << 13;
    QTest::newRow("no character at the end") << ichiro << 13 << Char << SpanSide::At    << QString()            << 13 << 13;
    QTest::newRow("the last one before it") << ichiro << 13 << Char << SpanSide::Before << QStringLiteral("€")  << 12 << 13;
    QTest::newRow("nothing before the first") << ichiro << 0 << Char << SpanSide::Before << QString()           << 0  << 0;
    // A character is what the user sees as one, from any code point of it.
    QTest::newRow("a flag")                 << QStringLiteral("🇯🇵x") << 0 << Char << SpanSide::At << QStringLiteral("🇯🇵") << 0 << 2;
    // Offset 1 points at the combining mark, yet the span goes back to か at 0: an answer by code
    // point would give the mark alone.
    QTest::newRow("か and its sound mark")  << QStringLiteral("\u304B\u3099a") << 1 << Char << SpanSide::At << QStringLiteral("\u304B\u3099") << 0 << 2;
    QTest::newRow("é as e and its accent")  << QStringLiteral("xe\u0301") << 0 << Char << SpanSide::After << QStringLiteral("e\u0301") << 1 << 3;
    // The family is three emoji with two joiners between them, characters 0 to 4. Offset 2 is its
    // middle emoji, so what comes after is the space at 5, not the next joiner.
    QTest::newRow("after the family")       << QStringLiteral("👨‍👩‍👧 家族") << 2 << Char << SpanSide::After << QStringLiteral(" ") << 5 << 6;
    QTest::newRow("before inside a flag")   << QStringLiteral("a🇯🇵") << 2 << Char << SpanSide::Before << QStringLiteral("a") << 0 << 1;
    // A word takes the space that follows it: six letters and one space give 0 to 7, and the next
    // word starts at 7. Without this rule the space would be a span of its own.
    QTest::newRow("word with its space")    << QStringLiteral("Yamada Taro") << 0 << Word << SpanSide::At << QStringLiteral("Yamada ") << 0 << 7;
    QTest::newRow("in the space")           << QStringLiteral("Yamada Taro") << 6 << Word << SpanSide::At << QStringLiteral("Yamada ") << 0 << 7;
    QTest::newRow("last word at the end")   << QStringLiteral("Yamada Taro") << 11 << Word << SpanSide::At << QStringLiteral("Taro") << 7 << 11;
    QTest::newRow("word after")             << QStringLiteral("Yamada Taro") << 2 << Word << SpanSide::After << QStringLiteral("Taro") << 7 << 11;
    QTest::newRow("kana then digits")       << QStringLiteral("ｱｲｳ 123") << 7 << Word << SpanSide::At << QStringLiteral("123") << 4 << 7;
    QTest::newRow("Latin then 𠮷")          << ichiro << 5 << Word << SpanSide::After << QStringLiteral("𠮷") << 11 << 12;
    // The first sentence ends after its sixth character, the full stop. The second runs from 6 to
    // 10 because, like a word, it keeps the space behind it.
    QTest::newRow("second sentence")        << QStringLiteral("こんにちは。元気？ Yes.") << 7 << Sentence << SpanSide::At << QStringLiteral("元気？ ") << 6 << 10;
    QTest::newRow("last sentence at the end") << QStringLiteral("Taro 山田") << 7 << Sentence << SpanSide::At << QStringLiteral("Taro 山田") << 0 << 7;
    QTest::newRow("the line is the box")    << ichiro << 13 << Line << SpanSide::At << ichiro << 0 << 13;
    QTest::newRow("no line before")         << ichiro << 3 << Line << SpanSide::Before << QString() << 0 << 0;
#ifdef NADARIMU_ICU_WORDS
    // ICU's dictionary splits a run of kanji into words.
    QTest::newRow("family name")            << QStringLiteral("山田太郎") << 0 << Word << SpanSide::At << QStringLiteral("山田") << 0 << 2;
    QTest::newRow("given name")             << QStringLiteral("山田太郎") << 0 << Word << SpanSide::After << QStringLiteral("太郎") << 2 << 4;
    // Offset 4 is the end of the text and counts as inside the last word, 元年, so the word before
    // it is 平成.
    QTest::newRow("era year")               << QStringLiteral("平成元年") << 4 << Word << SpanSide::Before << QStringLiteral("平成") << 0 << 2;
#else
    // Without ICU a run of one kind of character is one word.
    QTest::newRow("kanji run")              << QStringLiteral("山田太郎") << 0 << Word << SpanSide::At << QStringLiteral("山田太郎") << 0 << 4;
    // The long-vowel mark ー counts as the same kind as the katakana around it; otherwise コーヒー
    // would break into four words. The hiragana と ends the run.
    QTest::newRow("kana with long vowels")  << QStringLiteral("コーヒーとｺｰﾋｰ") << 0 << Word << SpanSide::At << QStringLiteral("コーヒー") << 0 << 4;
    // The joiners do not break the run, so the five code points of the family and the space behind
    // them make one word, 0 to 6.
    QTest::newRow("joined emoji")           << QStringLiteral("👨‍👩‍👧 家族") << 0 << Word << SpanSide::At << QStringLiteral("👨‍👩‍👧 ") << 0 << 6;
#endif
    // clang-format on
}

void TextSpansTest::spans()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, type);
    QFETCH(SpanSide, side);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);
    const TextSpan span = textSpan(text, offset, type, side);
    QCOMPARE(span.text, expected);
    QCOMPARE(span.start, start);
    QCOMPARE(span.end, end);
}

// Makes no application object: the functions under test are called with plain strings and need no
// window or event loop.
QTEST_APPLESS_MAIN(TextSpansTest)
#include "tst_textspans.moc"
