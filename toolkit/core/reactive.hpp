#pragma once
// The dependency graph under properties, callbacks, watchers and models.
//
// Writes push "may have changed" marks to dependents; reads pull: a marked node
// re-evaluates only when one of its sources really changed (its version moved),
// so diamonds evaluate once and equal results stop the wave.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

// Ends the program with `message` (the handler may be replaced, for tests).
[[noreturn]] void fault(std::string_view message);
using FaultHandler = void (*)(std::string_view message);
// Installs a fault handler that must not return (it may throw); returns the old one.
FaultHandler set_fault_handler(FaultHandler handler);

namespace detail {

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
    std::uint64_t version() const { return version_; }
    bool has_dependents() const { return !dependents_.empty(); }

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
    // removing one is O(1) however many dependents a source has.
    struct Source {
        Node* node;
        std::uint64_t version;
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

    mutable std::vector<Source> sources_;
    mutable std::vector<Dependent> dependents_;
    std::uint64_t version_ = 0;
    // The evaluation that last recorded this node, and where (to skip duplicates).
    mutable const Node* last_reader_ = nullptr;
    mutable std::uint32_t last_reader_at_ = 0;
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
