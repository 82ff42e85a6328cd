/*
 * Holds the fixed texts that stored era and prefecture indices stand for. Each list is built once,
 * on first use, and handed out by reference.
 */
#include "records/ChoiceLists.h"

namespace records {

const QStringList &eraList()
{
    // Indices run from 0, so 昭和 is 2, which DefaultEra relies on. A new era may only go at the
    // end.
    static const QStringList eras = {
        QStringLiteral("明治"),
        QStringLiteral("大正"),
        QStringLiteral("昭和"),
        QStringLiteral("平成"),
    };
    return eras;
}

// Not the JIS X 0401 order: 山梨県 and 長野県 come before 新潟県.
const QStringList &prefectureList()
{
    // Four to a row, so the fourth row starts at 12, 東京都, as DefaultPrefecture expects. An index
    // is not always the JIS code less one: 新潟県 has code 15 but index 16, and only from 岐阜県 (code
    // 21, index 20) do the two agree again.
    static const QStringList prefectures = {
        QStringLiteral("北海道"), QStringLiteral("青森県"),   QStringLiteral("岩手県"), QStringLiteral("宮城県"),
        QStringLiteral("秋田県"), QStringLiteral("山形県"),   QStringLiteral("福島県"), QStringLiteral("茨城県"),
        QStringLiteral("栃木県"), QStringLiteral("群馬県"),   QStringLiteral("埼玉県"), QStringLiteral("千葉県"),
        QStringLiteral("東京都"), QStringLiteral("神奈川県"), QStringLiteral("山梨県"), QStringLiteral("長野県"),
        QStringLiteral("新潟県"), QStringLiteral("富山県"),   QStringLiteral("石川県"), QStringLiteral("福井県"),
        QStringLiteral("岐阜県"), QStringLiteral("静岡県"),   QStringLiteral("愛知県"), QStringLiteral("三重県"),
        QStringLiteral("滋賀県"), QStringLiteral("京都府"),   QStringLiteral("大阪府"), QStringLiteral("兵庫県"),
        QStringLiteral("奈良県"), QStringLiteral("和歌山県"), QStringLiteral("鳥取県"), QStringLiteral("島根県"),
        QStringLiteral("岡山県"), QStringLiteral("広島県"),   QStringLiteral("山口県"), QStringLiteral("徳島県"),
        QStringLiteral("香川県"), QStringLiteral("愛媛県"),   QStringLiteral("高知県"), QStringLiteral("福岡県"),
        QStringLiteral("佐賀県"), QStringLiteral("長崎県"),   QStringLiteral("熊本県"), QStringLiteral("大分県"),
        QStringLiteral("宮崎県"), QStringLiteral("鹿児島県"), QStringLiteral("沖縄県"),
    };
    return prefectures;
}

} // namespace records
