#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/number_text.h"

namespace vo {
namespace {

struct RealCase {
    double value;
    const char* text;
};

// Expected texts are what Python's repr() gives, which the macro files must match.
TEST(FormatReal, MatchesShortestRoundTripLayout) {
    const RealCase cases[] = {
        {1.0, "1.0"},
        {0.8123, "0.8123"},
        {1e-05, "1e-05"},
        {1e+16, "1e+16"},
        {1.5e+16, "1.5e+16"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {123456789.0, "123456789.0"},
        {-2.5, "-2.5"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.1, "0.1"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1.2345678901234567e-7, "1.2345678901234566e-07"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {3.0001, "3.0001"},
        {12.0, "12.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_real(c.value), c.text) << c.text;
}

TEST(FormatReal, RoundTripsThroughParse) {
    for (double v :
         {0.1, 1.0 / 3.0, 2.0 / 3.0, 123.456, 1e-300, 1.7976931348623157e308, -7.25e-9}) {
        auto back = parse_real_text(format_real(v));
        ASSERT_TRUE(back.has_value()) << format_real(v);
        EXPECT_EQ(*back, v);
    }
}

TEST(ParseIntegerText, AcceptsOnlySignedDigits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"  -7 ", -7},
        {"+3", 3},
        {"0", 0},
        {"12.0", {}},
        {"1e3", {}},
        {"", {}},
        {"   ", {}},
        {"-", {}},
        {"0x10", {}},
        {"1 2", {}},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_integer_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseRealText, AcceptsDecimalTextOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},     {" -2 ", -2.0},  {"+.5", 0.5}, {"3.", 3.0}, {"1e3", 1000.0},
        {"2.5E-1", 0.25}, {"1e-400", 0.0}, {"inf", {}},  {"nan", {}}, {"1e400", {}},
        {"", {}},         {".", {}},       {"e5", {}},   {"1e", {}},  {"1,5", {}},
        {"0x1p3", {}},    {"12abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_real_text(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vo
