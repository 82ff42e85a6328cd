#pragma once

#include "datafile/format/Utf8Lines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>

namespace datafile {

// Finds the encoding of a data file from its bytes, fed in the chunks they are read in, so
// that nothing of the file is held or copied for it.
//
// A byte-order mark decides. Without one, UTF-16 is told by the data file's own separators
// (comma, quote, CR, LF) standing as whole 16-bit units across the file: one character
// whose code holds a 00 byte (一 is 4E 00) cannot tip that count. Otherwise uchardet's
// verdict is taken for UTF-8 when the file holds a character of three bytes or more (as
// kana and kanji are), and for EUC-JP; anything else is Shift_JIS, the program's own; lines of
// valid UTF-8 inside such a file are named.
class EncodingSniffer {
public:
    EncodingSniffer();
    ~EncodingSniffer();
    EncodingSniffer(const EncodingSniffer &) = delete;
    EncodingSniffer &operator=(const EncodingSniffer &) = delete;

    void feed(QByteArrayView chunk);
    // The table's last record was read: no line after it is read as a record again, so only
    // whether the bytes stay valid UTF-8 still counts; once one is not, they are not looked at.
    void passTable();

    enum class Encoding { ShiftJis, Utf8, Utf16LittleEndian, Utf16BigEndian, EucJp };
    struct Verdict {
        Encoding encoding = Encoding::ShiftJis;
        bool byteOrderMark = false;
        qsizetype byteOrderMarkSize = 0;
        QList<qint64> utf8Lines; // for Shift_JIS: lines (from 1) of valid UTF-8 beyond ASCII
    };
    // Once every byte was fed.
    Verdict finish();

private:
    void countUtf16Separators(QByteArrayView chunk);

    QByteArray m_head;                   // the first bytes, for a byte-order mark
    qint64 m_detected = 0;               // bytes given to uchardet
    int m_pendingByte = -1;              // the first byte of a 16-bit unit that the last chunk cut
    qint64 m_separatorUnits[2] = {0, 0}; // little-endian, big-endian
    qint64 m_mixedUnits = 0;             // a separator byte beside a byte that is not 0
    bool m_pastTable = false;
    Utf8Lines m_utf8Lines;
    struct Detector;
    std::unique_ptr<Detector> m_detector;
};

} // namespace datafile
