#pragma once
// The dependency graph under properties, callbacks, watchers and models.
//
// Writes push "may have changed" marks to dependents; reads pull: a marked node
// re-evaluates only when one of its sources really changed (its version moved),
// so diamonds evaluate once and equal results stop the wave.

#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit {

// Ends the program with `message` (the handler may be replaced, for tests).
[[noreturn]] void fault(std::string_view message);
using FaultHandler = void (*)(std::string_view message);
// Installs a fault handler that must not return (it may throw); returns the old one.
FaultHandler set_fault_handler(FaultHandler handler);

namespace detail {

// A growable array of plain links in 16 bytes: every property holds two of them.
template <class T>
class LinkList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LinkList() = default;
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;
    ~LinkList() { ::operator delete(data_); }

    std::uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    void pop_back() { --size_; }
    void push_back(const T& link) {
        if (size_ == capacity_) grow();
        data_[size_++] = link;
    }

private:
    void grow() {
        const std::uint32_t capacity = capacity_ ? capacity_ * 2 : 1;
        T* data = static_cast<T*>(::operator new(sizeof(T) * capacity));
        for (std::uint32_t i = 0; i < size_; ++i) data[i] = data_[i];
        ::operator delete(data_);
        data_ = data;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0, capacity_ = 0;
};

class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // Records this node as a source of the evaluation running now (if any), after
    // bringing it up to date.
    void track() const;
    // Brings a marked node up to date (re-evaluating when a source changed).
    void refresh() const;
    // The value changed by a write: bump the version and mark dependents.
    void notify_changed();

protected:
    enum class State : std::uint8_t { clean, check, dirty };

    // Re-computes the node's value; calls bump_version() when it changed.
    virtual void evaluate() {}
    // Called when a clean node first gets a mark (watchers queue themselves here).
    virtual void on_marked() {}
    // A source went away: bindings evaluate again when next read.
    virtual void on_source_destroyed() { mark(State::dirty); }
    void bump_version() { ++version_; }
    // Drops all recorded sources (when a binding goes).
    void clear_sources();
    // Marks the node as needing evaluation (a new binding).
    void mark_dirty() { mark(State::dirty); }
    // Declares the node up to date without evaluating (after an external re-run).
    void set_clean() { state_ = State::clean; }
    // Runs `fn` with this node as the evaluation that records reads; afterwards the
    // node's sources are exactly what `fn` read.
    template <class F>
    void evaluate_tracked(F&& fn);
    State state() const { return state_; }

private:
    // Each link is in both lists and knows its place in the other, so adding and
    // removing one is O(1) however many dependents a source has. Versions are only
    // compared for equality: a source would have to change 2^32 times between two
    // looks of a reader for a change to go unseen.
    struct Source {
        Node* node;
        std::uint32_t version;
        std::uint32_t at;  // index in node->dependents_
    };
    struct Dependent {
        Node* node;
        std::uint32_t at;  // index in node->sources_
    };
    void mark(State s);
    // Records a read at `cursor` (the reads so far this evaluation lie before it):
    // the link already there is kept when it is the same source, as it mostly is.
    void add_source(Node* source, std::uint32_t& cursor);
    // Drops the links from `cursor` on: sources not read this time.
    void drop_sources_from(std::uint32_t cursor);
    void remove_dependent_at(std::uint32_t i);
    void remove_source_at(std::uint32_t i);

    mutable LinkList<Source> sources_;
    mutable LinkList<Dependent> dependents_;
    // The evaluation that last recorded this node, and where (to skip duplicates).
    mutable const Node* last_reader_ = nullptr;
    mutable std::uint32_t last_reader_at_ = 0;
    std::uint32_t version_ = 0;
    mutable State state_ = State::clean;
    mutable bool evaluating_ = false;

    friend class EvaluationScope;
};

// The evaluation recording reads now (null outside bindings).
const Node* current_evaluation();

// Makes `node` the evaluation that records reads, restoring the previous one after.
class EvaluationScope {
public:
    explicit EvaluationScope(Node* node);
    ~EvaluationScope();
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;
    // Ends the evaluation's recording: the node forgets the sources it did not read.
    void finish();

private:
    Node* node_;
    Node* previous_;
    std::uint32_t previous_cursor_;
};

template <class F>
void Node::evaluate_tracked(F&& fn) {
    EvaluationScope scope(this);
    std::forward<F>(fn)();
    scope.finish();
}

}  // namespace detail

// While it lives, reads are not recorded as dependencies (handlers run from a binding).
class UntrackedScope : public detail::EvaluationScope {
public:
    UntrackedScope() : EvaluationScope(nullptr) {}
};

}  // namespace toolkit
