#include "toolkit/backends/win32/event_loop.hpp"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace toolkit {

namespace {

constexpr UINT WM_LOOP_WAKE = WM_APP + 0x3A1;
constexpr UINT_PTR NATIVE_TIMER_ID = 1;
constexpr wchar_t CLASS_NAME[] = L"toolkit.EventLoop";

// Guards the pointer to the process's loop, so a post from another thread never races the
// loop's destruction.
std::mutex process_loop_mutex;
Win32EventLoop* process_loop = nullptr;

}  // namespace

struct Win32EventLoop::State {
    Win32EventLoop* loop = nullptr;
    HWND hwnd = nullptr;
    bool quit_requested = false;

    // Posted tasks: any thread pushes, the UI thread drains.
    std::mutex queue_mutex;
    std::deque<std::function<void()>> queue;
    bool wake_pending = false;

    std::map<std::pair<TimePoint, TimerId>, std::function<void()>> timers;
    std::map<TimerId, TimePoint> due_of;
    TimerId next_id = 1;
    bool in_timers = false;

    void wake() { PostMessageW(hwnd, WM_LOOP_WAKE, 0, 0); }

    void drain_posted() {
        // Only as many as were queued when this wake arrived run now; later posts wait for the
        // next wake, so a task that posts itself cannot starve input and paint messages.
        std::size_t budget = 0;
        {
            std::lock_guard lock(queue_mutex);
            budget = queue.size();
            wake_pending = false;
        }
        while (budget-- > 0) {
            std::function<void()> task;
            bool rewake = false;
            {
                std::lock_guard lock(queue_mutex);
                if (queue.empty()) break;
                task = std::move(queue.front());
                queue.pop_front();
                // A task may open a modal loop (a menu): the rest must still reach it.
                if (!queue.empty() && !wake_pending) rewake = wake_pending = true;
            }
            if (rewake) wake();
            if (task) task();
            loop->after_dispatch();
        }
    }

    void run_due_timers() {
        if (in_timers) return;
        in_timers = true;
        const TimePoint now = loop->now();
        // One pass runs what is due now; a timer scheduled meanwhile for now waits for the next
        // turn, so a zero-interval repeat cannot lock the thread.
        const TimerId last_id = next_id;
        for (auto it = timers.begin(); it != timers.end() && it->first.first <= now;) {
            if (it->first.second >= last_id) {
                ++it;
                continue;
            }
            auto task = std::move(it->second);
            due_of.erase(it->first.second);
            timers.erase(it);
            if (task) task();
            loop->after_dispatch();
            it = timers.begin();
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
        const Duration wait = timers.begin()->first.first - loop->now();
        // A posted wake comes before input and paint, so an overdue timer (a repeating one whose
        // handler outlasts its interval) would keep them waiting for as long as it runs: when
        // either is pending, the timer waits for WM_TIMER, which comes after them.
        if (wait <= Duration::zero() && !HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT))) {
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
                // WM_TIMER is only generated when the queue is empty; a steady stream of posts
                // would starve it, so every wake runs due timers as well.
                self->run_due_timers();
                return 0;
            }
            if (msg == WM_TIMER && wparam == NATIVE_TIMER_ID) {
                self->run_due_timers();
                return 0;
            }
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
};

Win32EventLoop::Win32EventLoop() : state_(std::make_unique<State>()) {
    state_->loop = this;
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
    set_current(this);
    std::lock_guard lock(process_loop_mutex);
    if (!process_loop) process_loop = this;
}

Win32EventLoop::~Win32EventLoop() {
    {
        std::lock_guard lock(process_loop_mutex);
        if (process_loop == this) process_loop = nullptr;
    }
    if (current() == this) set_current(nullptr);
    if (state_->hwnd) {
        // Detach first: tasks still queued are dropped, not run half torn down.
        SetWindowLongPtrW(state_->hwnd, GWLP_USERDATA, 0);
        DestroyWindow(state_->hwnd);
        state_->hwnd = nullptr;
    }
    state_->timers.clear();
    std::lock_guard lock(state_->queue_mutex);
    state_->queue.clear();
}

void Win32EventLoop::run() {
    MSG msg;
    while (!state_->quit_requested) {
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        // A WM_QUIT from PostQuitMessage ends the loop too.
        if (r == 0 || r == -1) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        after_dispatch();
    }
    state_->quit_requested = false;
}

void Win32EventLoop::quit() {
    state_->quit_requested = true;
    if (state_->hwnd) state_->wake();
}

void Win32EventLoop::post(std::function<void()> task) { try_post(std::move(task)); }

bool Win32EventLoop::try_post(std::function<void()> task) {
    if (!state_->hwnd) return false;
    bool need_wake = false;
    {
        std::lock_guard lock(state_->queue_mutex);
        state_->queue.push_back(std::move(task));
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

bool Win32EventLoop::post_to_ui_thread(std::function<void()> task) {
    std::lock_guard lock(process_loop_mutex);
    return process_loop && process_loop->try_post(std::move(task));
}

TimerId Win32EventLoop::schedule(TimePoint due, std::function<void()> task) {
    const TimerId id = state_->next_id++;
    state_->timers.emplace(std::pair{due, id}, std::move(task));
    state_->due_of.emplace(id, due);
    state_->arm();
    return id;
}

void Win32EventLoop::cancel(TimerId id) {
    auto it = state_->due_of.find(id);
    if (it == state_->due_of.end()) return;
    state_->timers.erase({it->second, id});
    state_->due_of.erase(it);
    state_->arm();
}

void Win32EventLoop::run_due_timers() {
    if (!state_->timers.empty() && state_->timers.begin()->first.first <= now()) state_->run_due_timers();
}

}  // namespace toolkit
