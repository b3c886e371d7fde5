#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

namespace {
struct Cell {
    std::string label;
    bool operator==(const Cell&) const = default;
};

struct Fixture {
    std::vector<std::string> log;  // outlives the window: instances log their end
    HeadlessPlatform platform;
    Window window;
    Fixture() { window.set_size({300, 300}); }
};

// Counts constructions and destructions of instances.
struct Probe : Element {
    std::vector<std::string>& log;
    std::string name;
    Probe(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) { log.push_back("+" + name); }
    ~Probe() override { log.push_back("-" + name); }
};
}  // namespace

TEST_CASE_FIXTURE(Fixture, "repeater policies: rebuild on a new model, or keep instances by index") {
    for (RepeatPolicy policy : {RepeatPolicy::rebuild, RepeatPolicy::keep_by_index}) {
        CAPTURE(int(policy));
        log.clear();
        auto& row = window.add<Row>();
        std::vector<Text*> texts;
        auto& rep = row.add<Repeater<Cell>>(
            [&](Element& place, const RepeatedItem<Cell>& item) {
                auto& probe = place.add<Probe>(log, "cell");
                probe.fixed_width(20);
                auto& t = probe.add<Text>();
                t.text = [&item] { return std::to_string(item.index()) + ":" + item.data().label; };
                texts.push_back(&t);
            },
            policy);
        auto first = make_model<Cell>({{"a"}, {"b"}});
        rep.model = first;
        window.update();
        CHECK(log == std::vector<std::string>{"+cell", "+cell"});
        CHECK(texts[1]->text() == "1:b");
        CHECK(row.expanded_children().size() == 2);

        first->set_row_data(1, {"B"});  // same model: the row data is pushed
        window.update();
        CHECK(log.size() == 2);
        CHECK(texts[1]->text() == "1:B");
        first->push({"c"});
        window.update();
        CHECK(log.size() == 3);
        CHECK(rep.instance_count() == 3);

        log.clear();
        rep.model = make_model<Cell>({{"x"}, {"y"}});
        window.update();
        if (policy == RepeatPolicy::rebuild) {
            CHECK(log == std::vector<std::string>{"-cell", "-cell", "-cell", "+cell", "+cell"});
        } else {
            CHECK(log == std::vector<std::string>{"-cell"});
            CHECK(texts[0]->text() == "0:x");
        }
        window.root().remove_child(row);
    }
}

TEST_CASE_FIXTURE(Fixture, "a repeater reports each instance it drops while the instance is still whole") {
    for (RepeatPolicy policy : {RepeatPolicy::rebuild, RepeatPolicy::keep_by_index}) {
        CAPTURE(int(policy));
        log.clear();
        auto& rep = window.add<Repeater<Cell>>(
            [&](Element& place, const RepeatedItem<Cell>& item) {
                auto& probe = place.add<Probe>(log, item.data().label);
                probe.add<Text>().text = [&item] { return item.data().label; };
            },
            policy);
        rep.dropping = [&](Element& e) {
            auto& probe = dynamic_cast<Probe&>(e);
            log.push_back("drop " + probe.name + " " + dynamic_cast<Text&>(*probe.children()[0]).text());
        };
        auto model = make_model<Cell>({{"a"}, {"b"}, {"c"}});
        rep.model = model;
        window.update();
        log.clear();
        model->remove(1);  // rows shift: the last instance goes
        window.update();
        CHECK(log == std::vector<std::string>{"drop c c", "-c"});
        log.clear();
        rep.model = make_model<Cell>({{"x"}});
        window.update();
        if (policy == RepeatPolicy::rebuild)
            CHECK(log == std::vector<std::string>{"drop a a", "drop b c", "-a", "-b", "+x"});
        else
            CHECK(log == std::vector<std::string>{"drop b c", "-b"});  // kept instances take their rows first
        log.clear();
        window.root().remove_child(rep);  // the repeater itself going is no drop
        CHECK(log == std::vector<std::string>{policy == RepeatPolicy::rebuild ? "-x" : "-a"});
    }
}

TEST_CASE_FIXTURE(Fixture, "one update pass: many marked places, parents first, dropped ones skipped") {
    Property<bool> outer{true};
    Property<int> current{0};
    auto& place = window.add<Conditional>([&](Element& p) {
        for (int i = 0; i < 50; ++i) {
            auto& inner = p.add<Conditional>([&, i](Element& q) { q.add<Probe>(log, std::to_string(i)); });
            inner.condition = [&, i] { return current() == i; };
        }
    });
    place.condition = [&] { return outer(); };
    window.update();
    CHECK(log == std::vector<std::string>{"+0"});
    current = 7;  // marks all 50 inner places
    window.update();
    CHECK(log == std::vector<std::string>{"+0", "-0", "+7"});
    // The outer place drops the inner ones that are marked in the same pass.
    log.clear();
    current = 9;
    outer = false;
    window.update();
    CHECK(log == std::vector<std::string>{"-7"});
    outer = true;
    window.update();
    CHECK(log == std::vector<std::string>{"-7", "+9"});
}

