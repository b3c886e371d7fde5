#pragma once
// The event loop interface every backend implements.
//
// One loop runs on the UI thread. Everything the toolkit does happens inside a
// dispatch: a native event, a timer, a posted closure. After each dispatch the
// loop calls after_dispatch(), which runs the change watchers and then the
// registered hooks (windows update dynamic places, layout and paint there).

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/core/clock.hpp"

namespace toolkit {

using TimerId = std::uint64_t;

class EventLoop {
public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    virtual ~EventLoop();

    // Runs until quit() is called (not when windows hide or close).
    virtual void run() = 0;
    // Makes run() return once the current dispatch is done.
    virtual void quit() = 0;
    // Queues `task` to run on the loop's thread; callable from any thread.
    virtual void post(std::function<void()> task) = 0;

    // The loop's clock (virtual in the headless backend).
    virtual const Clock& clock() const = 0;
    TimePoint now() const { return clock().now(); }
    // Runs `task` once at `due` (or as soon as possible after it); 0 is never an id.
    virtual TimerId schedule(TimePoint due, std::function<void()> task) = 0;
    // Cancels a scheduled task; unknown or finished ids are ignored.
    virtual void cancel(TimerId id) = 0;

    // Registers a hook run after every dispatch; returns its id for remove_hook.
    int add_after_dispatch_hook(std::function<void()> hook);
    void remove_after_dispatch_hook(int id);
    // Implementations call this after each event, timer and posted task.
    void after_dispatch();

    // The loop of this thread (set by the backend that creates it).
    static EventLoop* current();
    static void set_current(EventLoop* loop);

private:
    struct Hook {
        int id;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int next_hook_ = 1;
    bool in_after_dispatch_ = false;
};

// Posts `task` to the current thread's event loop (the run-on-event-loop facility).
void run_on_event_loop(std::function<void()> task);

}  // namespace toolkit
