/*
 * Runs Cp932Codec over small tables of text and bytes, then over its whole range. Each _data slot
 * fills the rows that its partner slot fetches one at a time. The first two pairs go one way, from
 * text to bytes. The third goes from bytes to text and back, since bytes that form no character
 * must survive reading and writing. The last slot compares the codec's answers with a table read
 * from a resource.
 */
#include "Cp932Table.h"
#include "datafile/format/Cp932Codec.h"

#include <QFile>
#include <QTest>

using datafile::Cp932Codec;

class Cp932Test : public QObject {
    Q_OBJECT
private slots:
    void encodesAsWindowsDoes_data();
    void encodesAsWindowsDoes();
    void unrepresentableBecomesQuestionMark_data();
    void unrepresentableBecomesQuestionMark();
    void invalidBytesSurviveARoundTrip_data();
    void invalidBytesSurviveARoundTrip();
    void answersAsOnLinux();
};

void Cp932Test::encodesAsWindowsDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Linux input methods type the left column where Windows has the full-width twins.
    QTest::newRow("wave dash 〜") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
    QTest::newRow("fullwidth tilde ～") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("double vertical line ‖") << QStringLiteral("\u2016") << QByteArray("\x81\x61");
    QTest::newRow("minus sign −") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
    QTest::newRow("cent ¢") << QStringLiteral("\u00A2") << QByteArray("\x81\x91");
    QTest::newRow("pound £") << QStringLiteral("\u00A3") << QByteArray("\x81\x92");
    QTest::newRow("not ¬") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA");
    QTest::newRow("ascii with backslash and tilde") << QStringLiteral("A\\~") << QByteArray("A\\~");
    QTest::newRow("hiragana") << QStringLiteral("あ") << QByteArray("\x82\xA0");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << QByteArray("\xB1");
    QTest::newRow("circled one ①") << QStringLiteral("①") << QByteArray("\x87\x40");
    // Some kanji have two codes in Windows' code page, an NEC-selected one and an IBM one. Windows
    // encodes this one to the IBM code, 0xFB 0xFC.
    QTest::newRow("IBM extension 髙") << QStringLiteral("髙") << QByteArray("\xFB\xFC");
}

void Cp932Test::encodesAsWindowsDoes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const Cp932Codec codec;
    QVERIFY(codec.isValid());
    QCOMPARE(codec.encode(text), bytes);
}

void Cp932Test::unrepresentableBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Two UTF-16 units give one question mark, not two: the pair has to be consumed together.
    QTest::newRow("emoji, a surrogate pair") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("latin é") << QStringLiteral("caf\u00E9") << QByteArray("caf?");
    QTest::newRow("hangul among kanji") << QStringLiteral("山한田") << QByteArray("\x8E\x52?\x93\x63");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
    // The low byte 0x41 must not come out as the letter A: the escapes that encode back to raw
    // bytes are 0xDC80 to 0xDCFF.
    QTest::newRow("lone low surrogate outside the escapes") << QString(QChar(0xDC41)) << QByteArray("?");
}

void Cp932Test::unrepresentableBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932Codec().encode(text), bytes);
}

void Cp932Test::invalidBytesSurviveARoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("escapes");
    QTest::newRow("0x80") << QByteArray("\x80") << 1;
    QTest::newRow("0xA0 and 0xFD-0xFF") << QByteArray("a\xA0\xFD\xFE\xFFz") << 4;
    // One escape, not two: 0x85 alone is escaped, and 0x40 reads on as an at sign.
    QTest::newRow("unassigned pair") << QByteArray("\x85\x40") << 1;
    // The comma must stay a character of its own. Swallowed by the lead byte, it would no longer
    // separate fields.
    QTest::newRow("lead byte before ascii") << QByteArray("\x81,") << 1;
    QTest::newRow("lead byte at the end") << QByteArray("\x82\xA0\x82") << 1;
    QTest::newRow("valid text") << QByteArray("\x8E\x52\x93\x63 ABC") << 0;
}

void Cp932Test::invalidBytesSurviveARoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, escapes);
    const Cp932Codec codec;
    const QString text = codec.decode(bytes);
    int found = 0;
    for (QChar c : text)
        found += (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF);
    // A round trip alone would also pass if invalid bytes turned into ordinary characters that
    // encode back, so the escapes are counted first.
    QCOMPARE(found, escapes);
    QCOMPARE(codec.encode(text), bytes);
}

// Every code point and every byte pair, against the table the Linux build wrote with
// write-cp932-table; on Linux this also shows that the table is still the C library's.
void Cp932Test::answersAsOnLinux()
{
    QFile file(QStringLiteral(":/cp932-linux.table"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList expected = expandCp932Table(file.readAll());
    QVERIFY2(!expected.isEmpty(), "the table is damaged");
    const QStringList answers = cp932Answers(Cp932Codec());
    // The loop indexes both lists by the same number, so the sizes have to agree before it.
    QCOMPARE(answers.size(), expected.size());
    QStringList wrong;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        if (answers[i] != expected[i])
            wrong << QStringLiteral("%1, on Linux %2").arg(answers[i], expected[i].section(u':', 1).trimmed());
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QStringLiteral("%1 answers differ, among them:\n").arg(wrong.size()) + wrong.mid(0, 20).join(u'\n')));
}

QTEST_APPLESS_MAIN(Cp932Test)
#include "tst_cp932.moc"
