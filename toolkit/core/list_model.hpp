#pragma once
// ListModel<Row>: a shared list of plain records.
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

class ModelBase : private detail::Node {
public:
    ModelBase() = default;
    ~ModelBase() override;
    virtual std::size_t row_count() const = 0;

protected:
    void track_rows() const { track(); }
    void rows_changed() { notify_changed(); }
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
        rows_changed();
    }
    void push(Row row) {
        rows_.push_back(std::move(row));
        rows_changed();
    }
    void insert(std::size_t i, Row row) {
        if (i > rows_.size()) i = rows_.size();
        rows_.insert(rows_.begin() + std::ptrdiff_t(i), std::move(row));
        rows_changed();
    }
    void remove(std::size_t i) {
        if (i >= rows_.size()) return;
        rows_.erase(rows_.begin() + std::ptrdiff_t(i));
        rows_changed();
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
