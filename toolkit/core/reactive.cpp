#include "toolkit/core/reactive.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace toolkit {
namespace {

[[noreturn]] void default_fault(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

FaultHandler fault_handler = default_fault;
thread_local detail::Node* evaluating = nullptr;
// How many of the evaluating node's sources this evaluation has read so far.
thread_local std::uint32_t cursor = 0;

}  // namespace

void fault(std::string_view message) {
    fault_handler(message);
    default_fault(message);  // a handler that returns still ends the program
}

FaultHandler set_fault_handler(FaultHandler handler) {
    return std::exchange(fault_handler, handler ? handler : default_fault);
}

namespace detail {

const Node* current_evaluation() { return evaluating; }

EvaluationScope::EvaluationScope(Node* node) : node_(node), previous_(evaluating), previous_cursor_(cursor) {
    evaluating = node;
    cursor = 0;
}
EvaluationScope::~EvaluationScope() {
    evaluating = previous_;
    cursor = previous_cursor_;
}
void EvaluationScope::finish() {
    if (node_) node_->drop_sources_from(cursor);
}

Node::~Node() {
    clear_sources();
    while (!dependents_.empty()) {
        const Dependent d = dependents_.back();
        dependents_.pop_back();
        d.node->remove_source_at(d.at);
        d.node->on_source_destroyed();
    }
}

void Node::clear_sources() { drop_sources_from(0); }

void Node::drop_sources_from(std::uint32_t from) {
    while (sources_.size() > from) {
        sources_.back().node->remove_dependent_at(sources_.back().at);
        sources_.pop_back();
    }
}

// Swap-and-pop; the moved link's other end learns its new place.
void Node::remove_dependent_at(std::uint32_t i) {
    if (i + 1 != dependents_.size()) {
        dependents_[i] = dependents_.back();
        const Dependent& moved = dependents_[i];
        moved.node->sources_[moved.at].at = i;
    }
    dependents_.pop_back();
}

void Node::remove_source_at(std::uint32_t i) {
    if (i + 1 != sources_.size()) {
        sources_[i] = sources_.back();
        const Source& moved = sources_[i];
        moved.node->dependents_[moved.at].at = i;
    }
    sources_.pop_back();
}

void Node::add_source(Node* source, std::uint32_t& at) {
    // A source destroyed during the evaluation took its link out of the list.
    if (at > sources_.size()) at = sources_.size();
    // Read in the same place as last time: the link stays.
    if (at < sources_.size() && sources_[at].node == source) {
        sources_[at].version = source->version_;
        source->last_reader_ = this;
        source->last_reader_at_ = at++;
        return;
    }
    // Read again by this evaluation: refresh the version seen.
    const std::uint32_t known = source->last_reader_at_;
    if (source->last_reader_ == this && known < at && sources_[known].node == source) {
        sources_[known].version = source->version_;
        return;
    }
    if (at <= 8) {
        for (std::uint32_t i = 0; i < at; ++i) {
            if (sources_[i].node == source) {
                sources_[i].version = source->version_;
                return;
            }
        }
    }
    // A new link at `at`; the unread link there moves to the end.
    const Source link{source, source->version_, source->dependents_.size()};
    source->dependents_.push_back({this, at});
    if (at < sources_.size()) {
        const Source moved = sources_[at];
        moved.node->dependents_[moved.at].at = sources_.size();
        sources_.push_back(moved);
        sources_[at] = link;
    } else {
        sources_.push_back(link);
    }
    source->last_reader_ = this;
    source->last_reader_at_ = at++;
}

void Node::track() const {
    refresh();
    Node* e = evaluating;
    if (e && e != this) e->add_source(const_cast<Node*>(this), cursor);
}

void Node::refresh() const {
    if (evaluating_) fault("Binding loop detected");
    if (state_ == State::clean) return;
    auto* self = const_cast<Node*>(this);
    if (state_ == State::check) {
        for (std::uint32_t i = 0; i < sources_.size(); ++i) {
            const Source s = sources_[i];
            s.node->refresh();
            if (s.node->version_ != s.version) {
                state_ = State::dirty;
                break;
            }
        }
        if (state_ == State::check) {
            state_ = State::clean;
            return;
        }
    }
    evaluating_ = true;
    // Clean before evaluating, so marks arriving during evaluation are kept.
    state_ = State::clean;
    self->evaluate();
    evaluating_ = false;
}

void Presence::made(const void*) { notify_changed(); }

void Node::notify_changed() {
    ++version_;
    // A copy: on_marked hooks may not change the graph, but a dependent's
    // destruction inside a hook must not invalidate the loop.
    for (std::uint32_t i = 0; i < dependents_.size(); ++i) dependents_[i].node->mark(State::dirty);
}

void Node::mark(State s) {
    if (state_ >= s) return;
    const bool was_clean = state_ == State::clean;
    state_ = s;
    if (was_clean) {
        on_marked();
        for (std::uint32_t i = 0; i < dependents_.size(); ++i) dependents_[i].node->mark(State::check);
    }
}

}  // namespace detail
}  // namespace toolkit


namespace toolkit {
namespace {
thread_local std::vector<detail::WatcherBase*> watcher_queue;
thread_local std::vector<detail::WatcherBase*>* running_batch = nullptr;
}

namespace detail {

WatcherBase::~WatcherBase() {
    std::erase(watcher_queue, this);
    // A handler may destroy a watcher that waits later in the batch being run.
    if (running_batch) std::replace(running_batch->begin(), running_batch->end(), this, static_cast<WatcherBase*>(nullptr));
}

void WatcherBase::on_marked() {
    if (!queued_) {
        queued_ = true;
        watcher_queue.push_back(this);
    }
}

}  // namespace detail

int run_change_watchers() {
    int ran = 0;
    // Handlers may change watched values again; a cycle stops after this many rounds.
    for (int round = 0; round < 100 && !watcher_queue.empty(); ++round) {
        std::vector<detail::WatcherBase*> batch;
        batch.swap(watcher_queue);
        auto* outer = std::exchange(running_batch, &batch);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            detail::WatcherBase* w = batch[i];
            if (w && w->run()) ++ran;
        }
        running_batch = outer;
    }
    return ran;
}

}  // namespace toolkit


namespace toolkit {

ModelBase::~ModelBase() = default;

}  // namespace toolkit
