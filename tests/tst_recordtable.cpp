/*
 * Checks the in-memory record table, the position texts and the choice lists without a window or a
 * data file. Each slot stands alone: the table test builds its own table, the text test runs once
 * per row of its data function, and the list test reads shared lists by index. A failed check ends
 * its slot or row at once, so later checks may rely on earlier ones.
 */
#include "records/ChoiceLists.h"
#include "records/PositionText.h"
#include "records/RecordTable.h"

#include <QTest>

class RecordTableTest : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyAndKeepsEachFieldApart();
    void positionTexts_data();
    void positionTexts();
    void choiceListsKeepTheirOrder();
};

void RecordTableTest::startsEmptyAndKeepsEachFieldApart()
{
    records::RecordTable table;
    // Records and fields both count from 1, so the loops include their upper bounds.
    for (int rec = 1; rec <= records::MaxRecords; ++rec)
        for (int field = 1; field <= records::FieldCount; ++field)
            QVERIFY(table.field(rec, field).isEmpty());

    table.setField(1, records::Name, QStringLiteral("山田"));
    table.setField(100, records::Phone, QStringLiteral("2"));
    table.setField(2, records::Name, QStringLiteral("佐藤"));
    QCOMPARE(table.field(1, records::Name), QStringLiteral("山田"));
    QCOMPARE(table.field(2, records::Name), QStringLiteral("佐藤"));
    QCOMPARE(table.field(100, records::Phone), QStringLiteral("2"));
    // Neighbours of the written cells must stay empty: a slip of one record or one field in the
    // indexing would show here.
    QVERIFY(table.field(1, records::Reki).isEmpty());
    QVERIFY(table.field(99, records::Phone).isEmpty());
    QVERIFY(table.field(100, records::PC).isEmpty());
}

void RecordTableTest::positionTexts_data()
{
    // Names and types must match the QFETCH lines of positionTexts, which look the columns up at
    // run time.
    QTest::addColumn<int>("curRec");
    QTest::addColumn<int>("recCount");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("newRecord");
    QTest::newRow("empty list") << 1 << 0 << QStringLiteral("1/0") << QStringLiteral("1/新規");
    QTest::newRow("middle") << 3 << 10 << QStringLiteral("3/10") << QStringLiteral("3/新規");
    QTest::newRow("full") << 100 << 100 << QStringLiteral("100/100") << QStringLiteral("100/新規");
    // With 99 stored, the new record is number 100, while the position text still shows the stored
    // count: 100/99.
    QTest::newRow("last new") << 100 << 99 << QStringLiteral("100/99") << QStringLiteral("100/新規");
}

void RecordTableTest::positionTexts()
{
    QFETCH(int, curRec);
    QFETCH(int, recCount);
    QFETCH(QString, position);
    QFETCH(QString, newRecord);
    QCOMPARE(records::positionText(qint16(curRec), qint16(recCount)), position);
    QCOMPARE(records::newRecordText(qint16(curRec)), newRecord);
}

void RecordTableTest::choiceListsKeepTheirOrder()
{
    const QStringList &eras = records::eraList();
    QCOMPARE(eras, (QStringList{QStringLiteral("明治"), QStringLiteral("大正"), QStringLiteral("昭和"), QStringLiteral("平成")}));
    QCOMPARE(eras.at(records::DefaultEra), QStringLiteral("昭和"));

    // Indices in stored files mean these prefectures; the order is not the JIS code order.
    const QStringList &ken = records::prefectureList();
    QCOMPARE(ken.size(), 47);
    QCOMPARE(ken.at(0), QStringLiteral("北海道"));
    QCOMPARE(ken.at(records::DefaultPrefecture), QStringLiteral("東京都"));
    QCOMPARE(ken.at(13), QStringLiteral("神奈川県"));
    // In JIS order index 14 would be 新潟県 (code 15); here 山梨県 and 長野県 come first and push it to 16.
    QCOMPARE(ken.at(14), QStringLiteral("山梨県"));
    QCOMPARE(ken.at(15), QStringLiteral("長野県"));
    QCOMPARE(ken.at(16), QStringLiteral("新潟県"));
    QCOMPARE(ken.at(25), QStringLiteral("京都府"));
    QCOMPARE(ken.at(46), QStringLiteral("沖縄県"));
    // A set drops duplicates, so 47 entries left means no prefecture appears twice.
    QCOMPARE(QSet<QString>(ken.begin(), ken.end()).size(), 47);
}

QTEST_APPLESS_MAIN(RecordTableTest)
#include "tst_recordtable.moc"
