#include <doctest/doctest.h>

#include <cmath>

#include "toolkit/core/animation.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/virtual_event_loop.hpp"

using namespace toolkit;

TEST_CASE("easing curves") {
    struct Case {
        Easing e;
        float t, expected;
    } cases[] = {
        {linear(), 0.25f, 0.25f},
        {cubic_bezier(0.2f, 0.8f, 0.2f, 1), 0, 0},
        {cubic_bezier(0.2f, 0.8f, 0.2f, 1), 1, 1},
        {cubic_bezier(0.2f, 0.8f, 0.2f, 1), 0.5f, 0.9461f},
        {cubic_bezier(0.42f, 0, 0.58f, 1), 0.5f, 0.5f},  // ease-in-out is symmetric
        {cubic_bezier(0.42f, 0, 1, 1), 0.5f, 0.3153f},    // ease-in
    };
    for (const auto& c : cases) CHECK(c.e(c.t) == doctest::Approx(c.expected).epsilon(0.002));
}

namespace {
struct AnimFixture {
    VirtualEventLoop loop;
    AnimFixture() {
        EventLoop::set_current(&loop);
        Animations::instance().set_clock(&loop.clock());
    }
    ~AnimFixture() {
        Animations::instance().set_clock(nullptr);
        EventLoop::set_current(nullptr);
    }
    void at(Duration d) {
        loop.advance(d);
        Animations::instance().tick();
    }
};
}  // namespace

TEST_CASE_FIXTURE(AnimFixture, "an animated binding moves from the shown value to each new target") {
    Property<int> index{0};
    Property<float> x = animate([&] { return 60.0f * float(index()) + 2; }, 180ms, linear());
    CHECK(x() == 2);  // the first evaluation jumps
    index = 2;
    CHECK(x() == 2);  // starts now
    CHECK(Animations::instance().running() == 1);
    at(90ms);
    CHECK(x() == doctest::Approx(62));
    index = 0;  // mid-way: restart from 62 towards 2
    CHECK(x() == doctest::Approx(62));
    at(45ms);
    CHECK(x() == doctest::Approx(47));
    at(135ms);
    CHECK(x() == doctest::Approx(2));
    CHECK(Animations::instance().running() == 0);
}

TEST_CASE_FIXTURE(AnimFixture, "changes while animations are held jump") {
    Animations::instance().hold();
    Property<float> target{0};
    Property<float> v = animate([&] { return target(); }, 100ms);
    CHECK(v() == 0);
    target = 10;
    CHECK(v() == 10);
    Animations::instance().release();
    target = 20;
    at(50ms);
    CHECK(v() == doctest::Approx(15));
    at(50ms);
    CHECK(v() == 20);
}
