// The data file's encoding, found and read as written, and what the start-up notice is told.
#include "datafile/format/ByteCounts.h"
#include "datafile/format/Cp932Codec.h"
#include "datafile/format/FieldScanner.h"
#include "datafile/format/RecordsEncoder.h"
#include "datafile/format/RecordsReader.h"
#include "datafile/format/Utf8Lines.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "Fixture.h"

using records::RecordTable;
using Encoding = datafile::FileShape::Encoding;
using Lines = QList<qint64>;

namespace {

// Builds small data files in memory as bytes of Shift_JIS, UTF-8, UTF-16 or EUC-JP, has the reader
// load them into a record table, and checks what the read reports about encoding, odd lines and
// contents. Some tests then hand the table and the rest of that same read to the encoder: an
// untouched table must give back the bytes that came in, and an edited one must come out in
// Shift_JIS. Two further tests drive the line-by-line UTF-8 finder and the fast byte counters
// directly, without a table. The data-driven tests take their rows from the function of the same
// name ending in _data, whose column names and types must match what the test fetches.
QByteArray sjis(const QString &text)
{
    return datafile::Cp932Codec().encode(text);
}

// Qt converts EUC-JP through ICU, which the Qt for Windows lacks: there the rows of EUC-JP are
// left out (the program reads such a file as Shift_JIS and says it may be EUC-JP).
bool eucJpAtHand()
{
    // Asks Qt by name whether a converter exists, since an encoding outside Qt's built-in set
    // depends on how Qt was built. The rows that need EUC-JP are added under this check, so a Qt
    // without it runs fewer rows instead of failing.
    return QStringDecoder("EUC-JP").isValid();
}

QByteArray eucJp(const QString &text)
{
    // Needs a Qt that has EUC-JP: the callers add their rows only after eucJpAtHand() has said
    // yes.
    QStringEncoder encoder("EUC-JP");
    // Calling the encoder gives a proxy object; converting it to the QByteArray return type is
    // what does the encoding.
    return encoder(text);
}

// A whole record of seven fields with its CR LF, so records can be joined with + to make a file.
// The fifth field is the sex, already 1 here.
const QString Ichiro = QStringLiteral("\"一郎\",2,\"0401\",12,1,0,0\r\n");
// The sex is 0 here, so a test that sets record 1 to 1 makes a real change when this record comes
// first.
const QString Yamada = QStringLiteral("\"山田太郎\",3,\"1231\",13,0,1,1\r\n");
// The ① is among the NEC characters that code page 932 adds to standard Shift_JIS, so this record
// fails with a codec that knows only the standard.
const QString Ito = QStringLiteral("\"伊藤①子\",4,\"0505\",1,0,0,0\r\n");

} // namespace

// Qt Test finds the tests through the private slots, so a new one must be declared here to run,
// and a _data slot must keep its test's exact name in front of the suffix.
class EncodingTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheFileInItsOwnEncoding_data();
    void readsTheFileInItsOwnEncoding();
    void namesWhatTheFileHolds_data();
    void namesWhatTheFileHolds();
    void untouchedGivesTheBytesBack_data();
    void untouchedGivesTheBytesBack();
    void aRegistrationWritesTheWholeFileInShiftJis_data();
    void aRegistrationWritesTheWholeFileInShiftJis();
    void recordsBeyondTheTableStillDecide_data();
    void recordsBeyondTheTableStillDecide();
    void utf8LinesIgnoreHowBytesCame_data();
    void utf8LinesIgnoreHowBytesCame();
    void quickCountsAgreeWithOneByOne();
};

