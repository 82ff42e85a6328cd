// What the data file keeps of a record's texts: one line each, and '?' for what it cannot hold.
#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordLine.h"
#include "datafile/format/SavableText.h"
#include "records/RecordTable.h"

#include <QTest>

#include <tuple>

// Checks how a record's texts become the bytes of one data line, and which characters the program
// reports as changed on the way. One test writes a whole record with recordLine and compares the
// bytes. The others hand lists of texts to charactersNotKept, which returns lost characters and
// look-alikes in one list, told apart by the unsavable flag. The tests share no state: each builds
// its own table or lists.
class TextSavingTest : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksAreWrittenAsSpaces_data();
    void lineBreaksAreWrittenAsSpaces();
    void unsavableCharacters_data();
    void unsavableCharacters();
    void lookAlikeCharacters_data();
    void lookAlikeCharacters();
    void charactersNameTheirLines();
};

// Each break character gives one space of its own, so CR LF in "a\r\nb" leaves two spaces between
// a and b. The numbers after the texts are the fixed fields set in the test function.
void TextSavingTest::lineBreaksAreWrittenAsSpaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QByteArray>("line");
    // clang-format off
    QTest::newRow("CR LF in the name") << QStringLiteral("a\r\nb") << QString() << QByteArray("\"a  b\",2,\"\",12,1,0,0\r\n");
    QTest::newRow("LF and CR in the birth date") << QString() << QStringLiteral("\n40\r") << QByteArray("\"\",2,\" 40 \",12,1,0,0\r\n");
    // Five different separators in a row must give five spaces: none is dropped and none is merged
    // with its neighbour.
    QTest::newRow("separators, NEL, VT, FF") << QStringLiteral("\u2028\u2029\u0085\v\f") << QString() << QByteArray("\"     \",2,\"\",12,1,0,0\r\n");
    // A plain quote inside the text would end the quoted field, so it is written as the bytes 81
    // 68, the Shift_JIS closing quote ”. The line feed between the two still becomes a space.
    QTest::newRow("next to a quote") << QStringLiteral("\"\n\"") << QString() << QByteArray("\"\x81\x68 \x81\x68\",2,\"\",12,1,0,0\r\n");
    QTest::newRow("tabs in both") << QStringLiteral("a\tb") << QStringLiteral("\t04") << QByteArray("\"a b\",2,\" 04\",12,1,0,0\r\n");
    QTest::newRow("Japanese around it") << QStringLiteral("山\n田") << QString() << QByteArray("\"\x8e\x52 \x93\x63\",2,\"\",12,1,0,0\r\n");
    // clang-format on
}

void TextSavingTest::lineBreaksAreWrittenAsSpaces()
{
    QFETCH(QString, name);
    QFETCH(QString, birthday);
    QFETCH(QByteArray, line);
    records::RecordTable table;
    const QStringList fields = {
        name, QStringLiteral("2"), birthday, QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    // Records and fields count from 1 and the list from 0, hence fields[f - 1].
    for (int f = 1; f <= records::FieldCount; ++f)
        table.setField(1, f, fields[f - 1]);
    const datafile::Cp932Codec codec;
    // A codec that cannot work fails here, with a clearer message than a mismatch of bytes further
    // down.
    QVERIFY(codec.isValid());
    const QByteArray written = datafile::recordLine(table, 1, codec);
    QCOMPARE(written, line);
    QCOMPARE(written.count('\r'), 1); // the record is one line
    QCOMPARE(written.count('\n'), 1);
}

// The second column lists the lost characters in the order they are first met, going through the
// texts one after the other.
void TextSavingTest::unsavableCharacters_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("unsavable");
    const QString yoshi = QStringLiteral("\U00020BB7"); // 𠮷, outside the basic plane
    // clang-format off
    QTest::newRow("everything savable") << QStringList{QStringLiteral("山田 太郎, ｶﾅ ①"), QStringLiteral("昭和40年〜")} << QStringList{};
    QTest::newRow("empty texts") << QStringList{QString(), QString()} << QStringList{};
    // The typed character equals the one that stands in for a loss, so a check that merely looked
    // for '?' in the encoded bytes would report this row wrongly.
    QTest::newRow("a question mark is no loss") << QStringList{QStringLiteral("?？")} << QStringList{};
    QTest::newRow("a surrogate pair is one character") << QStringList{yoshi + QStringLiteral("田")} << QStringList{yoshi};
    QTest::newRow("emoji, euro, umlaut in order") << QStringList{QStringLiteral("ü€"), QStringLiteral("x\U0001F600")}
                                                  << QStringList{QStringLiteral("ü"), QStringLiteral("€"), QStringLiteral("\U0001F600")};
    // € occurs three times over the two texts and 𠮷 twice, yet each is expected once, at the place
    // of its first appearance.
    QTest::newRow("each once across both texts") << QStringList{QStringLiteral("€a€"), QStringLiteral("€") + yoshi + yoshi}
                                                 << QStringList{QStringLiteral("€"), yoshi};
    // The u is savable and only the mark after it is reported. The text is taken code point by
    // code point: composed to ü first, it would have been reported as ü.
    QTest::newRow("a combining mark on its own") << QStringList{QStringLiteral("u\u0308")} << QStringList{QStringLiteral("\u0308")};
    // A high surrogate with no partner is reported by itself, and the "a" behind it must not be
    // swallowed as its second half.
    QTest::newRow("a broken surrogate") << QStringList{QString(QChar(0xD842)) + QStringLiteral("a")} << QStringList{QString(QChar(0xD842))};
    // A byte kept from the file it was read from goes back as it came.
    QTest::newRow("an invalid byte read from the file") << QStringList{QString(QChar(0xDC80))} << QStringList{};
    // clang-format on
}

