#include "records/FieldNumber.h"

#include <algorithm>
#include <limits>
#include <string>

namespace records {

QString trimmedDecimal(qint64 value)
{
    return QString::number(value);
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Exponents are clamped here: far beyond any digit count a field text can have.
constexpr long long ExponentLimit = 1000000000;
// 10^19 is above every 64-bit magnitude, and 19 digits still fit an unsigned 64-bit value.
constexpr long long MaxIntegerDigits = 19;

// A decimal number as its significant digits (no leading zeros) times 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// Parses the number a text starts with; false when it starts with none.
bool parseDecimal(QStringView text, Decimal &number)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    const auto takeDigit = [&](QChar c) {
        anyDigit = true;
        if (!number.digits.empty() || c != u'0')
            number.digits += char(c.unicode());
    };
    for (; i < n && isAsciiDigit(text[i]); ++i)
        takeDigit(text[i]);
    if (i < n && text[i] == u'.') {
        for (++i; i < n && isAsciiDigit(text[i]); ++i) {
            // A zero right of the point before any other digit only moves the point.
            if (number.digits.empty() && text[i] == u'0')
                anyDigit = true;
            else
                takeDigit(text[i]);
            --number.exponent;
        }
    }
    if (!anyDigit)
        return false;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == u'-' || text[j] == u'+')) {
            negative = text[j] == u'-';
            ++j;
        }
        long long exponent = 0;
        for (; j < n && isAsciiDigit(text[j]); ++j)
            exponent = std::min<long long>(exponent * 10 + (text[j].unicode() - u'0'), ExponentLimit);
        number.exponent += negative ? -exponent : exponent;
    }
    return true;
}

// Rounds half to even on the digits themselves; saturates beyond the 64-bit range.
qint64 roundToInteger(const Decimal &number)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    if (number.digits.empty())
        return 0;
    const long long length = static_cast<long long>(number.digits.size());
    const long long integerDigits = length + number.exponent;
    if (integerDigits > MaxIntegerDigits)
        return number.negative ? min : max;

    quint64 magnitude = 0;
    for (long long k = 0; k < integerDigits; ++k)
        magnitude = magnitude * 10 + (k < length ? quint64(number.digits[size_t(k)] - '0') : 0);

    // The first dropped digit decides, unless it is a 5 with nothing after it: then even wins.
    bool up = false;
    if (integerDigits >= 0 && integerDigits < length) {
        const char first = number.digits[size_t(integerDigits)];
        const bool restNonZero = number.digits.find_first_not_of('0', size_t(integerDigits + 1)) != std::string::npos;
        up = first > '5' || (first == '5' && (restNonZero || (magnitude & 1)));
    }
    if (up)
        ++magnitude;

    if (number.negative)
        return magnitude > quint64(max) + 1 ? min : qint64(0 - magnitude);
    return magnitude > quint64(max) ? max : qint64(magnitude);
}

} // namespace

qint64 integerValue(QStringView text)
{
    Decimal number;
    if (!parseDecimal(text, number))
        return 0;
    return roundToInteger(number);
}

} // namespace records
