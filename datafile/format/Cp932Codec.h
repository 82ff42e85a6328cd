#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace datafile {

// Shift_JIS as Windows writes it (code page 932), through the C library's iconv, or on
// Windows through the system's code page 932, made to give the same results.
//
// Decoding never fails: a byte that is not valid CP932 becomes the code point
// U+DC00 + byte (a lone low surrogate, which no valid text holds), and encoding turns
// that code point back into the same byte, so an unchanged text is written back as read
// (unless a changed neighbour would make the byte part of a character: then it is '?').
// Encoding never fails either: a character that CP932 cannot hold is written as '?'.
class Cp932Codec {
public:
    Cp932Codec();
    ~Cp932Codec();
    Cp932Codec(const Cp932Codec &) = delete;
    Cp932Codec &operator=(const Cp932Codec &) = delete;

    // False when the system has no CP932 converter; nothing else works then.
    bool isValid() const;
    // What to tell the user when isValid() is false.
    static QString unavailableReason();

    QString decode(QByteArrayView bytes) const;
    QByteArray encode(QStringView text) const;

    static constexpr char16_t EscapeBase = 0xDC00;
    // A unit that stands for a byte kept from the file, never a character.
    static constexpr bool isEscape(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

private:
    // The system's own conversion: iconv in Cp932Codec_unix.cpp, code page 932 in
    // Cp932Codec_win.cpp. Cp932Codec.cpp holds what both share.
    struct Converter;
    std::unique_ptr<Converter> m_converter;

    QString decodeNonAscii(QByteArrayView bytes) const;
    // Appends a run of text that holds no escape.
    void encodeRun(QStringView run, QByteArray &bytes) const;
    bool isCharacter(char first, char second) const; // the two bytes read as one character
};

} // namespace datafile
