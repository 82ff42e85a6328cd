// One registration in a file of any shape and any encoding: the save writes the whole file in
// Shift_JIS, and every text of every field and line the user did not change is still in it.
// With NADARIMU_CALC_FILES set to a folder, each file in it (made by LibreOffice Calc, see
// tests/calc-roundtrip.sh) is a row too.
#include "datafile/format/Cp932Codec.h"
#include "datafile/format/RecordsEncoder.h"
#include "datafile/format/RecordsReader.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <functional>
#include <string_view>

#include "Fixture.h"

using records::RecordTable;

namespace {

// Hand-made numbers (01, " 4 "), a date as text (12/3), a memo column; every character one
// that Shift_JIS holds as itself.
// clang-format off
const QString Seven = QStringLiteral("\"山田太郎\",01,\"0401\", 4 ,1,0,0\r\n"
                                     "\"髙橋①子\",3,\"12/3\",13,0,0,1\r\n"
                                     "\"佐藤花子\",2,\"1130\",26,0,1,0\r\n"
                                     "\"鈴木一郎\",4,\"\",47,1,1,1\r\n");
const QString Eight = QStringLiteral("\"山田太郎\",01,\"0401\", 4 ,1,0,0,\"メモ1\"\r\n"
                                     "\"髙橋①子\",3,\"12/3\",13,0,0,1,\"メモ2\"\r\n"
                                     "\"佐藤花子\",2,\"1130\",26,0,1,0,\"\"\r\n"
                                     "\"鈴木一郎\",4,\"\",47,1,1,1,\"メモ4\"\r\n");
const QString Six = QStringLiteral("\"山田太郎\",01,\"0401\", 4 ,1,0\r\n"
                                   "\"髙橋①子\",3,\"12/3\",13,0,0\r\n"
                                   "\"佐藤花子\",2,\"1130\",26,0,1\r\n"
                                   "\"鈴木一郎\",4,\"\",47,1,1\r\n");
const QString Header = QStringLiteral("氏名,元号,生年月日,都道府県,性別,パソコン,携帯\r\n") + Seven;
const QString Tabs = QStringLiteral("山田太郎\t01\t0401\t 4 \t1\t0\t0\r\n"
                                    "髙橋①子\t3\t12/3\t13\t0\t0\t1\r\n"
                                    "佐藤花子\t2\t1130\t26\t0\t1\t0\r\n"
                                    "鈴木一郎\t4\t\t47\t1\t1\t1\r\n"
                                    "田中\t2\t0505\t1\t0\t0\t0\r\n"
                                    "中村\t3\t0606\t2\t1\t1\t0\r\n"
                                    "小林\t4\t0707\t3\t0\t0\t1\r\n"
                                    "加藤\t2\t0808\t4\t1\t0\t1\r\n");
const QString LineFeeds = QString(Seven).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
// clang-format on

QString changedPhone(const QString &phone)
{
    return phone == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
}

qsizetype lineEnds(const QByteArray &bytes)
{
    return bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n");
}

} // namespace

class UntouchedFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void aRegistrationKeepsEveryTextLeftAlone_data();
    void aRegistrationKeepsEveryTextLeftAlone();
};

void UntouchedFieldsTest::aRegistrationKeepsEveryTextLeftAlone_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("lines"); // the lines the file holds, which the save keeps
    const struct {
        const char *name;
        QString text;
    } shapes[] = {{"seven fields", Seven},  {"an eighth column", Eight}, {"a column missing", Six},
                  {"a header row", Header}, {"tab-separated", Tabs},     {"LF line ends", LineFeeds}};
    const datafile::Cp932Codec codec;
    const struct {
        const char *name;
        std::function<QByteArray(const QString &)> encode;
    } encodings[] = {
        {"Shift_JIS", [&codec](const QString &text) { return codec.encode(text); }},
        {"UTF-8", [](const QString &text) { return text.toUtf8(); }},
        {"UTF-8 with a BOM", [](const QString &text) { return "\xEF\xBB\xBF" + text.toUtf8(); }},
        {"UTF-16LE with a BOM", [](const QString &text) { return utf16(text, true, true); }},
        {"UTF-16BE with a BOM", [](const QString &text) { return utf16(text, false, true); }},
        // EUC-JP holds no 髙 nor ①, which are Microsoft's additions to Shift_JIS.
        {"EUC-JP",
         [](const QString &text) {
             return QByteArray(QStringEncoder("EUC-JP")(QString(text).replace(QStringLiteral("髙橋①子"), QStringLiteral("高橋葉子"))));
         }},
    };
    // Qt converts EUC-JP through ICU, which the Qt for Windows lacks.
    const bool eucJpAtHand = QStringEncoder("EUC-JP").isValid();
    for (const auto &shape : shapes) {
        for (const auto &encoding : encodings) {
            if (!eucJpAtHand && encoding.name == std::string_view("EUC-JP"))
                continue;
            QTest::addRow("%s, %s", shape.name, encoding.name) << encoding.encode(shape.text) << qsizetype(shape.text.count(u'\n'));
        }
    }
    const QByteArray calcFiles = qgetenv("NADARIMU_CALC_FILES");
    if (calcFiles.isEmpty())
        return;
    const QDir dir(QString::fromLocal8Bit(calcFiles));
    // The script names each file by its encoding.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = readFile(dir.filePath(name));
        const QString text = name.contains(QStringLiteral("utf16"))  ? QStringDecoder(QStringDecoder::Utf16)(bytes)
                             : name.contains(QStringLiteral("utf8")) ? QString::fromUtf8(bytes)
                                                                     : codec.decode(bytes);
        QTest::addRow("Calc: %s", qPrintable(name)) << bytes << qsizetype(text.count(u'\n'));
    }
}

void UntouchedFieldsTest::aRegistrationKeepsEveryTextLeftAlone()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, lines);
    RecordTable read;
    const auto first = readBytes(file, read);
    QVERIFY(first.ok);
    QVERIFY(first.recCount >= 2);
    RecordTable registered = read;
    registered.setField(2, records::Phone, changedPhone(read.field(2, records::Phone))); // 携帯 of record 2
    QByteArray saved;
    QVERIFY(datafile::encodeFile(registered, first.recCount, first.asRead, first.beyondTable, saved).ok);

    RecordTable again;
    const auto second = readBytes(saved, again);
    QVERIFY(second.ok);
    QVERIFY2(second.shape.inProgramEncoding(), saved.constData());
    QCOMPARE(second.recCount, first.recCount);
    for (int rec = 1; rec <= first.recCount; ++rec) {
        for (int field = 1; field <= records::FieldCount; ++field)
            QCOMPARE(again.field(rec, field), registered.field(rec, field));
    }
    QCOMPARE(lineEnds(saved), lines);
}

QTEST_APPLESS_MAIN(UntouchedFieldsTest)
#include "tst_untouchedfields.moc"
