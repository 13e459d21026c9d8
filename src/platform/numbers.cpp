#include "platform/numbers.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace vemora {

namespace {

// From 2^52 on every double is already whole.
constexpr double kAllWhole = 4503599627370496.0;

// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half its last step
// (2^103). The tie itself goes up, because FLT_MAX has an odd mantissa.
constexpr double kSingleOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

[[noreturn]] void fail(const char* what, FailureReason reason) {
    throw Failure(QString::fromLatin1(what), reason);
}

// The general number form with `digits` significant digits. std::to_chars does the rounding
// because it works on the exact binary value and ignores the C library's locale, which the
// application object sets from the environment.
template <typename Real>
QString formatGeneral(Real value, int digits) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (value == 0) return QStringLiteral("0");  // also -0, which shows without a sign

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, digits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    // "d.ddddde+XX": the digits of the rounded value, then its decimal exponent.
    const std::size_t ePos = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, ePos))
        if (c != '.') mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string_view exponentText = text.substr(ePos + 1);
    const bool negativeExponent = exponentText.front() == '-';
    if (exponentText.front() == '+' || exponentText.front() == '-') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    const QString separator = QLocale().decimalPoint();
    QString out;
    if (value < 0) out += QLatin1Char('-');

    if (exponent >= -4 && exponent < digits) {
        if (exponent < 0) {
            out += QLatin1Char('0') + separator + QString(-exponent - 1, QLatin1Char('0')) +
                   QString::fromLatin1(mantissa.data(), static_cast<qsizetype>(mantissa.size()));
        } else {
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (mantissa.size() <= whole) {
                out +=
                    QString::fromLatin1(mantissa.data(), static_cast<qsizetype>(mantissa.size())) +
                    QString(static_cast<qsizetype>(whole - mantissa.size()), QLatin1Char('0'));
            } else {
                out += QString::fromLatin1(mantissa.data(), static_cast<qsizetype>(whole)) +
                       separator +
                       QString::fromLatin1(mantissa.data() + whole,
                                           static_cast<qsizetype>(mantissa.size() - whole));
            }
        }
        return out;
    }

    out += QLatin1Char(mantissa[0]);
    if (mantissa.size() > 1)
        out += separator + QString::fromLatin1(mantissa.data() + 1,
                                               static_cast<qsizetype>(mantissa.size() - 1));
    out += QLatin1Char('E');
    out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

double roundHalfEven(double value) {
    // Worked out by hand rather than with nearbyint so the result does not depend on the
    // floating-point rounding mode. Below 2^52 the fraction value - floor(value) is exact.
    if (!(std::fabs(value) < kAllWhole)) return value;  // whole already, or NaN/inf
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::int16_t toInt16(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        fail("value out of the 16-bit integer range", FailureReason::OutOfRange);
    return static_cast<std::int16_t>(rounded);
}

std::int32_t toInt32(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        fail("value out of the 32-bit integer range", FailureReason::OutOfRange);
    return static_cast<std::int32_t>(rounded);
}

float toSingle(double value) {
    // Checked before the cast: converting a double beyond the float range is undefined.
    if (!(std::fabs(value) < kSingleOverflow))
        fail("value out of the 32-bit real range", FailureReason::OutOfRange);
    return static_cast<float>(value);
}

double checkedDiv(double numerator, double denominator) {
    if (denominator == 0.0) fail("division by zero", FailureReason::BadParameters);
    const double result = numerator / denominator;
    if (!std::isfinite(result)) fail("division overflow", FailureReason::OutOfRange);
    return result;
}

double parseReal(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) fail("empty number", FailureReason::BadParameters);
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    // QLocale also reads "inf" and "nan"; neither is a number a text box may hold.
    if (!ok || !std::isfinite(value)) fail("not a number", FailureReason::BadParameters);
    return value;
}

float parseSingle(const QString& text) {
    return toSingle(parseReal(text));
}

std::int16_t parseInt16(const QString& text) {
    return toInt16(parseReal(text));
}

std::int32_t parseInt32(const QString& text) {
    return toInt32(parseReal(text));
}

QString formatSingle(float value) {
    return formatGeneral(value, 7);
}

QString formatDouble(double value) {
    return formatGeneral(value, 15);
}

QString formatInt(long long value) {
    return QString::number(value);
}

}  // namespace vemora