// Gives each file's bytes with the encoding, byte order, byte order mark and names expected from
// it. The last column lists the lines, counted from 1, that were read as UTF-8 in a file taken as
// Shift_JIS; it stays empty when the whole file is UTF-8.
void EncodingTest::readsTheFileInItsOwnEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Lines>("utf8Lines");
    // The enum travels as an int, and the test casts the encoding it read the same way before
    // comparing.
    const int sj = int(Encoding::ShiftJis), u8 = int(Encoding::Utf8), u16 = int(Encoding::Utf16), euc = int(Encoding::EucJp);
    const QString two = Yamada + Ichiro;
    const QStringList names{QStringLiteral("山田太郎"), QStringLiteral("一郎")};
    const QStringList ichiro{QStringLiteral("一郎")};
    // clang-format off
    QTest::newRow("Shift_JIS")                  << sjis(two) << sj << false << false << names << Lines{};
    // Checks that the NEC character survives decoding and does not push the file towards another
    // encoding.
    QTest::newRow("Shift_JIS, NEC codes")       << sjis(Ito) << sj << false << false << QStringList{QStringLiteral("伊藤①子")} << Lines{};
    // The bytes CA B2 are ﾊ and ｲ in Shift_JIS, but also one well-formed two-byte UTF-8 character,
    // U+02B2. Being valid UTF-8 must therefore not be enough to call a file UTF-8.
    QTest::newRow("Shift_JIS half-width kana that is valid UTF-8")
        << QByteArray("\"\xCA\xB2\",2,\"\",12,1,0,0\r\n") << sj << false << false << QStringList{QStringLiteral("ﾊｲ")} << Lines{};
    // Bytes valid in both are read as the likelier: a user-defined code and kana make a character
    // beyond the basic plane that no text holds (U+1FC72), or one as rare as the code (U+20C72).
    QTest::newRow("Shift_JIS, a user-defined code, then ｱｲ") << sjis(QStringLiteral("\"\uE05Eｱｲ\",2,\"\",12,1,0,0\r\n")) << sj << false << false
        << QStringList{QStringLiteral("\uE05Eｱｲ")} << Lines{};
    // U+E05F is F0 A0 in code page 932 and ｱｲ is B1 B2. The four bytes F0 A0 B1 B2 are also
    // well-formed UTF-8 for U+20C72, so the choice has to rest on likelihood.
    QTest::newRow("Shift_JIS, another user-defined code, then ｱｲ") << sjis(QStringLiteral("\"\uE05Fｱｲ\",2,\"\",12,1,0,0\r\n")) << sj << false << false
        << QStringList{QStringLiteral("\uE05Fｱｲ")} << Lines{};
    QTest::newRow("Shift_JIS, a user-defined code, then か") << sjis(QStringLiteral("\"\uE05Fか\",2,\"\",12,1,0,0\r\n")) + sjis(Yamada) << sj << false << false
        << QStringList{QStringLiteral("\uE05Fか"), QStringLiteral("山田太郎")} << Lines{};
    // UTF-8 of kana and kanji, read as Shift_JIS, is level-2 kanji amid half-width kana.
    QTest::newRow("a UTF-8 line that is valid Shift_JIS too") << sjis(Yamada) + QStringLiteral("\"伊藤五郎\",2,\"\",12,1,0,0\r\n").toUtf8() << sj << false << false
        << QStringList{QStringLiteral("山田太郎"), QStringLiteral("伊藤五郎")} << Lines{2};
    // This row and the next three are valid in both encodings. 東京都 is E6 9D B1 E4 BA AC E9 83 BD
    // in UTF-8, which Shift_JIS can split into E69D, B1, E4BA, AC, E983 and BD: three rare kanji,
    // each followed by a half-width character. The reader must prefer the plain UTF-8 text.
    QTest::newRow("UTF-8, 東京都") << QStringLiteral("\"東京都\",2,\"\",12,1,0,0\r\n").toUtf8() << u8 << false << false << QStringList{QStringLiteral("東京都")} << Lines{};
    QTest::newRow("UTF-8, 日本")   << QStringLiteral("\"日本\",2,\"\",12,1,0,0\r\n").toUtf8() << u8 << false << false << QStringList{QStringLiteral("日本")} << Lines{};
    QTest::newRow("UTF-8, ア")     << QStringLiteral("\"ア\",2,\"\",12,1,0,0\r\n").toUtf8() << u8 << false << false << QStringList{QStringLiteral("ア")} << Lines{};
    // The shortest clash: E5 B1 B1 is 山 in UTF-8, or one kanji E5B1 and the half-width ｱ in
    // Shift_JIS. Three bytes have to be enough to decide.
    QTest::newRow("UTF-8, 山")     << QStringLiteral("\"山\",2,\"\",12,1,0,0\r\n").toUtf8() << u8 << false << false << QStringList{QStringLiteral("山")} << Lines{};
    // A level-2 kanji before Ａ is valid UTF-8 of likelier characters (あ`): read so, and told.
    QTest::newRow("Shift_JIS 縺Ａ, likelier UTF-8") << QByteArray("\"\xE3\x81\x82\x60\",2,\"\",12,1,0,0\r\n") + sjis(Yamada) << sj << false << false
        << QStringList{QStringLiteral("あ`"), QStringLiteral("山田太郎")} << Lines{1};
    QTest::newRow("UTF-8")                      << two.toUtf8() << u8 << false << false << names << Lines{};
    // The bytes E3 81 82 are followed here by the closing quote, 22. Shift_JIS would take 82 as
    // the first half of a pair, and 22 cannot be a second half, so this file is valid in UTF-8
    // alone. In the row 縺Ａ above, a 60 follows instead and both readings hold.
    QTest::newRow("UTF-8, one short name")      << QStringLiteral("\"あ\",2,\"\",12,1,0,0\r\n").toUtf8() << u8 << false << false << QStringList{QStringLiteral("あ")} << Lines{};
    // The names expected are the same as without the mark, so the mark must be taken off and not
    // end up in the first field.
    QTest::newRow("UTF-8 with a BOM")           << "\xEF\xBB\xBF" + two.toUtf8() << u8 << false << true << names << Lines{};
    // The two flags of utf16() are little-endian first, then whether to put the byte order mark in
    // front.
    QTest::newRow("UTF-16LE with a BOM")        << utf16(two, true, true) << u16 << false << true << names << Lines{};
    QTest::newRow("UTF-16BE with a BOM")        << utf16(two, false, true) << u16 << true << true << names << Lines{};
    QTest::newRow("UTF-16LE without a BOM")     << utf16(two, true, false) << u16 << false << false << names << Lines{};
    QTest::newRow("UTF-16BE without a BOM")     << utf16(two, false, false) << u16 << true << false << names << Lines{};
    // Neither 山 (U+5C71) nor 郎 (U+90CE) has a zero byte in UTF-16, so each name is a run of 160
    // bytes without one. Of the 200 characters in this file only 40 are ASCII, which leaves few
    // zero bytes to tell UTF-16 and its byte order by.
    const QString longNames = QStringLiteral("\"%1\",3,\"1231\",13,0,1,1\r\n\"%2\",2,\"\",12,1,0,0\r\n").arg(QString(80, u'山'), QString(80, u'郎'));
    const QStringList longOnes{QString(80, u'山'), QString(80, u'郎')};
    QTest::newRow("UTF-16LE, names of 80 kanji, no BOM") << utf16(longNames, true, false) << u16 << false << false << longOnes << Lines{};
    QTest::newRow("UTF-16BE, names of 80 kanji, no BOM") << utf16(longNames, false, false) << u16 << true << false << longOnes << Lines{};
    // The opposite extreme to the long names: a single short record has to be enough to tell the
    // byte order.
    QTest::newRow("UTF-16LE, 一郎 alone, no BOM") << utf16(Ichiro, true, false) << u16 << false << false << ichiro << Lines{};
    QTest::newRow("UTF-16BE, 一郎 alone, no BOM") << utf16(Ichiro, false, false) << u16 << true << false << ichiro << Lines{};
    // EUC-JP read as Shift_JIS is half-width kana: 山田太郎 as ｻｳﾅﾄﾂﾀﾏｺ.
    if (eucJpAtHand())
    QTest::newRow("EUC-JP")                     << eucJp(two) << euc << false << false << names << Lines{};
    // uchardet tells EUC-JP from three names on.
    if (eucJpAtHand())
    QTest::newRow("EUC-JP, three names")        << eucJp(Yamada + Ichiro + QStringLiteral("\"佐藤花子\",3,\"1231\",13,0,1,1\r\n")) << euc << false << false
        << QStringList{QStringLiteral("山田太郎"), QStringLiteral("一郎"), QStringLiteral("佐藤花子")} << Lines{};
    // Half-width kana alone are valid EUC-JP too, and stay the program's own Shift_JIS.
    QTest::newRow("Shift_JIS half-width kana")  << sjis(QStringLiteral("\"ﾔﾏﾀﾞ ﾀﾛｳ\",3,\"1231\",13,0,1,1\r\n\"ｱｲｳｴｵ\",2,\"\",12,1,0,0\r\n")) << sj << false << false
        << QStringList{QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"), QStringLiteral("ｱｲｳｴｵ")} << Lines{};
    // The file stays Shift_JIS as a whole while its third line is decoded as UTF-8 and reported by
    // number.
    QTest::newRow("a UTF-8 line after Shift_JIS ones") << sjis(Yamada + Ito) + Ichiro.toUtf8() << sj << false << false
        << QStringList{QStringLiteral("山田太郎"), QStringLiteral("伊藤①子"), QStringLiteral("一郎")} << Lines{3};
    // The record after the UTF-8 line must be read as Shift_JIS again, so one odd line may not
    // switch the decoding of those that follow.
    QTest::newRow("a UTF-8 line amid Shift_JIS ones") << sjis(Yamada) + Ichiro.toUtf8() + sjis(Ito) << sj << false << false
        << QStringList{QStringLiteral("山田太郎"), QStringLiteral("一郎"), QStringLiteral("伊藤①子")} << Lines{2};
    // clang-format on
}

