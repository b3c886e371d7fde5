/*
 * Provides the thread's current loop, the steady clock and the after-dispatch pass. That pass runs
 * the change watchers first, then the hooks in the order they were added.
 */
#include "toolkit/core/event_loop.hpp"

#include <algorithm>

#include "toolkit/core/reactive.hpp"
#include "toolkit/core/watch.hpp"

namespace toolkit {
namespace {
thread_local EventLoop* current_loop = nullptr;
}

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}
TimePoint SteadyClock::now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

EventLoop::~EventLoop() {
    // Clears the current pointer only when it still points at this loop.
    if (current_loop == this) current_loop = nullptr;
}

EventLoop* EventLoop::current() { return current_loop; }
void EventLoop::set_current(EventLoop* loop) { current_loop = loop; }

int EventLoop::add_after_dispatch_hook(std::function<void()> hook) {
    hooks_.push_back({next_hook_, std::move(hook)});
    return next_hook_++;
}

void EventLoop::remove_after_dispatch_hook(int id) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
    // Only the function is cleared, so indices held by a running pass stay valid.
    if (it != hooks_.end()) it->fn = nullptr;  // erased after the running pass
}

void EventLoop::after_dispatch() {
    // Re-entry during a pass returns at once.
    if (in_after_dispatch_) return;
    in_after_dispatch_ = true;
    run_change_watchers();
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        // The function is copied before the call, so a push_back that reallocates hooks_ cannot
        // invalidate it. Hooks added during the pass also run in that pass because the size is
        // re-read.
        if (auto fn = hooks_[i].fn) fn();
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
    in_after_dispatch_ = false;
}

void run_on_event_loop(std::function<void()> task) {
    // Without a current loop the task is dropped.
    if (EventLoop* loop = EventLoop::current()) loop->post(std::move(task));
}

}  // namespace toolkit
