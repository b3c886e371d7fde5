// Test cases for guard_test.sh, which runs them one by one: not a test of its own.
#include <doctest/doctest.h>

#include <cstdlib>

TEST_CASE("checks") { CHECK(1 + 1 == 2); }

TEST_CASE("checks in a subcase") {
    SUBCASE("only here") { CHECK(true); }
}

TEST_CASE("no check") {}

TEST_CASE("warnings only") { WARN(true); }

TEST_CASE("skipped unless asked" * doctest::skip(!std::getenv("GUARD_PROBE_CHILD"))) { CHECK(true); }
