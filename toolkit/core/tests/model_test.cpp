#include <doctest/doctest.h>

#include <string>

#include "toolkit/core/list_model.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"

using namespace toolkit;

TEST_CASE("a model property changes with a new model object, not with the same one") {
    auto first = make_model<std::string>({"a", "b"});
    Property<ModelPtr<std::string>> model{first};
    int changes = 0;
    Watch w = on_change(model, [&] { ++changes; });
    model = first;
    run_change_watchers();
    CHECK(changes == 0);
    model = make_model<std::string>({"a", "b"});  // equal rows, new object
    run_change_watchers();
    CHECK(changes == 1);
}

TEST_CASE("bindings that read rows follow row changes") {
    auto m = make_model<int>({1, 2, 3});
    Property<int> sum = [&] {
        int s = 0;
        for (std::size_t i = 0; i < m->row_count(); ++i) s += *m->row_data(i);
        return s;
    };
    CHECK(sum() == 6);
    m->push(4);
    CHECK(sum() == 10);
    m->set_row_data(0, 10);
    CHECK(sum() == 19);
    m->remove(1);
    CHECK(sum() == 17);
    CHECK_FALSE(m->row_data(3).has_value());
}
