#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"

using namespace toolkit;

TEST_CASE("a binding follows what it reads, lazily and only on change") {
    Property<int> a{1};
    int evaluations = 0;
    Property<int> b = [&] {
        ++evaluations;
        return a() * 2;
    };
    CHECK(evaluations == 0);  // not read yet
    CHECK(b() == 2);
    CHECK(b() == 2);
    CHECK(evaluations == 1);
    a = 5;
    CHECK(evaluations == 1);  // lazy: nobody read b
    CHECK(b() == 10);
    CHECK(evaluations == 2);
    a = 5;  // an equal write notifies nobody
    CHECK(b() == 10);
    CHECK(evaluations == 2);
}

TEST_CASE("a diamond evaluates its bottom once per change") {
    Property<int> top{1};
    Property<int> left = [&] { return top() + 1; };
    Property<int> right = [&] { return top() * 10; };
    int bottom_runs = 0;
    Property<int> bottom = [&] {
        ++bottom_runs;
        return left() + right();
    };
    CHECK(bottom() == 12);
    top = 2;
    CHECK(bottom() == 23);
    CHECK(bottom_runs == 2);
}

TEST_CASE("an intermediate result that stays equal stops the wave") {
    Property<int> value{3};
    Property<bool> positive = [&] { return value() > 0; };
    int runs = 0;
    Property<std::string> label = [&] {
        ++runs;
        return std::string(positive() ? "pos" : "neg");
    };
    CHECK(label() == "pos");
    value = 7;  // positive stays true
    CHECK(label() == "pos");
    CHECK(runs == 1);
    value = -1;
    CHECK(label() == "neg");
    CHECK(runs == 2);
}

TEST_CASE("conditional dependencies follow the branch taken") {
    Property<bool> use_a{true};
    Property<int> a{1}, b{2};
    int runs = 0;
    Property<int> pick = [&] {
        ++runs;
        return use_a() ? a() : b();
    };
    CHECK(pick() == 1);
    b = 20;  // not read in this branch
    CHECK(pick() == 1);
    CHECK(runs == 1);
    use_a = false;
    CHECK(pick() == 20);
    a = 100;  // no longer read
    CHECK(pick() == 20);
    CHECK(runs == 2);
    b = 21;
    CHECK(pick() == 21);
}

TEST_CASE("a re-evaluated binding depends on exactly what it read last time") {
    // Reads kept, dropped, reordered and repeated between evaluations, past the
    // small-list cases, and a rebinding: only the sources of the last read count.
    std::vector<Property<int>> sources(12);
    for (int i = 0; i < 12; ++i) sources[std::size_t(i)] = i + 1;
    Property<std::vector<int>> reads{std::vector<int>{}};
    // Every source has another reader too, so links move within its list.
    Property<int> every = [&] {
        int t = 0;
        for (auto& s : sources) t += s();
        return t;
    };
    int runs = 0;
    Property<int> sum = [&] {
        ++runs;
        int total = 0;
        for (int i : reads()) total += sources[std::size_t(i)]();
        return total;
    };
    const std::vector<std::vector<int>> cases = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {3, 4},
        {0, 3, 0, 4, 3, 9, 10, 11, 1, 2, 5, 6, 7, 8, 11, 0},
        {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10},
        {},
        {7},
    };
    for (const auto& read : cases) {
        CAPTURE(read.size());
        reads = read;
        (void)sum();
        for (int i = 0; i < 12; ++i) {
            const bool is_read = std::find(read.begin(), read.end(), i) != read.end();
            auto& s = sources[std::size_t(i)];
            s = s() + 100;
            int expected = 0;
            for (int j : read) expected += sources[std::size_t(j)]();
            const int before = runs;
            CHECK(sum() == expected);
            CHECK(runs - before == (is_read ? 1 : 0));
            int all = 0;
            for (auto& t : sources) all += t();
            CHECK(every() == all);
        }
    }
    sum = [&] { return sources[0]() * 2; };
    CHECK(sum() == sources[0]() * 2);
    const int before = runs;
    sources[7] = 0;  // read by the old binding only
    CHECK(sum() == sources[0]() * 2);
    CHECK(runs == before);
}