// Reads the row's bytes into a fresh table and checks the reported shape before the contents, so
// that a wrong guess of the encoding shows as such and not as a garbled name.
void EncodingTest::readsTheFileInItsOwnEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(bool, bigEndian);
    QFETCH(bool, byteOrderMark);
    QFETCH(QStringList, names);
    QFETCH(Lines, utf8Lines);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    QCOMPARE(int(read.shape.encoding), encoding);
    QCOMPARE(read.shape.bigEndian, bigEndian);
    QCOMPARE(read.shape.byteOrderMark, byteOrderMark);
    QCOMPARE(read.shape.linesOfOtherEncoding, utf8Lines);
    // The rows here have seven fields in every record, so a line reported for its field count
    // would mean that commas or quotes were lost in decoding.
    QCOMPARE(read.shape.linesOfOtherFieldCount, Lines{});
    // Must come before the loop: a failed comparison leaves the function, so names that do not
    // match the records in number are not compared one by one.
    QCOMPARE(read.recCount, names.size());
    // Records are numbered from 1, the list of names from 0.
    for (int rec = 1; rec <= names.size(); ++rec)
        QCOMPARE(table.field(rec, records::Name), names.at(rec - 1));
    QCOMPARE(table.field(1, records::Reki).size(), 1); // a number, read whole
}

