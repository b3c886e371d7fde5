#pragma once
// Change watchers: run after an event has been dispatched (before layout and
// painting), once per change of the watched value, never for the initial value.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "toolkit/core/property.hpp"
#include "toolkit/core/reactive.hpp"

namespace toolkit {

namespace detail {

class WatcherBase : public Node {
public:
    ~WatcherBase() override;
    // Re-reads the watched value and calls the handler when it changed.
    virtual bool run() = 0;
    bool queued_ = false;

protected:
    void on_marked() override;
    // A watched value that goes away is no change to report.
    void on_source_destroyed() override {}
};

template <class G, class F>
class Watcher final : public WatcherBase {
public:
    using T = std::decay_t<std::invoke_result_t<G&>>;
    Watcher(G getter, F handler) : getter_(std::move(getter)), handler_(std::move(handler)) {
        evaluate_tracked([this] { value_ = getter_(); });
    }
    bool run() override {
        queued_ = false;
        fired_ = false;
        refresh();
        if (!fired_) return false;
        fired_ = false;
        UntrackedScope untracked;
        if constexpr (std::is_invocable_v<F&, const T&>)
            handler_(value_);
        else
            handler_();
        return true;
    }

private:
    void evaluate() override {
        evaluate_tracked([this] {
            T v = getter_();
            if (!(v == value_)) {
                value_ = std::move(v);
                fired_ = true;
            }
        });
    }
    G getter_;
    F handler_;
    T value_{};
    bool fired_ = false;
};

}  // namespace detail

// Owns a watcher; the watcher stops when the handle goes.
class Watch {
public:
    Watch() = default;
    explicit Watch(std::unique_ptr<detail::WatcherBase> w) : watcher_(std::move(w)) {}
    explicit operator bool() const { return static_cast<bool>(watcher_); }

private:
    std::unique_ptr<detail::WatcherBase> watcher_;
};

// Watches the value of `getter` (a binding-like callable); `handler` takes the new
// value or nothing.
template <class G, class F>
    requires std::invocable<G&>
[[nodiscard]] Watch on_change(G getter, F handler) {
    return Watch(std::make_unique<detail::Watcher<G, F>>(std::move(getter), std::move(handler)));
}

template <class T, class F>
[[nodiscard]] Watch on_change(const Property<T>& property, F handler) {
    return on_change([&property] { return property.get(); }, std::move(handler));
}

// Runs queued watchers until none is queued (a bound guards against cycles);
// returns how many handlers ran. Event loops call this after each event.
int run_change_watchers();

}  // namespace toolkit
