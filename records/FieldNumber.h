#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace records {

// The text of an integer as records hold it: "2", "-1", "12"; no spaces or leading zeros.
QString trimmedDecimal(qint64 value);

// The integer a field text stands for: the number it starts with (after blanks), with an
// optional sign, fraction and exponent, rounded half to even on its decimal digits, exactly
// however many there are. Texts that start with no number give 0; values beyond the
// 64-bit range saturate. Defined for every text.
qint64 integerValue(QStringView text);

// True when value fits a 16-bit signed integer, the width of indices and check states.
constexpr bool fitsInt16(qint64 value)
{
    return value >= -32768 && value <= 32767;
}

} // namespace records