// Covers what the read reports besides the encoding. In these rows asWritten is false exactly
// where there is a header row, a control character or a character that Shift_JIS cannot hold.
void EncodingTest::namesWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("headerRow");
    QTest::addColumn<Lines>("controls");
    QTest::addColumn<QStringList>("unsavable");
    QTest::addColumn<bool>("asWritten");
    const QByteArray line = sjis(Yamada);
    // clang-format off
    QTest::newRow("as written")                 << line + line << false << Lines{} << QStringList{} << true;
    QTest::newRow("a header row")               << sjis(QStringLiteral("氏名,元号,生年月日,都道府県,性別,パソコン,携帯\r\n")) + line << true << Lines{} << QStringList{} << false;
    QTest::newRow("a quoted header row")        << sjis(QStringLiteral("\"氏名\",\"元号\",\"誕生日\",\"県\",\"性別\",\"PC\",\"携帯\"\r\n")) + line << true << Lines{} << QStringList{} << false;
    // The fields 1,0,0 at the end are enough to make this first line a record, although its other
    // filled fields are words.
    QTest::newRow("words with a number: a record") << sjis(QStringLiteral("\"a\",昭和,\"\",東京,1,0,0\r\n")) << false << Lines{} << QStringList{} << true;
    QTest::newRow("words on line 2: a record")  << line + sjis(QStringLiteral("氏名,元号,生年月日,都道府県,性別,パソコン,携帯\r\n")) << false << Lines{} << QStringList{} << true;
    QTest::newRow("0x1A inside a name")         << QByteArray("\"\x8e\x52\x1A\x93\x63\",2,\"\",12,1,0,0\r\n") + line << false << Lines{1} << QStringList{} << false;
    QTest::newRow("0x1A between two copies")    << line + "\x1A" + line << false << Lines{2} << QStringList{} << false;
    QTest::newRow("0x1A at the end is no text") << line + "\x1A" << false << Lines{} << QStringList{} << true;
    // A control character counts in any field, not just in the name, and a tab is one of them.
    QTest::newRow("a tab inside a birth date")  << QByteArray("\"a\",2,\"04\t01\",12,1,0,0\r\n") << false << Lines{1} << QStringList{} << false;
    QTest::newRow("a line break inside quotes is no control") << QByteArray("\"a\r\nb\",2,\"\",12,1,0,0\r\n") << false << Lines{} << QStringList{} << true;
    QTest::newRow("UTF-8 holding what Shift_JIS lacks") << QStringLiteral("\"𠮷田\",2,\"\",12,1,0,0\r\n\"é\",2,\"\",12,1,0,0\r\n").toUtf8()
        << false << Lines{} << QStringList{QStringLiteral("𠮷"), QStringLiteral("é")} << false;
    // clang-format on
}

