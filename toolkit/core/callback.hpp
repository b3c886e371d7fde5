#pragma once
// Callback<R(Args...)>: one handler slot. Calling it without a handler returns R{}.
// The slot is itself a dependency: installing a handler re-evaluates the bindings
// that called the callback.

#include <functional>
#include <type_traits>
#include <utility>

#include "toolkit/core/reactive.hpp"

namespace toolkit {

template <class Sig>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> : private detail::Node {
public:
    Callback() = default;
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    // Calls the handler, or returns the default value when there is none.
    R operator()(Args... args) const {
        track();
        if (!handler_) return R();
        ++running_;
        struct Done {
            int& n;
            ~Done() { --n; }
        } done{running_};
        return handler_(std::forward<Args>(args)...);
    }

    // Installs the handler, replacing any earlier one. Setting the handler of a
    // callback while it runs is a fault.
    template <class F>
        requires std::is_invocable_r_v<R, F&, Args...>
    void set_handler(F handler) {
        if (running_ > 0) fault("Callback Handler set while called");
        handler_ = std::move(handler);
        notify_changed();
    }
    template <class F>
        requires std::is_invocable_r_v<R, F&, Args...>
    Callback& operator=(F handler) {
        set_handler(std::move(handler));
        return *this;
    }

    bool has_handler() const { return static_cast<bool>(handler_); }
    // A copy of the installed handler (empty without one), so that a new handler can wrap it.
    std::function<R(Args...)> handler() const { return handler_; }

private:
    std::function<R(Args...)> handler_;
    mutable int running_ = 0;
};

}  // namespace toolkit
