#include <doctest/doctest.h>

#include <string>

#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"

using namespace toolkit;

TEST_CASE("a binding follows what it reads") {
    Property<int> a{1};
    Property<int> b = [&] { return a() * 2; };
    CHECK(b() == 2);
    a = 5;
    CHECK(b() == 10);
}
