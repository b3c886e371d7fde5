// Test cases for guard_test.sh, which runs them one by one: not a test of its own.
#include <doctest/doctest.h>

#include <cstdlib>
#include <stdexcept>

TEST_CASE("checks") { CHECK(1 + 1 == 2); }

TEST_CASE("checks in a subcase") {
    SUBCASE("only here") { CHECK(true); }
}

TEST_CASE("no check") {}

TEST_CASE("warnings only") { WARN(true); }

TEST_CASE("skipped unless asked" * doctest::skip(!std::getenv("GUARD_PROBE_CHILD"))) { CHECK(true); }

TEST_CASE("one empty subcase") {
    SUBCASE("checking") { CHECK(true); }
    SUBCASE("empty") {}
}

TEST_CASE("warnings in a subcase") {
    SUBCASE("checking") { CHECK(true); }
    SUBCASE("warned") { WARN(true); }
}

// "outer" runs twice, once per leaf; it checks in the first pass only.
TEST_CASE("empty leaf") {
    SUBCASE("outer") {
        SUBCASE("checking") { CHECK(true); }
        SUBCASE("empty") {}
    }
}

TEST_CASE("checks in the children") {
    SUBCASE("outer") {
        SUBCASE("first") { CHECK(true); }
        SUBCASE("second") { CHECK(true); }
    }
}

// The case's own check does not count for a subcase that checks nothing itself.
TEST_CASE("checked case and empty subcase") {
    CHECK(true);
    SUBCASE("outer") {
        SUBCASE("inner") {}
    }
}

// A failed check is a check, and a subcase left by an exception has failed already.
TEST_CASE("subcases that fail") {
    SUBCASE("failed check") { CHECK(1 + 1 == 3); }
    SUBCASE("outer") {
        SUBCASE("throws") { throw std::runtime_error("thrown"); }
    }
    SUBCASE("checking") { CHECK(true); }
}
