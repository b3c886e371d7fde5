#pragma once
// Property<T>: a typed value or a binding, with automatic dependency tracking.
//
//   Property<float> width{100};
//   Property<float> half = [&] { return width() / 2; };  // re-evaluated when width changes
//
// Reading inside a binding records the dependency; a binding is evaluated lazily,
// when read, and only when something it read has changed. Writing an equal value
// notifies nobody; writing a value removes the binding. A property without a
// binding holds one pointer's room for it (bindings live on the heap, or belong to
// the property's owner: see bind_shared).

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "toolkit/core/reactive.hpp"

namespace toolkit {

// A callable without arguments whose result converts to T.
template <class F, class T>
concept BindingFor = std::invocable<F&> && !std::convertible_to<F, T> &&
                     std::convertible_to<std::invoke_result_t<F&>, T>;

namespace detail {
// A property's binding: the callable, type-erased. `target` is the property evaluating
// it, so that one binding may serve several properties of its owner.
template <class T>
class Binding {
public:
    virtual ~Binding() = default;
    virtual T evaluate(const void* target) = 0;
    // Which callable type this holds (null: none that can be replaced in place).
    virtual const void* kind() const { return nullptr; }
};

template <class T, class F>
class BindingOf final : public Binding<T> {
public:
    explicit BindingOf(F f) : f_(std::move(f)) {}
    T evaluate(const void*) override { return T(f_()); }
    const void* kind() const override { return &tag; }
    // Takes a new callable of the same type into this block.
    void replace(F f) noexcept {
        f_.~F();
        ::new (static_cast<void*>(&f_)) F(std::move(f));
    }

