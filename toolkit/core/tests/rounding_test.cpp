#include <doctest/doctest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "toolkit/core/rounding.hpp"

using namespace toolkit;

TEST_CASE("saturating conversions: halves, large, negative, infinite and NaN values") {
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        int truncated, rounded;  // saturate<int>, round_saturate<int>
        int byte;                // round_saturate<std::uint8_t>
    } cases[] = {
        {0.49999999999999994, 0, 0, 0},  // std::round on MinGW gives 1
        {0.5, 0, 1, 1},
        {-0.5, 0, -1, 0},
        {2.5, 2, 3, 3},
        {-2.5, -2, -3, 0},
        {-1.7, -1, -2, 0},
        {254.5, 254, 255, 255},
        {255.5, 255, 256, 255},
        {2147483647.4, MAX, MAX, 255},
        {2147483647.5, MAX, MAX, 255},  // rounds to 2^31 before it saturates
        {-2147483648.6, MIN, MIN, 0},
        {1e300, MAX, MAX, 255},
        {-1e300, MIN, MIN, 0},
        {inf, MAX, MAX, 255},
        {-inf, MIN, MIN, 0},
        {nan, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CHECK(saturate<int>(c.x) == c.truncated);
        CHECK(round_saturate<int>(c.x) == c.rounded);
        CHECK(int(round_saturate<std::uint8_t>(c.x)) == c.byte);
    }
    // double(INT64_MAX) is 2^63, one past the range.
    CHECK(saturate<std::int64_t>(9223372036854775807.0) == std::numeric_limits<std::int64_t>::max());
    CHECK(std::isnan(clamp_keep_nan(nan, 0, 1)));
    CHECK(clamp_keep_nan(-3, 0, 1) == 0);
}

namespace {
// round_saturate takes a shortcut past trunc; it must give what its definition gives, here for
// the eight doubles from `x` up and their negatives.
template <class T>
void check_round_saturate_near(double x) {
    for (int step = 0; step < 8; ++step, x = std::nextafter(x, HUGE_VAL)) {
        const double values[] = {x, -x};
        for (double v : values) {
            CAPTURE(v);
            CHECK(round_saturate<T>(v) == saturate<T>(round_half_away(v)));
        }
    }
}
}  // namespace

TEST_CASE("round_saturate equals saturate after round_half_away near halves and the type's ends") {
    const double points[] = {0.5, 1.5, 254.5, 255.5, 32767.5, 65535.5, 2147483646.5, 2147483647.5,
                             4294967295.5, 4503599627370495.5, 9223372036854775807.0, 18446744073709551615.0};
    for (double p : points) {
        const double start = std::nextafter(std::nextafter(std::nextafter(std::nextafter(p, 0), 0), 0), 0);
        check_round_saturate_near<std::uint8_t>(start);
        check_round_saturate_near<std::int16_t>(start);
        check_round_saturate_near<int>(start);
        check_round_saturate_near<std::uint32_t>(start);
        check_round_saturate_near<std::int64_t>(start);
        check_round_saturate_near<std::uint64_t>(start);
    }
}

TEST_CASE("float_to_byte: halves up, out-of-range and NaN values") {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        int byte;
    } cases[] = {
        {0.0f, 0},
        {0.49999997f, 1},  // the add rounds it up; round_saturate gives 0
        {0.5f, 1},
        {1.4999999f, 1},
        {2.5f, 3},
        {254.49998f, 254},
        {254.5f, 255},
        {255.0f, 255},
        {3e38f, 255},
        {inf, 255},
        {-0.5f, 0},
        {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.v);
        CHECK(int(float_to_byte(c.v)) == c.byte);
    }
}

TEST_CASE("round_saturate<std::uint64_t> gives 0 for NaN of either sign") {
    // Only the range test keeps NaN from the truncation. There a byte's NaN happens to give 0 on
    // x86, and the sanitizers see it natively; a 64-bit one gives 2^63 in the Windows build too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, -nan};
    for (double v : values) {
        CAPTURE(v);
        CHECK(round_saturate<std::uint64_t>(v) == 0);
    }
}
