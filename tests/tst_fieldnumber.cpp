/*
 * Pins down how the text of a record field becomes a 64-bit integer and how an integer becomes
 * text. One table pairs texts with expected values and each row is put through integerValue: a
 * leading number counts and what follows it is ignored, halves go to the even neighbour, values
 * out of range stop at the nearest limit, and text without a number gives 0. A separate test feeds
 * the output of trimmedDecimal back into integerValue.
 */
#include "records/FieldNumber.h"

#include <QTest>

#include <limits>

class FieldNumberTest : public QObject {
    Q_OBJECT
private slots:
    void integerValue_data();
    void integerValue();
    void trimmedDecimalRoundTrips();
};

void FieldNumberTest::integerValue_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    const qint64 max = std::numeric_limits<qint64>::max();
    // Taken from numeric_limits because the digits 9223372036854775808 do not fit a long long
    // before the minus is applied.
    const qint64 min = std::numeric_limits<qint64>::min();
    // 2.5 gives 2 and 3.5 gives 4, but 2.50000000000000001 lies just above the half and gives 3; a
    // double would hold it as 2.5. The exponent is applied before rounding: 0.95e1 is 9.5 and
    // gives 10.
    const struct { const char *text; qint64 value; } cases[] = {
        {"2", 2}, {"-1", -1}, {"12", 12}, {"0", 0}, {"", 0},
        {"abc", 0}, {"-", 0}, {".", 0}, {"+7", 7}, {"  12", 12}, {"\t3", 3},
        {"12abc", 12}, {"1 2", 1}, {"007", 7},
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.5", 0}, {"1.5", 2}, {"2.4999", 2}, {".5", 0}, {".7", 1},
        {"1e3", 1000}, {"1E3", 1000}, {"25e-1", 2}, {"1e", 1}, {"1e+", 1}, {"1e-400", 0},
        {"99999999999", 99999999999LL}, {"-99999999999", -99999999999LL},
        {"99999999999999999999999", max}, {"-99999999999999999999999", min},
        {"1e400", max}, {"-1e400", min}, {"1e999999999999", max}, {"0e999999", 0},
        {"&H10", 0}, {"0x10", 0},
        // Exact where a double is not: every digit counts, the rounding included.
        {"123456789012345678", 123456789012345678LL}, {"9007199254740993", 9007199254740993LL},
        {"9223372036854775806", 9223372036854775806LL}, {"9223372036854775807", max},
        {"9223372036854775808", max}, {"-9223372036854775807", -9223372036854775807LL},
        {"-9223372036854775808", min}, {"-9223372036854775809", min},
        {"9223372036854775806.5", 9223372036854775806LL}, {"9223372036854775807.5", max},
        {"2.50000000000000001", 3}, {"1.49999999999999999", 1}, {"-2.50000000000000001", -3},
        {"0.50000000000000000", 0}, {"0.500000000000000001", 1}, {"4.5000", 4},
        {"12345678901234567.5", 12345678901234568LL}, {"0.0000000001e10", 1}, {"1234.5e-2", 12},
        {"9.999999999999999999e18", max}, {"0.95e1", 10},
        {"000000000000000000000000012", 12}, {"-0.5", 0}, {"-0.51", -1},
    };
    for (const auto &c : cases)
        QTest::newRow(c.text[0] ? c.text : "(empty)") << QString::fromUtf8(c.text) << c.value;
    // The exponent takes away one digit of 400, which still leaves a value far beyond both qint64
    // and double.
    QTest::newRow("many digits then negative exponent")
        << QString(QString(400, u'9') + QStringLiteral("e-1")) << max;
    // Unicode counts these as decimal digits, so a parser built on QChar::isDigit would accept
    // them.
    QTest::newRow("fullwidth digits are no number") << QStringLiteral("１２") << qint64(0);
    // clang-format on
}

void FieldNumberTest::integerValue()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(records::integerValue(text), value);
}

void FieldNumberTest::trimmedDecimalRoundTrips()
{
    for (qint64 v : {qint64(0), qint64(2), qint64(-1), qint64(12), qint64(100), qint64(-32768), qint64(99999999999)}) {
        const QString text = records::trimmedDecimal(v);
        // No leading blank, and no leading zero except for 0 itself.
        QVERIFY2(!text.startsWith(u' ') && (v == 0 || !text.startsWith(u'0')), qPrintable(text));
        QCOMPARE(records::integerValue(text), v);
    }
    QCOMPARE(records::trimmedDecimal(-1), QStringLiteral("-1"));
}

// No application object is created, as these conversions need no event loop.
QTEST_APPLESS_MAIN(FieldNumberTest)
#include "tst_fieldnumber.moc"
