#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/failure.h"

namespace vemora {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RoundHalfEven, Table) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {2.5, 2.0},
        {3.5, 4.0},
        {-2.5, -2.0},
        {-3.5, -4.0},
        {0.5, 0.0},
        {1.5, 2.0},
        {-0.5, 0.0},
        {2.4, 2.0},
        {2.6, 3.0},
        {-2.6, -3.0},
        // The largest double below 0.5: adding 0.5 and flooring would give 1.
        {0.49999999999999994, 0.0},
        // Neighbours of 2.5 one step away are not ties.
        {2.4999999999999996, 2.0},
        {2.5000000000000004, 3.0},
        // 2^52 - 0.5 is a tie between 2^52 - 1 (odd) and 2^52 (even).
        {4503599627370495.5, 4503599627370496.0},
        // From 2^52 on everything is whole and must come back unchanged.
        {4503599627370497.0, 4503599627370497.0},
        {9007199254740993.0, 9007199254740993.0},
        {1e300, 1e300},
        {-1e300, -1e300},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
    EXPECT_TRUE(std::isnan(roundHalfEven(kNaN)));
    EXPECT_EQ(roundHalfEven(kInf), kInf);
}

TEST(CheckedConversions, Int16) {
    struct Case {
        double value;
        int expected;
    };
    const Case ok[] = {
        {0.0, 0},         {50.5, 50},         {51.5, 52},         {-1.5, -2}, {32767.4, 32767},
        {32766.5, 32766}, {-32768.0, -32768}, {-32768.5, -32768},  // the tie goes to the even
                                                                   // -32768, which fits
    };
    for (const Case& c : ok) EXPECT_EQ(toInt16(c.value), c.expected) << c.value;

    // 32767.5 rounds to 32768 and -32769.5 to -32770.
    const double bad[] = {32767.5, 32768.0, -32768.6, -32769.5, 1e10, kNaN, kInf, -kInf};
    for (double value : bad) EXPECT_THROW(toInt16(value), Failure) << value;
}

TEST(CheckedConversions, Int32) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    const Case ok[] = {
        {2147483647.4, 2147483647},
        {2147483646.5, 2147483646},
        {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
        {-0.5, 0},
    };
    for (const Case& c : ok) EXPECT_EQ(toInt32(c.value), c.expected) << c.value;

    const double bad[] = {2147483647.5, 2147483648.0, -2147483649.5, 1e19, kNaN, kInf};
    for (double value : bad) EXPECT_THROW(toInt32(value), Failure) << value;
}

TEST(CheckedConversions, Single) {
    const double floatMax = std::numeric_limits<float>::max();
    // FLT_MAX + 2^103 is halfway to the next power of two, a tie that rounds to infinity;
    // anything below it still rounds to FLT_MAX.
    const double overflow = floatMax + 0x1p103;
    EXPECT_EQ(toSingle(floatMax), std::numeric_limits<float>::max());
    EXPECT_EQ(toSingle(std::nextafter(overflow, 0.0)), std::numeric_limits<float>::max());
    EXPECT_EQ(toSingle(-floatMax), -std::numeric_limits<float>::max());
    EXPECT_EQ(toSingle(0.1), 0.1f);

    const double bad[] = {overflow, -overflow, 1e39, kNaN, kInf, -kInf};
    for (double value : bad) EXPECT_THROW(toSingle(value), Failure) << value;
}

TEST(CheckedConversions, Division) {
    EXPECT_EQ(checkedDiv(1.0, 4.0), 0.25);
    EXPECT_EQ(checkedDiv(-3.0, 2.0), -1.5);
    EXPECT_EQ(checkedDiv(0.0, 5.0), 0.0);

    struct Case {
        double numerator;
        double denominator;
    };
    const Case bad[] = {
        {1.0, 0.0},      {1.0, -0.0}, {0.0, 0.0},  // zero denominators
        {1e308, 1e-308},                           // overflows to infinity
        {kNaN, 1.0},
    };
    for (const Case& c : bad)
        EXPECT_THROW(checkedDiv(c.numerator, c.denominator), Failure)
            << c.numerator << " / " << c.denominator;
}

// Runs a test under a chosen default locale and puts the previous one back afterwards, so no
// other test sees the switch.
class NumbersInLocale : public ::testing::Test {
protected:
    void SetUp() override { previous_ = QLocale(); }
    void TearDown() override { QLocale::setDefault(previous_); }
    static void useC() { QLocale::setDefault(QLocale::c()); }
    static void useRussian() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

private:
    QLocale previous_;
};

struct ParseCase {
    const char* text;
    double expected;
};

TEST_F(NumbersInLocale, ParseRealC) {
    useC();
    const ParseCase ok[] = {
        {"2.5", 2.5},
        {"  2.5\t", 2.5},
        {"-0.5", -0.5},
        {"+3", 3.0},
        {"123456E-22", 123456E-22},
        {"1.5E+3", 1500.0},
        {"1e-3", 0.001},
        {"0", 0.0},
    };
    for (const ParseCase& c : ok)
        EXPECT_EQ(parseReal(QString::fromUtf8(c.text)), c.expected) << c.text;

    // "2,5" must not turn into 25; "inf" and "nan" are read by QLocale but are not numbers here.
    const char* bad[] = {"", "   ", "abc", "2.5x", "2,5", "1e400", "-1e400", "inf", "nan"};
    for (const char* text : bad) EXPECT_THROW(parseReal(QString::fromUtf8(text)), Failure) << text;
}

