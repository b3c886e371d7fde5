#pragma once
// The Win32 event loop: a GetMessage loop plus a hidden message-only window that carries posted
// closures and timers, so both keep running inside modal loops (menus, the move/size loop).

#include <functional>
#include <memory>

#include "toolkit/core/event_loop.hpp"

namespace toolkit {

class Win32EventLoop final : public EventLoop {
public:
    // Creates the message window on the calling thread, which becomes the UI thread, and makes
    // this the current loop.
    Win32EventLoop();
    ~Win32EventLoop() override;

    // Dispatches every message of the thread unchanged until quit(); hidden or closed windows do
    // not end it, and neither does a second quit().
    void run() override;
    // Makes the running (or the next) run() return.
    void quit() override;
    // Queues `task` for the UI thread; any thread. Tasks run in order, never inside post().
    void post(std::function<void()> task) override;
    // post(), reporting whether the task was queued.
    bool try_post(std::function<void()> task);

    const Clock& clock() const override { return clock_; }
    // Timers resolve to the system tick; a due time in the past runs at the next turn.
    TimerId schedule(TimePoint due, std::function<void()> task) override;
    void cancel(TimerId id) override;

    // Posts to the process's Win32 loop from any thread; false (task dropped) when none exists.
    static bool post_to_ui_thread(std::function<void()> task);

    // Runs timers that are due. WM_PAINT outranks WM_TIMER, so a window that is repainted
    // without pause calls this after painting to keep timers and frames going.
    void run_due_timers();

    struct State;

private:
    SteadyClock clock_;
    std::unique_ptr<State> state_;
};

}  // namespace toolkit
