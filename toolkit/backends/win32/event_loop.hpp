#pragma once
// The Win32 event loop: a GetMessage loop plus a hidden message-only window that carries posted
// closures and timers, so both keep running inside modal loops (menus, the move/size loop).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit::win32 {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using TimerId = std::uint64_t;

    // Creates the message window on the calling thread, which becomes the UI thread.
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Dispatches every message of the thread until quit(); hidden or closed windows do not end it.
    void run();
    // Makes the running (or the next) run() return; calling it again changes nothing.
    void quit();

    // Queues `fn` to run on the UI thread after the current message; callable from any thread.
    // Closures run in the order posted, never inside post(). False when the loop is gone.
    bool post(std::function<void()> fn);
    // post() on the loop of the process, if one exists; false (and `fn` dropped) otherwise.
    static bool post_to_current(std::function<void()> fn);
    // The loop of the process, or null.
    static EventLoop* current();

    // Starts timer `id` (0: a new id): `fn` runs after `interval`, again every `interval` when
    // repeating. Passing the id of a running timer restarts it, replacing its pending run.
    // UI thread only.
    TimerId start_timer(Clock::duration interval, bool repeating, std::function<void()> fn, TimerId id = 0);
    // Stops a timer; safe from inside its own callback. False when it was not running.
    bool stop_timer(TimerId id);
    bool timer_running(TimerId id) const;

    // The native handle of the message window (an HWND).
    void* message_window() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace toolkit::win32