TEST_F(NumbersInLocale, ParseRealDecimalComma) {
    useRussian();
    const ParseCase ok[] = {
        {"2,5", 2.5},      {" -0,5 ", -0.5},           {"1,5E+3", 1500.0},
        {"1,5e3", 1500.0}, {"123456E-22", 123456E-22}, {"7", 7.0},
    };
    for (const ParseCase& c : ok)
        EXPECT_EQ(parseReal(QString::fromUtf8(c.text)), c.expected) << c.text;

    const char* bad[] = {"", "2.5", "abc", "1e400", "inf"};
    for (const char* text : bad) EXPECT_THROW(parseReal(QString::fromUtf8(text)), Failure) << text;
}

TEST_F(NumbersInLocale, ParseNarrowed) {
    useC();
    EXPECT_EQ(parseInt16("51.5"), 52);
    EXPECT_EQ(parseInt16("50.5"), 50);
    EXPECT_EQ(parseInt16(" 32767.4 "), 32767);
    EXPECT_THROW(parseInt16("32767.5"), Failure);
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    EXPECT_THROW(parseInt32("2147483648"), Failure);
    EXPECT_THROW(parseInt32("x"), Failure);
    EXPECT_EQ(parseSingle("0.7"), 0.7f);
    EXPECT_THROW(parseSingle("1e39"), Failure);

    useRussian();
    EXPECT_EQ(parseInt16("50,5"), 50);
    EXPECT_EQ(parseInt32("-2,5"), -2);
    EXPECT_EQ(parseSingle("0,7"), 0.7f);
    EXPECT_THROW(parseInt16(""), Failure);
}

// Expected texts are written for the C locale; under a decimal-comma locale only the separator
// changes, never a group separator or the sign.
void expectBothLocales(const char* what, const QString& c, const QString& comma,
                       const char* expected) {
    const QString expectedC = QString::fromLatin1(expected);
    QString expectedComma = expectedC;
    expectedComma.replace(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(c, expectedC) << what;
    EXPECT_EQ(comma, expectedComma) << what;
}

TEST_F(NumbersInLocale, FormatSingle) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {0.7f, "0.7"},
        {32.0f, "32"},
        // 10240 / 270 = 37.925925..., kept to 7 significant digits.
        {static_cast<float>(10240.0 / 270.0), "37.92593"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},  // 8 digits before the point: exponent form
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},  // below 1E-4 a plain form would start with zeros
        {0.00012345f, "0.00012345"},
        {-2.5e20f, "-2.5E+20"},
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {0.0f, "0"},
        {-0.0f, "0"},
        // A subnormal: the float nearest 1e-40 is 71362 * 2^-149 = 9.9999461011...E-41.
        {1e-40f, "9.999946E-41"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
    };
    for (const Case& c : cases) {
        useC();
        const QString inC = formatSingle(c.value);
        useRussian();
        expectBothLocales(c.expected, inC, formatSingle(c.value), c.expected);
    }
    EXPECT_EQ(formatSingle(0.7f), QStringLiteral("0,7"));
    EXPECT_EQ(formatSingle(12345678.0f), QStringLiteral("1,234568E+07"));
}

TEST_F(NumbersInLocale, FormatDouble) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.699, "0.699"},
        // The float nearest 0.7 is 0.699999988079071044921875.
        {static_cast<double>(0.7f), "0.699999988079071"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2000.0, "2000"},
        {1234567.0, "1234567"},
        {-0.5, "-0.5"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.0, "999999999999999"},
        // 999999999999999.875 rounds up to 1E+15, whose exponent asks for the exponent form.
        {999999999999999.9, "1E+15"},
        // Just below 1E-4, but rounded to 15 digits it is 1E-4 and shows plainly.
        {9.999999999999999e-5, "0.0001"},
        {1e-5, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e100, "1E+100"},
        {-1e-300, "-1E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {0.0, "0"},
        {-0.0, "0"},
        {kNaN, "NaN"},
        {-kInf, "-Inf"},
    };
    for (const Case& c : cases) {
        useC();
        const QString inC = formatDouble(c.value);
        useRussian();
        expectBothLocales(c.expected, inC, formatDouble(c.value), c.expected);
    }
}

TEST_F(NumbersInLocale, FormatInt) {
    struct Case {
        long long value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {-42, "-42"},
        {1234567, "1234567"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        useC();
        const QString inC = formatInt(c.value);
        useRussian();
        expectBothLocales(c.expected, inC, formatInt(c.value), c.expected);
    }
}

TEST_F(NumbersInLocale, FormatReadsBack) {
    // What the program writes, the same locale must read back, exponent form included. Only
    // values that 7 digits pin down come back unchanged (12345678 would come back as 12345680).
    useRussian();
    const float singles[] = {0.7f, 37.92593f, 1.234568e7f, -2.5e20f, 0.00001f};
    for (float value : singles) EXPECT_EQ(parseSingle(formatSingle(value)), value) << value;
}

}  // namespace
}  // namespace vemora
