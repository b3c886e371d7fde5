#include <doctest/doctest.h>

#include <vector>

#include "toolkit/core/property.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/core/virtual_event_loop.hpp"
#include "toolkit/core/watch.hpp"

using namespace toolkit;

namespace {
struct LoopFixture {
    VirtualEventLoop loop;
    LoopFixture() { EventLoop::set_current(&loop); }
    ~LoopFixture() { EventLoop::set_current(nullptr); }
    long long ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(loop.now()).count(); }
};
}  // namespace

TEST_CASE_FIXTURE(LoopFixture, "single-shot, repeating and restarted timers run on virtual time") {
    std::vector<long long> fired;
    Timer save;
    save.start(Timer::Mode::single_shot, 500ms, [&] { fired.push_back(ms()); });
    loop.advance(300ms);
    save.restart();  // debounce: the pending run is replaced
    loop.advance(300ms);
    CHECK(fired.empty());
    loop.advance(300ms);
    CHECK(fired == std::vector<long long>{800});
    CHECK_FALSE(save.running());

    std::vector<long long> ticks;
    Timer watch;
    watch.start(Timer::Mode::repeated, 700ms, [&] { ticks.push_back(ms()); });
    loop.advance(2200ms);
    CHECK(ticks == std::vector<long long>{1600, 2300, 3000});
    watch.stop();
    loop.advance(2000ms);
    CHECK(ticks.size() == 3);
}

TEST_CASE_FIXTURE(LoopFixture, "a timer stops or restarts itself from its handler") {
    int runs = 0;
    Timer t;
    t.start(Timer::Mode::repeated, 15ms, [&] {
        if (++runs == 3) t.stop();
    });
    loop.advance(200ms);
    CHECK(runs == 3);

    std::vector<long long> at;
    Timer retry;
    std::function<void()> attempt = [&] {
        at.push_back(ms());
        if (at.size() < 3) retry.start(Timer::Mode::single_shot, 15ms, attempt);
    };
    const long long t0 = ms();
    retry.start(Timer::Mode::single_shot, 0ms, attempt);
    loop.advance(100ms);
    CHECK(at == std::vector<long long>{t0, t0 + 15, t0 + 30});
}

TEST_CASE_FIXTURE(LoopFixture, "posted closures run in order, and watchers after each dispatch") {
    Property<int> value{0};
    std::vector<int> log;
    Watch w = on_change(value, [&](int v) { log.push_back(100 + v); });
    loop.post([&] {
        value = 1;
        log.push_back(1);
    });
    loop.post([&] {
        value = 2;
        log.push_back(2);
    });
    loop.run_pending();
    CHECK(log == std::vector<int>{1, 101, 2, 102});
}

TEST_CASE_FIXTURE(LoopFixture, "a repeating timer keeps its rate when a run comes late") {
    std::vector<long long> ticks;
    Timer t;
    t.start(Timer::Mode::repeated, 10ms, [&] { ticks.push_back(ms()); });
    loop.schedule(loop.now() + 5ms, [&] { loop.advance(8ms); });  // a slow task: 13 ms done at 13
    loop.advance(35ms);
    CHECK(ticks == std::vector<long long>{10, 20, 30});
}
