#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"

using namespace toolkit;

TEST_CASE("a callback without handler returns the default value") {
    Callback<int(int)> twice;
    Callback<std::string(std::string)> translate;
    Callback<void()> clicked;
    CHECK(twice(4) == 0);
    CHECK(translate("key").empty());
    clicked();
    twice = [](int v) { return v * 2; };
    CHECK(twice(4) == 8);
    twice = [](int v) { return v * 3; };  // one slot: the new handler replaces the old
    CHECK(twice(4) == 12);
}

TEST_CASE("installing a handler re-evaluates the bindings that call the callback") {
    Callback<std::string(std::string, int)> translate;
    Property<int> revision{0};
    Property<std::string> title = [&] { return translate("app.title", revision()); };
    CHECK(title().empty());
    translate = [](std::string key, int rev) { return key + "#" + std::to_string(rev); };
    CHECK(title() == "app.title#0");
    revision = 1;
    CHECK(title() == "app.title#1");
}

namespace {
[[noreturn]] void throwing_fault(std::string_view message) { throw std::string(message); }
}  // namespace

TEST_CASE("setting the handler of a running callback is a fault") {
    auto old = set_fault_handler(throwing_fault);
    Callback<void()> cb;
    cb = [&] { cb = [] {}; };
    std::string message;
    try {
        cb();
    } catch (const std::string& m) {
        message = m;
    }
    set_fault_handler(old);
    CHECK(message == "Callback Handler set while called");
    // Once the call is over, replacing the handler is fine again.
    int runs = 0;
    cb = [&] { ++runs; };
    cb();
    CHECK(runs == 1);
}

TEST_CASE("a handler can wrap the one installed before") {
    Callback<int(int)> cb;
    CHECK_FALSE(cb.handler());
    cb = [](int v) { return v + 1; };
    std::vector<int> seen;
    cb = [&seen, inner = cb.handler()](int v) {
        seen.push_back(v);
        return inner(v) * 10;
    };
    CHECK(cb(4) == 50);
    CHECK(seen == std::vector<int>{4});
}