TEST_CASE_FIXTURE(Fixture, "conditional places are created parents first, in tree order, and lazily") {
    Property<int> tab{0};
    auto add_page = [&](Element& parent, int index) {
        auto& place = parent.add<Conditional>([&, index](Element& p) {
            p.add<Probe>(log, "page" + std::to_string(index));
            if (index == 1) {
                // A place inside an instance comes up in the same update.
                auto& inner = p.add<Conditional>([&](Element& q) { q.add<Probe>(log, "hint"); });
                inner.condition = [&] { return tab() == 1; };
            }
        });
        place.condition = [&, index] { return tab() == index; };
    };
    for (int i = 0; i < 3; ++i) add_page(window.root(), i);
    CHECK(log.empty());  // nothing before an update, layout, paint or walk
    window.update();
    CHECK(log == std::vector<std::string>{"+page0"});
    tab = 1;
    CHECK(log.size() == 1);
    window.update();
    CHECK(log == std::vector<std::string>{"+page0", "-page0", "+page1", "+hint"});
    // A tree walk brings places up to date first and visits their instances.
    tab = 2;
    std::vector<std::string> seen;
    window.walk([&](Element& e) {
        if (auto* p = dynamic_cast<Probe*>(&e)) seen.push_back(p->name);
        return true;
    });
    CHECK(seen == std::vector<std::string>{"page2"});
}

TEST_CASE_FIXTURE(Fixture, "tree walks in order and in reverse, and text labels follow their text") {
    auto& a = window.add<Text>();
    a.text = "first";
    auto& group = window.add<Element>();
    auto& b = group.add<Text>();
    b.text = "second";
    auto& image = group.add<ImageView>();
    (void)image;
    auto& place = window.add<Repeater<Cell>>([](Element& p, const RepeatedItem<Cell>& item) {
        auto& t = p.add<Text>();
        t.text = [&item] { return item.data().label; };
    });
    place.model = make_model<Cell>({{"third"}});
    auto labels = [&](Window::Order order) {
        std::vector<std::string> out;
        window.walk(
            [&](Element& e) {
                if (e.accessible_role() != AccessibleRole::none) out.push_back(e.accessible_label());
                return true;
            },
            order);
        return out;
    };
    CHECK(labels(Window::Order::forward) == std::vector<std::string>{"first", "second", "", "third"});
    CHECK(labels(Window::Order::reverse) == std::vector<std::string>{"third", "", "second", "first"});
    CHECK(image.accessible_role() == AccessibleRole::image);
    CHECK(group.accessible_role() == AccessibleRole::none);
    a.text = "changed";
    CHECK(a.accessible_label() == "changed");
    CHECK_FALSE(a.accessible_action(AccessibleAction::expand));  // unsupported: nothing happens
}

TEST_CASE_FIXTURE(Fixture, "the construction count tells what a pass built: none for kept instances") {
    auto& column = window.add<Column>();
    auto& rep = column.add<Repeater<Cell>>(
        [](Element& place, const RepeatedItem<Cell>& item) {
            auto& r = place.add<Rectangle>();
            r.add<Text>().text = [&item] { return item.data().label; };
        },
        RepeatPolicy::keep_by_index);
    rep.model = make_model<Cell>({{"a"}, {"b"}});
    window.show();
    const std::uint64_t before = Element::constructed_count();
    rep.model = make_model<Cell>({{"c"}, {"d"}});
    window.update();
    CHECK(Element::constructed_count() == before);
    rep.model = make_model<Cell>({{"c"}, {"d"}, {"e"}});
    window.update();
    CHECK(Element::constructed_count() == before + 2);
}

TEST_CASE_FIXTURE(Fixture, "elements are found by test name, hidden ones and dynamic instances included") {
    auto& hidden = window.add<Element>();
    hidden.test_name = "hidden";
    hidden.visible = false;
    auto& inner = hidden.add<Text>();
    inner.test_name = "inner";
    auto& place = window.add<Conditional>([](Element& p) { p.add<Element>().test_name = "built"; });
    CHECK(find_by_test_name(window, "hidden") == &hidden);
    CHECK(find_by_test_name(window, "inner") == &inner);
    CHECK(find_by_test_name(window, "built") == nullptr);
    place.condition = true;  // the walk brings the place up to date first
    Element* built = find_by_test_name(window, "built");
    REQUIRE(built);
    CHECK(built->parent() == &place);
    CHECK(find_by_test_name(window, "missing") == nullptr);
}