// Compares lists whole, so the order and the number of the reported lines and characters matter,
// not just their presence.
void EncodingTest::namesWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, headerRow);
    QFETCH(Lines, controls);
    QFETCH(QStringList, unsavable);
    QFETCH(bool, asWritten);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    QCOMPARE(read.shape.headerRow, headerRow);
    QCOMPARE(read.shape.linesWithControlCharacters, controls);
    // Only the typed text of each entry is collected, to be compared with the row's plain strings.
    QStringList found;
    for (const datafile::CharacterNotKept &character : read.shape.charactersNotKept)
        found << character.typed;
    QCOMPARE(found, unsavable);
    QCOMPARE(read.shape.isAsWritten(), asWritten);
}

// Files that must come back byte for byte when nothing was edited, whatever their encoding, mark
// or line ends.
void EncodingTest::untouchedGivesTheBytesBack_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString two = Yamada + Ichiro;
    // This row and the four below hold no record text, only line ends or nothing. The encoder has
    // no field to write for them and must still give back each CR and LF as it came.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a lone CR") << QByteArray("\r");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR LF CR") << QByteArray("\r\n\r");
    QTest::newRow("LF LF") << QByteArray("\n\n");
    QTest::newRow("UTF-8 with a BOM") << "\xEF\xBB\xBF" + two.toUtf8();
    QTest::newRow("UTF-16LE with a BOM") << utf16(two, true, true);
    QTest::newRow("UTF-16BE without a BOM") << utf16(two, false, false);
    // The last record stops after two fields and has no line end. Neither the lacking fields nor
    // the line end may be filled in.
    QTest::newRow("UTF-16 with a record cut short") << utf16(Yamada + QStringLiteral("\"x\",1"), true, true);
    QTest::newRow("a UTF-8 line in Shift_JIS") << sjis(Yamada) + Ichiro.toUtf8() + sjis(Ito);
    if (eucJpAtHand())
        QTest::newRow("EUC-JP") << eucJp(two);
    // There are 102 records, so the last two lie past the 100 that the table takes and must come
    // back through beyondTable.
    QByteArray many;
    for (int rec = 1; rec <= 102; ++rec)
        many += QStringLiteral("\"名%1\",2,\"\",12,1,0,0\r\n").arg(rec).toUtf8();
    QTest::newRow("UTF-8 beyond the table") << many;
}

// Encodes straight after reading, with no field set in between.
void EncodingTest::untouchedGivesTheBytesBack()
{
    QFETCH(QByteArray, file);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    QByteArray bytes;
    // The count, asRead and beyondTable belong to the read that filled this table. Taken from
    // another read they would not match its records.
    QVERIFY(datafile::encodeFile(table, read.recCount, read.asRead, read.beyondTable, bytes).ok);
    QCOMPARE(bytes, file);
}

