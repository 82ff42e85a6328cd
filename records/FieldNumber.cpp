#include "records/FieldNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace records {

QString trimmedDecimal(qint64 value)
{
    return QString::number(value);
}

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Exponents are clamped here: anything this large already over- or underflows a double.
constexpr long long ExponentLimit = 1000000000;

qint64 saturatingRound(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // default rounding: half to even
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (rounded >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (rounded < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

} // namespace

qint64 integerValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    // Collect the number as plain ASCII so the parse cannot depend on the locale.
    std::string number;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    // Decimal places of the first non-zero digit: positive left of the point, so that the
    // sign of (magnitude + exponent) tells overflow from underflow.
    long long magnitude = 0;
    bool anyDigit = false;
    bool nonZeroSeen = false;
    for (; i < n && isAsciiDigit(text[i]); ++i) {
        number += char(text[i].unicode());
        anyDigit = true;
        nonZeroSeen = nonZeroSeen || text[i] != u'0';
        if (nonZeroSeen && magnitude < ExponentLimit)
            ++magnitude;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; i < n && isAsciiDigit(text[i]); ++i) {
            number += char(text[i].unicode());
            anyDigit = true;
            if (!nonZeroSeen && text[i] == u'0' && magnitude > -ExponentLimit)
                --magnitude;
            nonZeroSeen = nonZeroSeen || text[i] != u'0';
        }
    }
    if (!anyDigit)
        return 0;
    long long exponent = 0;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == u'-' || text[j] == u'+')) {
            negative = text[j] == u'-';
            ++j;
        }
        if (j < n && isAsciiDigit(text[j])) {
            for (; j < n && isAsciiDigit(text[j]); ++j)
                exponent = std::min<long long>(exponent * 10 + (text[j].unicode() - u'0'), ExponentLimit);
            if (negative)
                exponent = -exponent;
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0.0;
    const char *first = number.data();
    const char *last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves value alone on overflow and underflow; tell them apart by magnitude.
        if (magnitude + exponent <= 0)
            return 0;
        return number.front() == '-' ? std::numeric_limits<qint64>::min()
                                     : std::numeric_limits<qint64>::max();
    }
    return saturatingRound(value);
}

} // namespace records
