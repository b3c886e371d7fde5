#pragma once
// Dynamic places: conditional and repeated elements, created and destroyed lazily
// before layout, painting or a tree walk. A place is transparent: its instances
// count as children of the place's parent (in its layout too).

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/core/list_model.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/elements/element.hpp"

namespace toolkit {

class DynamicPlace;

namespace detail {
class PlaceNode final : public Node {
public:
    explicit PlaceNode(DynamicPlace& p) : place_(p) {}
    template <class F>
    void record(F&& f) {
        evaluate_tracked(std::forward<F>(f));
        set_clean();
    }
    void settle() { refresh(); }
    bool pending = false;
    std::size_t pending_at = 0;  // its entry in the pending list while pending

private:
    void on_marked() override;
    void evaluate() override;
    DynamicPlace& place_;
};
}  // namespace detail

class DynamicPlace : public Element {
public:
    DynamicPlace();
    ~DynamicPlace() override;
    bool is_place() const override { return true; }
    // Brings the instances up to date when what they depend on changed.
    void update();
    // Instances currently held.
    std::size_t instance_count() const { return children().size(); }

protected:
    // Re-reads the inputs (recorded) and creates or drops instances.
    virtual void sync() = 0;
    void resync();
    friend class detail::PlaceNode;
    friend void update_dynamic_places();
    detail::PlaceNode node_{*this};
    bool dirty_ = true;
};

// Creates its content while `condition` is true and destroys it when false.
class Conditional final : public DynamicPlace {
public:
    using Builder = std::function<void(Element& place)>;
    explicit Conditional(Builder build) : build_(std::move(build)) {}
    Property<bool> condition{false};

protected:
    void sync() override;

private:
    Builder build_;
    bool built_ = false;
};

// How a repeater follows a new model object.
enum class RepeatPolicy : std::uint8_t {
    rebuild,        // a new model object drops all instances and creates them afresh
    keep_by_index,  // instances stay by position and receive the new row data
};

// What an instance of a repeater sees: its position and row, both live.
template <class Row>
struct RepeatedItem {
    Property<int> index{0};
    Property<Row> data;
};

// One instance per row of `model`; row changes of the same model push new data.
template <class Row>
    requires std::equality_comparable<Row> && std::default_initializable<Row>
class Repeater final : public DynamicPlace {
public:
    // `build` adds one instance to `place` for `item`.
    using Builder = std::function<void(Element& place, const RepeatedItem<Row>& item)>;
    explicit Repeater(Builder build, RepeatPolicy policy = RepeatPolicy::rebuild)
        : build_(std::move(build)), policy_(policy) {}
    ~Repeater() override { clear_children(); }

    Property<ModelPtr<Row>> model;
    // Runs for each root element of an instance just before the repeater drops it
    // (its row is gone, or a rebuild replaces it), while it is still whole; not
    // while the repeater itself is destroyed.
    Callback<void(Element& instance)> dropping;

protected:
    void sync() override {
        const ModelPtr<Row>& m = model();
        const std::size_t n = m ? m->row_count() : 0;
        if (m != shown_ && policy_ == RepeatPolicy::rebuild) {
            for (Slot& slot : items_)
                for (Element* e : slot.roots) dropping(*e);
            clear_children();
            items_.clear();
        }
        shown_ = m;
        UntrackedScope untracked;  // instances are not part of the place's inputs
        for (std::size_t i = 0; i < std::min(n, items_.size()); ++i) items_[i].item->data = *m->row_data(i);
        while (items_.size() > n) {
            for (Element* e : items_.back().roots) dropping(*e);
            for (Element* e : items_.back().roots) remove_child(*e);
            items_.pop_back();
        }
        while (items_.size() < n) {
            const std::size_t i = items_.size();
            Slot slot{std::make_unique<RepeatedItem<Row>>(), {}};
            slot.item->index = int(i);
            slot.item->data = *m->row_data(i);
            const std::size_t before = children().size();
            build_(*this, *slot.item);
            for (std::size_t k = before; k < children().size(); ++k) slot.roots.push_back(children()[k].get());
            items_.push_back(std::move(slot));
        }
    }

private:
    struct Slot {
        std::unique_ptr<RepeatedItem<Row>> item;
        std::vector<Element*> roots;
    };
    Builder build_;
    RepeatPolicy policy_;
    ModelPtr<Row> shown_;
    std::vector<Slot> items_;
};

// Brings every dynamic place of the thread's windows up to date, parents first.
void update_dynamic_places();

}  // namespace toolkit
