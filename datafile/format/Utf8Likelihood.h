#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace datafile {

// Whether bytes that read as UTF-8 and as Shift_JIS alike were meant as UTF-8, judged by how
// rare what each reading gives is in a Japanese text. Shift_JIS makes valid UTF-8 only by
// chance, and what that chance gives is rare or impossible: a user-defined code and kana as a
// character beyond the basic plane (U+E05E ｱｲ, F0 9F B1 B2, as the unassigned U+1FC72).
// UTF-8 of kana and kanji read as Shift_JIS gives level-2 kanji (E0-EA lead bytes) amid
// half-width kana (東京都 as 忝ｱ蛹ｬ鬩ｽ).
struct Utf8Odds {
    bool utf8Valid = true;        // valid UTF-8, with no character that no text holds
    bool threeBytes = false;      // a character of three bytes: two-byte ones alone could be half-width kana (ﾊｲ, CA B2)
    bool shiftJisPossible = true; // valid Shift_JIS
    qint64 rareInUtf8 = 0;        // characters beyond the blocks of Japanese texts (𠮷, emoji)
    qint64 rareInShiftJis = 0;    // level-2 kanji of lead bytes E0-EF, user-defined codes

    void add(const Utf8Odds &more);
    // UTF-8 is the likelier reading: possible, and rarer things in the Shift_JIS one. Even
    // odds stay with Shift_JIS, the program's own.
    bool likelierUtf8() const;
};

// The odds of bytes of one record or line; nothing beyond ASCII makes UTF-8 no likelier.
Utf8Odds utf8Odds(QByteArrayView bytes);

inline bool likelierUtf8ThanShiftJis(QByteArrayView bytes)
{
    return utf8Odds(bytes).likelierUtf8();
}

// EUC-JP, which uchardet names, and which a file of half-width kana in Shift_JIS resembles
// byte for byte (ﾅﾅ, C5 C5, is the kanji 杏 in EUC-JP). True when bytes are valid EUC-JP and
// no valid Shift_JIS: no odds can tell the rest apart surely, and every file the program writes
// is valid Shift_JIS. EUC-JP of a few names is often valid Shift_JIS too (山田太郎 as
// ｻｳﾅﾄﾂﾀﾏｺ); a kanji whose second byte is E0 or more before a quote or a comma is not.
bool eucJpAndNoShiftJis(QByteArrayView bytes);

// True when bytes are valid EUC-JP.
bool isEucJp(QByteArrayView bytes);

} // namespace datafile