// Pairs a file with the bytes expected after one sex field is set. The whole file must turn into
// Shift_JIS, also the records that nobody edited.
void EncodingTest::aRegistrationWritesTheWholeFileInShiftJis_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // with record 1's sex set to 1
    const QString two = Yamada + Ichiro;
    // Differs from the input in the fifth field of the first record alone, so any other change
    // made by the save shows up.
    const QString changed = QStringLiteral("\"山田太郎\",3,\"1231\",13,1,1,1\r\n") + Ichiro;
    QTest::newRow("UTF-8") << two.toUtf8() << sjis(changed);
    QTest::newRow("UTF-16LE with a BOM") << utf16(two, true, true) << sjis(changed);
    QTest::newRow("UTF-16BE without a BOM") << utf16(two, false, false) << sjis(changed);
    QTest::newRow("a UTF-8 line in Shift_JIS") << sjis(Yamada) + Ichiro.toUtf8() << sjis(changed);
    // Record 2 is left alone: its hand-made sex keeps its text, re-encoded, and is never written as 1.
    const QString handMade = QStringLiteral("\"一郎\",2,\"0401\",12,%1,0,0\r\n");
    const QString changedFirst = QStringLiteral("\"山田太郎\",3,\"1231\",13,1,1,1\r\n");
    // All three read as the number one, which is why a save that went through numbers would
    // flatten them to 1. The expected bytes keep the text as typed.
    for (const char *sex : {"01", " 1", "1.0"}) {
        QTest::addRow("UTF-8, another record's sex \"%s\" is kept", sex)
            << (Yamada + handMade.arg(QLatin1String(sex))).toUtf8() << sjis(changedFirst + handMade.arg(QLatin1String(sex)));
    }
    if (eucJpAtHand())
        QTest::newRow("EUC-JP") << eucJp(two) << sjis(changed);
    // Record 3 is the edited one here. The first line holds 01 in its fourth field and must keep
    // the leading zero, the second turns from UTF-8 into Shift_JIS, and in the third the sex goes
    // from 0 to 1.
    QTest::newRow("a UTF-8 line, the Shift_JIS one kept as read")
        << QByteArray("\"\x8e\x52\",2,\"\",01,1,0,0\r\n") + Ichiro.toUtf8() + QStringLiteral("\"x\",2,\"\",12,0,0,0\r\n").toUtf8()
        << QByteArray("\"\x8e\x52\",2,\"\",01,1,0,0\r\n") + sjis(Ichiro) + "\"x\",2,\"\",12,1,0,0\r\n";
    // Records 101 and 102 lie beyond the table, yet they too must be turned from UTF-16 into
    // Shift_JIS, or the saved file would mix the two.
    QByteArray many, manySaved;
    for (int rec = 1; rec <= 102; ++rec) {
        // arg() fills the lowest-numbered marker left, so this puts the record number into %1 and
        // leaves %2 for the sex, which the input and the expected output fill differently.
        const QString line = QStringLiteral("\"名%1\",2,\"\",12,%2,0,0\r\n").arg(rec);
        // Encoding line by line works because no byte order mark is asked for; with one, each line
        // would bring its own.
        many += utf16(line.arg(0), true, false);
        manySaved += sjis(line.arg(rec == 1 ? 1 : 0));
    }
    QTest::newRow("UTF-16 beyond the table") << many << manySaved;
}

// Reads the file, sets one field the way a registration does and compares the complete output, not
// just the edited record.
void EncodingTest::aRegistrationWritesTheWholeFileInShiftJis()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    RecordTable table;
    const auto read = readBytes(file, table);
    QVERIFY(read.ok);
    // Picks the edited record by the row's name, so renaming that row means changing this text
    // too. Comparing with a QByteArray compares the characters, not the pointers.
    const int rec = QTest::currentDataTag() == QByteArray("a UTF-8 line, the Shift_JIS one kept as read") ? 3 : 1;
    table.setField(rec, records::Sex, QStringLiteral("1"));
    QByteArray bytes;
    QVERIFY(datafile::encodeFile(table, read.recCount, read.asRead, read.beyondTable, bytes).ok);
    QCOMPARE(bytes, saved);
}

