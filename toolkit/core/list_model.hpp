#pragma once
// ListModel<Row>: a shared list of plain records with row-change notification.
//
// Models are shared by pointer (ModelPtr). A property holding a model changes
// when it gets another model object, not when the rows of the same one change;
// bindings that read rows (row_count, row_data) follow row changes too.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/core/reactive.hpp"

namespace toolkit {

// Receives the row changes of a model (repeaters listen through this).
class ModelObserver {
public:
    virtual ~ModelObserver() = default;
    virtual void rows_changed(std::size_t first, std::size_t count) = 0;
    virtual void rows_inserted(std::size_t first, std::size_t count) = 0;
    virtual void rows_removed(std::size_t first, std::size_t count) = 0;
    virtual void model_reset() = 0;
};

class ModelBase : private detail::Node {
public:
    ModelBase() = default;
    ~ModelBase() override;
    virtual std::size_t row_count() const = 0;

    void add_observer(ModelObserver* o) { observers_.push_back(o); }
    void remove_observer(ModelObserver* o);

protected:
    void track_rows() const { track(); }
    void changed(std::size_t first, std::size_t count);
    void inserted(std::size_t first, std::size_t count);
    void removed(std::size_t first, std::size_t count);
    void reset();

private:
    template <class F>
    void each_observer(F f);
    std::vector<ModelObserver*> observers_;
};

template <class Row>
class ListModel : public ModelBase {
public:
    ListModel() = default;
    explicit ListModel(std::vector<Row> rows) : rows_(std::move(rows)) {}

    std::size_t row_count() const override {
        track_rows();
        return rows_.size();
    }
    // The row at `i`, or nothing past the end.
    std::optional<Row> row_data(std::size_t i) const {
        track_rows();
        if (i >= rows_.size()) return std::nullopt;
        return rows_[i];
    }
    // All rows (recorded as a dependency like row_data).
    const std::vector<Row>& rows() const {
        track_rows();
        return rows_;
    }

    void set_row_data(std::size_t i, Row row) {
        if (i >= rows_.size()) return;
        rows_[i] = std::move(row);
        changed(i, 1);
    }
    void push(Row row) {
        rows_.push_back(std::move(row));
        inserted(rows_.size() - 1, 1);
    }
    void insert(std::size_t i, Row row) {
        if (i > rows_.size()) i = rows_.size();
        rows_.insert(rows_.begin() + std::ptrdiff_t(i), std::move(row));
        inserted(i, 1);
    }
    void remove(std::size_t i) {
        if (i >= rows_.size()) return;
        rows_.erase(rows_.begin() + std::ptrdiff_t(i));
        removed(i, 1);
    }
    void set_rows(std::vector<Row> rows) {
        rows_ = std::move(rows);
        reset();
    }

private:
    std::vector<Row> rows_;
};

template <class Row>
using ModelPtr = std::shared_ptr<ListModel<Row>>;

// A new model object holding `rows`.
template <class Row>
ModelPtr<Row> make_model(std::vector<Row> rows = {}) {
    return std::make_shared<ListModel<Row>>(std::move(rows));
}

}  // namespace toolkit
