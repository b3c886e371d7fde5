#include "toolkit/backends/win32/event_loop.hpp"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace toolkit::win32 {

namespace {

constexpr UINT WM_LOOP_WAKE = WM_APP + 0x3A1;
constexpr UINT_PTR NATIVE_TIMER_ID = 1;
constexpr wchar_t CLASS_NAME[] = L"toolkit.EventLoop";

// Guards the pointer to the process's loop, so a post from another thread never races the
// loop's destruction.
std::mutex current_mutex;
EventLoop* current_loop = nullptr;

}  // namespace

struct EventLoop::State {
    HWND hwnd = nullptr;
    bool quit_requested = false;

    // Posted closures: any thread pushes, the UI thread drains.
    std::mutex queue_mutex;
    std::deque<std::function<void()>> queue;
    bool wake_pending = false;

    struct Timer {
        Clock::time_point due;
        Clock::duration interval;
        bool repeating;
        std::uint64_t generation;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::map<TimerId, Timer> timers;
    TimerId next_id = 1;
    std::uint64_t next_generation = 1;
    bool in_timers = false;

    void wake() { PostMessageW(hwnd, WM_LOOP_WAKE, 0, 0); }

    void drain_posted() {
        // Only as many as were queued when this wake arrived run now; later posts wait for the
        // next wake, so a closure that posts itself cannot starve input and paint messages.
        std::size_t budget = 0;
        {
            std::lock_guard lock(queue_mutex);
            budget = queue.size();
            wake_pending = false;
        }
        while (budget-- > 0) {
            std::function<void()> fn;
            bool rewake = false;
            {
                std::lock_guard lock(queue_mutex);
                if (queue.empty()) break;
                fn = std::move(queue.front());
                queue.pop_front();
                // A closure may open a modal loop (a menu): the rest must still reach it.
                if (!queue.empty() && !wake_pending) rewake = wake_pending = true;
            }
            if (rewake) wake();
            if (fn) fn();
        }
    }

    void run_due_timers() {
        if (in_timers) return;
        in_timers = true;
        const auto now = Clock::now();
        struct Due {
            Clock::time_point when;
            TimerId id;
            std::uint64_t generation;
        };
        std::vector<Due> due;
        for (const auto& [id, t] : timers) {
            if (t.due <= now) due.push_back({t.due, id, t.generation});
        }
        std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.when < b.when; });
        for (const auto& [when, id, generation] : due) {
            auto it = timers.find(id);
            // An earlier callback may have stopped or restarted this one.
            if (it == timers.end() || it->second.generation != generation) continue;
            auto fn = it->second.fn;
            if (it->second.repeating) {
                // Scheduled from the due time, not from now, so a late tick does not slow the
                // rate; after a long stall it resumes instead of firing a burst.
                auto next = when + it->second.interval;
                if (next <= now - it->second.interval) next = now;
                it->second.due = next;
            } else {
                timers.erase(it);
            }
            if (fn && *fn) (*fn)();
        }
        in_timers = false;
        arm();
    }

    // Sets the one native timer to the earliest due time.
    void arm() {
        if (in_timers || !hwnd) return;
        if (timers.empty()) {
            KillTimer(hwnd, NATIVE_TIMER_ID);
            return;
        }
        auto earliest = timers.begin()->second.due;
        for (const auto& [id, t] : timers) earliest = std::min(earliest, t.due);
        const auto wait = earliest - Clock::now();
        if (wait <= Clock::duration::zero()) {
            KillTimer(hwnd, NATIVE_TIMER_ID);
            wake();
            return;
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        SetTimer(hwnd, NATIVE_TIMER_ID, static_cast<UINT>(std::clamp<long long>(ms, USER_TIMER_MINIMUM, 0x7FFFFFFF)),
                 nullptr);
    }

    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) noexcept {
        if (msg == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            if (msg == WM_LOOP_WAKE) {
                self->drain_posted();
                self->run_due_timers();
                return 0;
            }
            if (msg == WM_TIMER && wparam == NATIVE_TIMER_ID) {
                // WM_TIMER is low priority; posted wakes also run due timers (above).
                self->run_due_timers();
                return 0;
            }
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
};

EventLoop::EventLoop() : state_(std::make_unique<State>()) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(instance, CLASS_NAME, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &State::window_proc;
        wc.hInstance = instance;
        wc.lpszClassName = CLASS_NAME;
        RegisterClassExW(&wc);
    }
    state_->hwnd = CreateWindowExW(0, CLASS_NAME, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, state_.get());
    std::lock_guard lock(current_mutex);
    if (!current_loop) current_loop = this;
}

EventLoop::~EventLoop() {
    {
        std::lock_guard lock(current_mutex);
        if (current_loop == this) current_loop = nullptr;
    }
    state_->timers.clear();
    if (state_->hwnd) {
        // Detach first: closures still queued are dropped, not run half torn down.
        SetWindowLongPtrW(state_->hwnd, GWLP_USERDATA, 0);
        DestroyWindow(state_->hwnd);
    }
    std::lock_guard lock(state_->queue_mutex);
    state_->queue.clear();
}

void EventLoop::run() {
    MSG msg;
    while (!state_->quit_requested) {
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            // A WM_QUIT from PostQuitMessage ends the loop too.
            break;
        }
        if (r == -1) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    state_->quit_requested = false;
}

void EventLoop::quit() {
    state_->quit_requested = true;
    state_->wake();
}

bool EventLoop::post(std::function<void()> fn) {
    if (!state_->hwnd) return false;
    bool need_wake = false;
    {
        std::lock_guard lock(state_->queue_mutex);
        state_->queue.push_back(std::move(fn));
        need_wake = !state_->wake_pending;
        state_->wake_pending = true;
    }
    // One wake message per batch keeps the thread's message queue short under a flood of posts.
    if (need_wake && !PostMessageW(state_->hwnd, WM_LOOP_WAKE, 0, 0)) {
        std::lock_guard lock(state_->queue_mutex);
        state_->wake_pending = false;
        state_->queue.pop_back();
        return false;
    }
    return true;
}

bool EventLoop::post_to_current(std::function<void()> fn) {
    std::lock_guard lock(current_mutex);
    return current_loop && current_loop->post(std::move(fn));
}

EventLoop* EventLoop::current() {
    std::lock_guard lock(current_mutex);
    return current_loop;
}

EventLoop::TimerId EventLoop::start_timer(Clock::duration interval, bool repeating, std::function<void()> fn,
                                          TimerId id) {
    if (id == 0) id = state_->next_id++;
    interval = std::max(interval, Clock::duration::zero());
    // A repeating timer of 0 would spin; one tick of the message loop is its floor.
    if (repeating && interval == Clock::duration::zero()) interval = std::chrono::milliseconds(1);
    state_->timers[id] = State::Timer{Clock::now() + interval, interval, repeating, state_->next_generation++,
                                      std::make_shared<std::function<void()>>(std::move(fn))};
    state_->arm();
    return id;
}

bool EventLoop::stop_timer(TimerId id) {
    const bool erased = state_->timers.erase(id) > 0;
    if (erased) state_->arm();
    return erased;
}

bool EventLoop::timer_running(TimerId id) const { return state_->timers.count(id) > 0; }

void* EventLoop::message_window() const { return state_->hwnd; }

}  // namespace toolkit::win32