    static inline char tag;  // its address tells the type (writable: never merged with another)

private:
    F f_;
};
}  // namespace detail

template <class T>
class Property : private detail::Node {
public:
    Property() requires std::default_initializable<T> = default;
    Property(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
    template <BindingFor<T> F>
    Property(F binding) {  // NOLINT
        bind(std::move(binding));
    }
    ~Property() override {
        if (!aliased_) drop_binding();
    }

    // The current value (evaluating the binding if needed); recorded as a dependency.
    const T& get() const {
        if (aliased_) return alias_->get();
        track();
        return value_;
    }
    const T& operator()() const { return get(); }

    // Writes a value, dropping any binding; equal values notify nobody.
    void set(T value) {
        if (aliased_) return alias_->set(std::move(value));
        if (binding_) {
            refresh();  // the value shown until now is the binding's
            drop_binding();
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
        if (aliased_) return alias_->bind(std::move(binding));
        using Of = detail::BindingOf<T, F>;
        if constexpr (std::is_nothrow_move_constructible_v<F>) {
            // Rebinding with a callable of the same type (a binding renewed in a loop)
            // reuses the block.
            if (binding_ && !shared_ && binding_->kind() == &Of::tag) {
                static_cast<Of*>(binding_)->replace(std::move(binding));
                mark_dirty();
                return;
            }
        }
        auto* made = new Of(std::move(binding));
        drop_binding();
        binding_ = made;
        // The old links stay until the evaluation replaces them (marks meanwhile find
        // the node dirty): rebinding many readers of one source edits no lists.
        mark_dirty();  // dependents get a mark and look again when next read
    }
    // Binds to a binding that belongs to someone else and outlives this property (an
    // owner's defaults: one binding object for several of its properties).
    void bind_shared(detail::Binding<T>& binding) {
        if (aliased_) return alias_->bind_shared(binding);
        drop_binding();
        binding_ = &binding;
        shared_ = true;
        mark_dirty();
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
        while (root->aliased_) root = root->alias_;
        if (root == this) return;
        if (!aliased_) drop_binding();
        clear_sources();
        alias_ = root;
        aliased_ = true;
        notify_changed();
    }

    bool is_bound() const { return aliased_ ? alias_->is_bound() : binding_ != nullptr; }

    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

private:
    void evaluate() override {
        if (aliased_ || !binding_) return;
        evaluate_tracked([this] {
            T v = binding_->evaluate(this);
            if (!(v == value_)) {
                value_ = std::move(v);
                bump_version();
            }
        });
    }

    // Not while aliased_.
    void drop_binding() {
        if (!shared_) delete binding_;
        binding_ = nullptr;
        shared_ = false;
    }

    T value_{};
    bool aliased_ = false;
    bool shared_ = false;  // binding_ is not ours
    union {
        detail::Binding<T>* binding_ = nullptr;
        Property* alias_;  // while aliased_: the outer property that holds the value
    };
};

namespace detail {
// What readers of absent lazy properties depend on: it changes when one of them is made.
class Presence : public Node {
public:
    void read() const { track(); }
    // `property` has just been made: the readers look again.
    virtual void made(const void* property);
    // `property` is getting a binding.
    virtual void binding(const void* /*property*/) {}
};
}  // namespace detail

namespace detail {
// Rare state is made in bursts (a page's elements at once, three limits for a fixed width):
// slots of one size, from blocks of 64 kept for the thread's life, so making one costs no
// allocator call. A slot given back on another thread joins that thread's free list.
template <std::size_t Size, std::size_t Align>
class SlotPool {
public:
    static void* take() {
        SlotPool& p = instance();
        if (!p.free_) p.grow();
        Slot* s = p.free_;
        unpoison(s);
        p.free_ = s->next;
        return s;
    }
    static void give(void* slot) {
        SlotPool& p = instance();
        Slot* s = static_cast<Slot*>(slot);
        s->next = p.free_;
        p.free_ = s;
        poison(s);
    }

private:
    union Slot {
        Slot* next;
        alignas(Align) unsigned char bytes[Size];
    };
    static constexpr std::size_t BLOCK = 64;

    // Never destroyed: an element may outlive the thread's own destructors.
    static SlotPool& instance() {
        thread_local SlotPool* pool = new SlotPool;
        return *pool;
    }
    void grow() {
        Slot* block = new Slot[BLOCK];
        blocks_ = new Block{blocks_, block};
        for (std::size_t i = BLOCK; i-- > 0;) {
            block[i].next = free_;
            free_ = &block[i];
            poison(&block[i]);
        }
    }
    // The sanitizer reports a use of a slot given back, as it would of freed memory.
    static void poison([[maybe_unused]] Slot* s) {
#if defined(__SANITIZE_ADDRESS__)
        __asan_poison_memory_region(s, sizeof(Slot));
#endif
    }
    static void unpoison([[maybe_unused]] Slot* s) {
#if defined(__SANITIZE_ADDRESS__)
        __asan_unpoison_memory_region(s, sizeof(Slot));
#endif
    }

    struct Block {
        Block* previous;
        Slot* slots;
    };
    Slot* free_ = nullptr;
    Block* blocks_ = nullptr;  // kept reachable for leak checkers
};

template <class P>
struct PooledDelete {
    void operator()(P* p) const {
        p->~P();
        SlotPool<sizeof(P), alignof(P)>::give(p);
    }
};
}  // namespace detail

// A property that takes room only once written or bound, for rarely set state: until then it
// reads as `Default`, and its readers depend on the presence node, which tells them when it
// is made. The presence node must outlive it. `Default` is a type whose constexpr `value` is
// the default (std::true_type, or a small struct for a float: clang 14 takes no
// floating-point template arguments).
template <class T, class Default>
class LazyProperty {
public:
    explicit LazyProperty(detail::Presence& presence) : presence_(&presence) {}
    LazyProperty(const LazyProperty&) = delete;
    LazyProperty& operator=(const LazyProperty&) = delete;

    const T& get() const {
        if (property_) return property_->get();
        presence_->read();
        return default_value;
    }
    const T& operator()() const { return get(); }

    // Writing the default while absent changes nothing and makes nothing.
    void set(T value) {
        if (!property_ && value == default_value) return;
        made().set(std::move(value));
    }
    LazyProperty& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    template <BindingFor<T> F>
    void bind(F binding) {
        Property<T>& p = made();
        presence_->binding(&p);
        p.bind(std::move(binding));
    }
    template <BindingFor<T> F>
    LazyProperty& operator=(F binding) {
        bind(std::move(binding));
        return *this;
    }
    void link(Property<T>& outer) { made().link(outer); }
    bool is_bound() const { return property_ && property_->is_bound(); }

    // The property itself, made now when it is absent.
    Property<T>& made() {
        if (!property_) {
            void* slot = detail::SlotPool<sizeof(Property<T>), alignof(Property<T>)>::take();
            property_.reset(new (slot) Property<T>(default_value));
            presence_->made(property_.get());
        }
        return *property_;
    }
    // Null while absent.
    const Property<T>* existing() const { return property_.get(); }

    static constexpr T default_value = Default::value;

private:
    std::unique_ptr<Property<T>, detail::PooledDelete<Property<T>>> property_;
    detail::Presence* presence_;
};

}  // namespace toolkit
