#include "toolkit/core/virtual_event_loop.hpp"

#include <optional>

namespace toolkit {

VirtualEventLoop::VirtualEventLoop() = default;
VirtualEventLoop::~VirtualEventLoop() = default;

void VirtualEventLoop::post(std::function<void()> task) {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(task));
}

TimerId VirtualEventLoop::schedule(TimePoint due, std::function<void()> task) {
    const TimerId id = next_id_++;
    timers_.emplace(std::pair{due, id}, std::move(task));
    due_of_.emplace(id, due);
    return id;
}

void VirtualEventLoop::cancel(TimerId id) {
    auto it = due_of_.find(id);
    if (it == due_of_.end()) return;
    timers_.erase({it->second, id});
    due_of_.erase(it);
}

std::optional<TimePoint> VirtualEventLoop::next_due() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

bool VirtualEventLoop::run_one_posted() {
    std::function<void()> task;
    {
        std::lock_guard lock(posted_mutex_);
        if (posted_.empty()) return false;
        task = std::move(posted_.front());
        posted_.erase(posted_.begin());
    }
    task();
    after_dispatch();
    return true;
}

bool VirtualEventLoop::run_one_due(TimePoint limit) {
    if (timers_.empty()) return false;
    auto it = timers_.begin();
    if (it->first.first > limit) return false;
    clock_.set(it->first.first);
    auto task = std::move(it->second);
    due_of_.erase(it->first.second);
    timers_.erase(it);
    task();
    after_dispatch();
    return true;
}

void VirtualEventLoop::run_pending() {
    while (run_one_posted() || run_one_due(clock_.now())) {
    }
}

void VirtualEventLoop::advance(Duration d) {
    const TimePoint end = clock_.now() + d;
    run_pending();
    while (run_one_due(end)) run_pending();
    clock_.set(end);
    run_pending();
}

void VirtualEventLoop::run() {
    quit_ = false;
    while (!quit_) {
        if (run_one_posted()) continue;
        if (run_one_due(clock_.now())) continue;
        auto next = next_due();
        if (!next) break;
        clock_.set(*next);
    }
}

}  // namespace toolkit