// Records beyond the table are not looked at byte by byte once the file cannot be UTF-8, yet
// they still decide whether it is; kept in the program's encoding, they are saved as read.
void EncodingTest::recordsBeyondTheTableStillDecide_data()
{
    QTest::addColumn<QByteArray>("table");  // records 1..100
    QTest::addColumn<QByteArray>("beyond"); // what follows them
    QTest::addColumn<int>("encoding");
    QTest::addColumn<Lines>("utf8Lines");
    const int sj = int(Encoding::ShiftJis), u8 = int(Encoding::Utf8);
    // Three ways to fill the table's 100 records: ASCII that leaves the encoding open, Shift_JIS
    // that settles it, and UTF-8 that later bytes can still overturn.
    QByteArray ascii, japanese, utf8;
    for (int rec = 1; rec <= 100; ++rec) {
        ascii += QStringLiteral("\"No.%1\",2,\"\",12,1,0,0\r\n").arg(rec).toLatin1();
        japanese += sjis(QStringLiteral("\"山田%1\",2,\"40年\",12,1,0,0\r\n").arg(rec));
        utf8 += QStringLiteral("\"名%1\",2,\"\",12,1,0,0\r\n").arg(rec).toUtf8();
    }
    // Past several of the reader's 64 KiB pieces, so that the bytes come after the table is passed.
    const QByteArray farOn = QByteArray("\"x\",2,\"\",12,1,0,0\r\n").repeated(10000);
    // Once a byte far on rules out UTF-8 for the file as a whole, the 100 lines in the table
    // become UTF-8 lines in a Shift_JIS file, and each is reported.
    Lines allOfThem;
    for (int line = 1; line <= 100; ++line)
        allOfThem << line;
    // clang-format off
    QTest::newRow("Shift_JIS beyond Shift_JIS") << japanese << farOn + sjis(Yamada + Ito) << sj << Lines{};
    // The table gives no hint, so the encoding comes entirely from the two records at the far end.
    QTest::newRow("Shift_JIS beyond ASCII") << ascii << farOn + sjis(Yamada + Ito) << sj << Lines{};
    QTest::newRow("UTF-8 beyond ASCII") << ascii << farOn + Ichiro.toUtf8() << u8 << Lines{};
    // The UTF-8 record out there is not reported: the list of lines covers the table alone.
    QTest::newRow("UTF-8 beyond Shift_JIS") << japanese << farOn + Ichiro.toUtf8() << sj << Lines{};
    QTest::newRow("a byte of no UTF-8 beyond UTF-8") << utf8 << farOn + Ichiro.toUtf8() + sjis(Yamada) << sj << allOfThem;
    // E4 B8 begins a three-byte character, and the closing quote comes where its third byte should
    // be.
    QTest::newRow("a character cut beyond UTF-8") << utf8 << farOn + "\"\xE4\xB8\",2,\"\",12,1,0,0\r\n" << sj << allOfThem;
    // clang-format on
}

// Checks the decision on the encoding first, then, for files kept in Shift_JIS, that a save leaves
// the bytes beyond the table alone.
void EncodingTest::recordsBeyondTheTableStillDecide()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, beyond);
    QFETCH(int, encoding);
    QFETCH(Lines, utf8Lines);
    RecordTable read;
    const auto result = readBytes(table + beyond, read);
    QVERIFY(result.ok);
    QCOMPARE(int(result.shape.encoding), encoding);
    QCOMPARE(result.shape.linesOfOtherEncoding, utf8Lines);
    // Counting the records in the second part by itself gives the right number because the first
    // part is exactly 100 complete records.
    QCOMPARE(result.beyondTable.count(), datafile::FieldScanner::countRecords(beyond, records::FieldCount));
    if (encoding != int(Encoding::ShiftJis))
        return; // written anew in Shift_JIS at a registration
    // The sex is 1 in every row's first record, so this is a real edit and the save cannot simply
    // return the file as read.
    read.setField(1, records::Sex, QStringLiteral("0"));
    QByteArray bytes;
    QVERIFY(datafile::encodeFile(read, result.recCount, result.asRead, result.beyondTable, bytes).ok);
    // Only the end is compared, as the table's own records may be rewritten. This holds for the
    // stray UTF-8 line and the cut character too: they are passed on without being re-encoded.
    QVERIFY(bytes.endsWith(beyond));
}

// The lines of UTF-8 found in a large file, which the reader feeds in chunks, many of them
// ASCII alone: the same lines however the bytes are cut, with every kind of line end.
void EncodingTest::utf8LinesIgnoreHowBytesCame_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<qsizetype>("chunk");
    for (const char *end : {"\r\n", "\r", "\n"}) {
        // A chunk of 1 parts CR from LF and cuts every kanji, 7 moves the cuts along the lines,
        // and 1 << 30 is more than the whole input, so it comes in one piece. The line end is
        // percent-encoded for the row's name, where a bare CR or LF would not be readable.
        for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(64 * 1024), qsizetype(1) << 30})
            QTest::addRow("%s, chunks of %lld", QByteArray(end).toPercentEncoding().constData(), qlonglong(chunk))
                << QByteArray(end) << chunk;
    }
}

