#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace records {

// The card file holds at most this many people; record numbers run 1..MaxRecords.
constexpr qint16 MaxRecords = 100;

// Field numbers of a record, in the order they are stored and written.
enum Field : int {
    Name = 1,
    Reki = 2, // era index, trimmed decimal
    Birthday = 3,
    Ken = 4, // prefecture index, trimmed decimal
    Sex = 5, // "1" male, "0" female
    PC = 6,  // check state 0 clear, 1 checked, 2 grayed
    Phone = 7,
};
constexpr int FieldCount = 7;

// The longest text a field holds, in UTF-16 units: the text boxes take no more, and the data
// file's reader reads no file with a longer one. A text box lays out its whole text at every
// repaint: 1.4 ms at 1,000 kanji, 20 ms at 10,000 (docs/saving.md).
constexpr int MaxFieldLength = 10000;

// A fixed table of MaxRecords records of FieldCount texts, all empty at first.
// Records are only ever overwritten, never removed or moved.
class RecordTable {
public:
    // rec is 1..MaxRecords, field 1..FieldCount; anything else is a programming error.
    const QString &field(int rec, int field) const;
    void setField(int rec, int field, const QString &text);

    bool operator==(const RecordTable &other) const { return m_texts == other.m_texts; }
    bool operator!=(const RecordTable &other) const { return !(*this == other); }

private:
    static std::size_t slot(int rec, int field);

    std::array<QString, std::size_t(MaxRecords) * FieldCount> m_texts;
};

} // namespace records