TEST_CASE("a source destroyed while a binding evaluates leaves its other reads in place") {
    auto doomed = std::make_unique<Property<int>>(1);
    Property<int> a{10}, b{100};
    Property<int> value = [&] {
        int v = a();
        if (doomed) {
            v += (*doomed)();
            doomed.reset();
        }
        return v + b();
    };
    CHECK(value() == 111);
    a = 20;
    CHECK(value() == 120);
    b = 200;
    CHECK(value() == 220);
}

TEST_CASE("writing a value removes the binding") {
    Property<int> a{1};
    Property<int> b = [&] { return a() + 1; };
    CHECK(b.is_bound());
    b = 50;
    CHECK_FALSE(b.is_bound());
    a = 9;
    CHECK(b() == 50);
}

TEST_CASE("dependents of a property see a new binding") {
    Property<int> a{1};
    Property<int> b{2};
    Property<int> c = [&] { return b() * 3; };
    CHECK(c() == 6);
    b = [&] { return a() + 10; };
    CHECK(c() == 33);
    a = 2;
    CHECK(c() == 36);
}

TEST_CASE("two-way links share one value and the outer value wins at the link") {
    Property<std::string> outer{"outer"};
    Property<std::string> inner{"inner"};
    Property<std::size_t> length = [&] { return inner().size(); };
    CHECK(length() == 5);
    inner.link(outer);
    CHECK(inner() == "outer");
    CHECK(length() == 5);
    inner = "written inside";
    CHECK(outer() == "written inside");
    CHECK(length() == 14);
    outer = "x";
    CHECK(inner() == "x");
    CHECK(length() == 1);
}

TEST_CASE("a binding's captures go with it: replaced, overwritten, linked away or destroyed") {
    struct Counted {
        int* alive;
        explicit Counted(int* a) : alive(a) { ++*alive; }
        Counted(const Counted& o) noexcept : alive(o.alive) { ++*alive; }
        ~Counted() { --*alive; }
    };
    int alive = 0;
    auto binding = [&alive](int v) { return [c = Counted(&alive), v] { return v; }; };
    Property<int> outer{2};
    Property<int> source{10};
    {
        Property<int> p = binding(1);
        CHECK(alive == 1);
        p.bind(binding(3));  // the same callable type: renewed in place
        CHECK(alive == 1);
        CHECK(p() == 3);
        auto reading = [&source](int k) { return [&source, k] { return source() + k; }; };
        p.bind(reading(1));
        CHECK(alive == 0);
        CHECK(p() == 11);
        p.bind(reading(2));
        source = 20;
        CHECK(p() == 22);
        p.bind(binding(3));
        CHECK(p() == 3);
        source = 30;  // no longer read
        CHECK(p() == 3);
        p = 5;
        CHECK(alive == 0);
        p.bind(binding(4));
        p.link(outer);
        CHECK(alive == 0);
        CHECK(p() == 2);
        Property<int> q = binding(6);
        CHECK(alive == 1);
    }
    CHECK(alive == 0);
}

TEST_CASE("a shared binding serves several properties and stays its owner's") {
    struct Defaults final : detail::Binding<int> {
        const void* first = nullptr;
        Property<int>* source = nullptr;
        int evaluate(const void* target) override { return target == first ? (*source)() : (*source)() * 2; }
    } defaults;
    Property<int> source{3};
    Property<int> a, b;
    defaults.first = &a;
    defaults.source = &source;
    a.bind_shared(defaults);
    b.bind_shared(defaults);
    CHECK(a() == 3);
    CHECK(b() == 6);
    source = 4;
    CHECK(a() == 4);
    CHECK(b() == 8);
    a = 1;  // drops the binding without destroying it
    CHECK_FALSE(a.is_bound());
    source = 5;
    CHECK(a() == 1);
    CHECK(b() == 10);
    a.bind([&] { return source() + 100; });
    CHECK(a() == 105);
    a.bind_shared(defaults);
    CHECK(a() == 5);
}

namespace {
struct Seven {
    static constexpr float value = 7.0f;
};
}  // namespace

