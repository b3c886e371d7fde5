#pragma once
// What the benchmarks measure with: timings in milliseconds and their medians, and the heap's
// allocations. The allocation counter replaces operator new; it is defined only in a benchmark
// that links toolkit_alloc_counter.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The middle value; of an even count the upper one.
inline double median(std::vector<double> v) {
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// The median of `runs` timings of `f()`, in milliseconds.
template <class F>
double median_ms(int runs, F&& f) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(ms_since(start));
    }
    return median(std::move(times));
}

// Blocks of at least this many bytes are counted apart as well (the heap maps them on their own).
inline constexpr std::size_t LARGE_BLOCK = 512 * 1024;

// Allocations through operator new since the program started, on every thread.
long allocations();
// Bytes held by operator new's live blocks, by the heap's own block sizes.
std::size_t live_bytes();
// The part of live_bytes() in blocks of at least LARGE_BLOCK bytes.
std::size_t large_live_bytes();

}  // namespace bench_support
