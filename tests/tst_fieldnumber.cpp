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
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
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
    };
    for (const auto &c : cases)
        QTest::newRow(c.text[0] ? c.text : "(empty)") << QString::fromUtf8(c.text) << c.value;
    QTest::newRow("many digits then negative exponent")
        << QString(QString(400, u'9') + QStringLiteral("e-1")) << max;
    QTest::newRow("fullwidth digits are no number") << QStringLiteral("１２") << qint64(0);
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
        QVERIFY2(!text.startsWith(u' ') && (v == 0 || !text.startsWith(u'0')), qPrintable(text));
        QCOMPARE(records::integerValue(text), v);
    }
    QCOMPARE(records::trimmedDecimal(-1), QStringLiteral("-1"));
}

QTEST_APPLESS_MAIN(FieldNumberTest)
#include "tst_fieldnumber.moc"