void TextSavingTest::unsavableCharacters()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, unsavable);
    QStringList found;
    // The list also holds characters that read back as a look-alike; those belong to the next test
    // and are passed over here.
    for (const datafile::CharacterNotKept &character : datafile::charactersNotKept(texts)) {
        if (character.unsavable)
            found << character.typed;
    }
    QCOMPARE(found, unsavable);
}

// typed, what it reads back as, and whether Shift_JIS holds the two as one character.
using LookAlikes = QList<std::tuple<QString, QString, bool>>;

// Every row passes an empty list of line numbers, so look-alikes must be found without knowing
// where the texts stand in a file.
void TextSavingTest::lookAlikeCharacters_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("lines");
    QTest::addColumn<LookAlikes>("lookAlikes");
    const auto one = [](const char16_t *typed, const char16_t *readBack) {
        return std::make_tuple(QString::fromUtf16(typed), QString::fromUtf16(readBack), true);
    };
    const auto other = [](const char16_t *typed, const char16_t *readBack) {
        return std::make_tuple(QString::fromUtf16(typed), QString::fromUtf16(readBack), false);
    };
    // clang-format off
    QTest::newRow("ordinary Japanese comes back") << QStringList{QStringLiteral("山田 太郎, ｶﾅ ① ～ ￠"), QStringLiteral("昭和40年")} << QList<qint64>{} << LookAlikes{};
    // One character of JIS X 0208 each: whether it shows is the window's font's matter.
    QTest::newRow("wave dash, minus, bars, cent, pound, not, dash") << QStringList{QStringLiteral("〜−‖¢£¬—")} << QList<qint64>{}
        << LookAlikes{one(u"〜", u"～"), one(u"−", u"－"), one(u"‖", u"∥"), one(u"¢", u"￠"), one(u"£", u"￡"), one(u"¬", u"￢"), one(u"—", u"―")};
    QTest::newRow("overline becomes a tilde") << QStringList{QStringLiteral("a‾b")} << QList<qint64>{} << LookAlikes{other(u"‾", u"~")};
    QTest::newRow("yen becomes a backslash") << QStringList{QStringLiteral("¥")} << QList<qint64>{} << LookAlikes{other(u"¥", u"\\")};
    // The order follows first appearance over both texts: 〜, the quote and ¥ from the first, then
    // ‾ from the second. The quote in the second text adds nothing new.
    QTest::newRow("a typed quote, each once across both texts, among others") << QStringList{QStringLiteral("〜\"¥\""), QStringLiteral("x\"‾")} << QList<qint64>{}
        << LookAlikes{one(u"〜", u"～"), other(u"\"", u"”"), other(u"¥", u"\\"), other(u"‾", u"~")};
    QTest::newRow("an invalid byte read from the file") << QStringList{QString(QChar(0xDC80))} << QList<qint64>{} << LookAlikes{};
    // clang-format on
}

void TextSavingTest::lookAlikeCharacters()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, lines);
    QFETCH(LookAlikes, lookAlikes);
    LookAlikes found;
    for (const datafile::CharacterNotKept &character : datafile::charactersNotKept(texts, lines)) {
        if (!character.unsavable)
            found << std::make_tuple(character.typed, character.readBack, character.oneCharacterOfJis);
    }
    // Compares order and count as well as all three parts of each tuple, so a right character with
    // a wrong flag fails too.
    QCOMPARE(found, lookAlikes);
}

// Each character found names the lines of the texts it is in, once each.
void TextSavingTest::charactersNameTheirLines()
{
    const QStringList texts{QStringLiteral("¥𠮷"), QStringLiteral("山"), QStringLiteral("¥¥"), QStringLiteral("𠮷")};
    const QList<qint64> lines{2, 3, 5, 9};
    const QList<datafile::CharacterNotKept> found = datafile::charactersNotKept(texts, lines);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).typed, QStringLiteral("¥"));
    QCOMPARE(found.at(0).lines, (QList<qint64>{2, 5}));
    QCOMPARE(found.at(1).typed, QStringLiteral("𠮷"));
    QVERIFY(found.at(1).unsavable);
    QCOMPARE(found.at(1).lines, (QList<qint64>{2, 9}));
}

QTEST_GUILESS_MAIN(TextSavingTest)
#include "tst_textsaving.moc"
