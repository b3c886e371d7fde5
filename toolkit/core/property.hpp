#pragma once
// Property<T>: a typed value or a binding, with automatic dependency tracking.
//
//   Property<float> width{100};
//   Property<float> half = [&] { return width() / 2; };  // re-evaluated when width changes
//
// Reading inside a binding records the dependency; a binding is evaluated lazily,
// when read, and only when something it read has changed. Writing an equal value
// notifies nobody; writing a value removes the binding.

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "toolkit/core/reactive.hpp"

namespace toolkit {

// A callable without arguments whose result converts to T.
template <class F, class T>
concept BindingFor = std::invocable<F&> && !std::convertible_to<F, T> &&
                     std::convertible_to<std::invoke_result_t<F&>, T>;

template <class T>
class Property : private detail::Node {
public:
    Property() requires std::default_initializable<T> = default;
    Property(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
    template <BindingFor<T> F>
    Property(F binding) {  // NOLINT
        bind(std::move(binding));
    }

    // The current value (evaluating the binding if needed); recorded as a dependency.
    const T& get() const {
        if (alias_) return alias_->get();
        track();
        return value_;
    }
    const T& operator()() const { return get(); }

    // Writes a value, dropping any binding; equal values notify nobody.
    void set(T value) {
        if (alias_) return alias_->set(std::move(value));
        const bool had_binding = static_cast<bool>(binding_);
        if (had_binding) {
            refresh();  // the value shown until now is the binding's
            binding_ = nullptr;
            clear_sources();
        }
        if (value_ == value) return;
        value_ = std::move(value);
        notify_changed();
    }
    Property& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    // Replaces the value by a binding, evaluated when next read.
    template <BindingFor<T> F>
    void bind(F binding) {
        if (alias_) return alias_->bind(std::move(binding));
        binding_ = [f = std::move(binding)]() mutable -> T { return T(f()); };
        // The old links stay until the evaluation replaces them (marks meanwhile find
        // the node dirty): rebinding many readers of one source edits no lists.
        mark_dirty();  // dependents get a mark and look again when next read
    }
    template <BindingFor<T> F>
    Property& operator=(F binding) {
        bind(std::move(binding));
        return *this;
    }

    // Two-way link with an outer property: from now on both are one value; at the
    // link the outer value wins. The outer property must outlive this one.
    void link(Property& outer) {
        Property* root = &outer;
        while (root->alias_) root = root->alias_;
        if (root == this) return;
        binding_ = nullptr;
        clear_sources();
        alias_ = root;
        notify_changed();
    }

    bool is_bound() const { return alias_ ? alias_->is_bound() : static_cast<bool>(binding_); }

    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

private:
    void evaluate() override {
        if (!binding_) return;
        evaluate_tracked([this] {
            T v = binding_();
            if (!(v == value_)) {
                value_ = std::move(v);
                bump_version();
            }
        });
    }

    T value_{};
    std::function<T()> binding_;
    Property* alias_ = nullptr;
};

}  // namespace toolkit