// Builds 20000 lines with three of them in UTF-8 and feeds them in pieces of the row's size; the
// result may not depend on that size.
void EncodingTest::utf8LinesIgnoreHowBytesCame()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(qsizetype, chunk);
    const QByteArray ascii = "\"more\",2,\"\",12,1,0,0" + lineEnd;
    const QByteArray utf8 = QStringLiteral("\"一郎\",2,\"\",12,1,0,0").toUtf8() + lineEnd;
    QByteArray bytes;
    QList<qint64> expected;
    for (qint64 line = 1; line <= 20000; ++line) {
        // One line near the start, one amid thousands of ASCII lines and the last but one, so a
        // count of lines that drifts anywhere in between gives wrong numbers.
        const bool isUtf8 = line == 3 || line == 9000 || line == 19999;
        bytes += isUtf8 ? utf8 : ascii;
        if (isUtf8)
            expected << line;
    }
    datafile::Utf8Lines lines;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        lines.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    // Called after the last piece and before any result is asked for, since the finder cannot know
    // by itself that no more bytes follow.
    lines.finish();
    QCOMPARE(lines.linesOfUtf8(), expected);
    QVERIFY(lines.allValid());
    // True because of the kanji, which take three bytes each in UTF-8.
    QVERIFY(lines.anyOfThreeBytesOrMore());
}

// The counts eight bytes at a time against one byte at a time, on every string of CR, LF,
// comma and x up to 11 bytes: line ends and pairs across the words' edges included.
void EncodingTest::quickCountsAgreeWithOneByOne()
{
    const char alphabet[] = {'\r', '\n', ',', 'x'};
    // Lengths 0 to 11 make 5592405 strings in all. The longest is one word of eight bytes and
    // three bytes more, so both the word loop and the rest are covered.
    for (int length = 0; length <= 11; ++length) {
        int strings = 1;
        for (int i = 0; i < length; ++i)
            strings *= 4;
        for (int n = 0; n < strings; ++n) {
            QByteArray bytes;
            // The digits of n in base 4 choose the characters, lowest digit first. With length 2,
            // n = 6 gives the digits 2 and 1, which is a comma and then LF.
            for (int i = 0, rest = n; i < length; ++i, rest /= 4)
                bytes += alphabet[rest % 4];
            qint64 ends = 0, separators = 0;
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                // An LF right after a CR belongs to the line end already counted: CR LF gives 1,
                // LF CR gives 2.
                ends += bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ? 1 : 0;
                separators += bytes[i] != 'x' ? 1 : 0;
            }
            QCOMPARE(datafile::countLineEnds(bytes), ends);
            // The last argument is how many bytes of the set to look for. All of the alphabet but
            // x is in it, which is what the slow count adds up.
            QCOMPARE(datafile::countBytes(bytes, "\r\n,", 3), separators);
        }
    }
    // Long enough for the counts' lanes to fill up many times over.
    QByteArray many;
    // The i / 3 keeps shifting the pattern, so the four characters do not just repeat in a fixed
    // order of four.
    for (int i = 0; i < 100000; ++i)
        many += alphabet[(i * 7 + i / 3) % 4];
    // CR LF is counted once under CR and once under LF, so the pairs are taken off again.
    QCOMPARE(datafile::countLineEnds(many), qint64(many.count('\r') + many.count('\n') - many.count("\r\n")));
    QCOMPARE(datafile::countBytes(many, ",", 1), qint64(many.count(',')));
    // One byte all through: every lane counts at every word.
    QCOMPARE(datafile::countBytes(QByteArray(5000, ','), ",", 1), qint64(5000));
    // No LF here follows a CR, so each of the 5000 ends a line.
    QCOMPARE(datafile::countLineEnds(QByteArray(5000, '\n')), qint64(5000));
}

QTEST_APPLESS_MAIN(EncodingTest)
#include "tst_encoding.moc"