TEST_CASE("a lazy property is made by its first write or binding; its readers follow it from then on") {
    detail::Presence presence;
    LazyProperty<float, Seven> limit{presence};
    int runs = 0;
    Property<float> twice = [&] {
        ++runs;
        return limit() * 2;
    };
    CHECK(twice() == 14);
    limit = 7.0f;  // the default while absent: nothing is made, nobody looks again
    CHECK(limit.existing() == nullptr);
    CHECK(twice() == 14);
    CHECK(runs == 1);

    Property<float> source{3};
    limit = [&] { return source() + 1; };
    REQUIRE(limit.existing() != nullptr);
    CHECK(limit.is_bound());
    CHECK(twice() == 8);
    source = 5;
    CHECK(twice() == 12);
    limit = 1.0f;
    CHECK_FALSE(limit.is_bound());
    source = 9;
    CHECK(twice() == 2);

    // Readers of a made property no longer depend on the presence: making another lazy
    // property of it leaves them be.
    LazyProperty<bool, std::true_type> shown{presence};
    Property<bool> visible_and_small = [&] { return shown() && limit() < 5; };
    CHECK(visible_and_small());
    shown = false;
    CHECK_FALSE(visible_and_small());
    CHECK(twice() == 2);
    CHECK(runs == 4);
}

TEST_CASE("lazy properties made again in room given back start from their default") {
    detail::Presence presence;
    Property<float> source{1};
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        std::vector<std::unique_ptr<LazyProperty<float, Seven>>> limits;
        for (int i = 0; i < 100; ++i) {  // more than one block of room
            auto& limit = *limits.emplace_back(std::make_unique<LazyProperty<float, Seven>>(presence));
            CHECK(limit() == 7.0f);
            if (i % 2)
                limit = float(i);
            else
                limit = [&source, i] { return source() + float(i); };
        }
        source = 2;
        for (int i = 0; i < 100; ++i) CHECK((*limits[std::size_t(i)])() == (i % 2 ? float(i) : 2.0f + float(i)));
        source = 1;
    }
}

TEST_CASE("watchers run once per change, never for the initial value") {
    Property<int> a{1};
    std::vector<int> seen;
    Watch w = on_change(a, [&](int v) { seen.push_back(v); });
    CHECK(run_change_watchers() == 0);
    a = 2;
    a = 3;  // two writes before the run count as one change
    CHECK(seen.empty());  // queued, not run inside the write
    run_change_watchers();
    CHECK(seen == std::vector<int>{3});
    a = 3;
    run_change_watchers();
    CHECK(seen.size() == 1);
    a = 4;
    a = 3;  // back to the value last seen: no change
    run_change_watchers();
    CHECK(seen.size() == 1);
}

TEST_CASE("a watcher of a derived value fires only when the value changes") {
    Property<int> w{380};
    Property<float> half = [&] { return float(w()) / 2; };
    int runs = 0;
    Watch watch = on_change([&] { return half() > 200; }, [&] { ++runs; });
    w = 390;
    run_change_watchers();
    CHECK(runs == 0);
    w = 500;
    run_change_watchers();
    CHECK(runs == 1);
}

TEST_CASE("a watcher dropped by another watcher's handler does not run") {
    Property<int> a{0};
    Watch second;
    int second_runs = 0;
    Watch first = on_change(a, [&] { second = Watch(); });
    second = on_change(a, [&] { ++second_runs; });
    a = 1;
    run_change_watchers();
    CHECK(second_runs == 0);
}

TEST_CASE("a watcher handler that changes values runs the dependent watchers in the same pass") {
    Property<int> a{0}, b{0};
    int b_runs = 0;
    Watch wa = on_change(a, [&](int v) { b = v * 2; });
    Watch wb = on_change(b, [&] { ++b_runs; });
    a = 1;
    CHECK(run_change_watchers() == 2);
    CHECK(b_runs == 1);
}

namespace {
[[noreturn]] void throwing_fault(std::string_view message) { throw std::string(message); }
}  // namespace

TEST_CASE("a binding that reads itself is a fault") {
    auto old = set_fault_handler(throwing_fault);
    Property<int> a{0};
    Property<int> b{0};
    a = [&] { return b() + 1; };
    b = [&] { return a() + 1; };
    std::string message;
    try {
        (void)a();
    } catch (const std::string& m) {
        message = m;
    }
    set_fault_handler(old);
    CHECK(message == "Binding loop detected");
}
