// A segmented control built the way ui/ builds components: a declarative
// constructor with bindings, an animated thumb and a repeater of segments.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"

using namespace toolkit;

namespace {

const Color MUTED = Color::from_rgb(0x6A6E77), TEXT = Color::from_rgb(0x111214);

// Height is the item height plus 2 px above and below for the inset thumb; with the default 28 the
// control is 32 tall.
struct SegmentedControl : Element {
    Property<ModelPtr<std::string>> model;
    Property<int> current_index{0};
    Property<float> item_height{28};
    Callback<void(int)> selected;
    // Splits the width less the 2 px inset on each side evenly between rows, dividing by at least
    // 1 so an empty or absent model gives one full-width slot. With width 186 and three rows: (186
    // - 4) / 3 ≈ 60.67.
    Property<float> item_width = [this] {
        const std::size_t n = model() ? model()->row_count() : 0;
        return (width() - 4) / float(std::max<std::size_t>(n, 1));
    };
    Rectangle* thumb = nullptr;
    // Filled by the repeater as each row's label is built; nothing here removes entries.
    std::vector<Text*> labels;

    SegmentedControl() {
        height = [this] { return item_height() + 4; };
        auto& track = add<Rectangle>();
        track.radius = 9;
        auto& t = add<Rectangle>();
        // The thumb eases toward its slot whenever current_index or item_width changes, whether
        // from a click or a parent's write. Index 2 gives 60.67 * 2 + 2 ≈ 123.33.
        t.x = animate([this] { return item_width() * float(current_index()) + 2; }, 180ms,
                      cubic_bezier(0.2f, 0.8f, 0.2f, 1));
        t.y = 2;
        t.width = [this] { return item_width(); };
        t.height = [this] { return item_height(); };
        t.radius = 7;
        thumb = &t;
        // Each row's bindings keep a reference to its RepeatedItem and read index() and data()
        // when evaluated, so they follow the item.
        auto& segments = add<Repeater<std::string>>([this](Element& place, const RepeatedItem<std::string>& item) {
            auto& root = place.add<Element>();
            root.x = [this, &item] { return float(item.index()) * item_width() + 2; };
            root.y = 2;
            root.width = [this] { return item_width(); };
            root.height = [this] { return item_height(); };
            auto& area = root.add<TouchArea>();
            auto& label = root.add<Text>();
            label.text = [&item] { return item.data(); };
            // Centres the label inside its segment from the text's natural width.
            label.x = [&label, &root] { return (root.width() - label.natural_size().width) / 2; };
            label.font_weight = [this, &item] { return item.index() == current_index() ? 600 : 400; };
            label.color = [this, &item, &area] {
                // A label is dark while its segment is selected or the pointer is over that
                // segment's touch area.
                return item.index() == current_index() || area.has_hover() ? TEXT : MUTED;
            };
            area.mouse_cursor = CursorShape::pointing_hand;
            // current_index is written before selected runs, so the handler already reads the new
            // index. A click on the segment that is already current still notifies.
            area.clicked = [this, &item] {
                current_index = item.index();
                selected(item.index());
            };
            labels.push_back(&label);
        });
        // The repeater reads its rows through the control's model property.
        segments.model = [this] { return model(); };
    }
};

struct Fixture {
    HeadlessPlatform platform;
    Window window;
    SegmentedControl* control;
    HeadlessWindowBackend& native = HeadlessPlatform::backend_of(window);

    Fixture() {
        control = &window.add<SegmentedControl>();
        control->width = 186;
        control->model = make_model<std::string>({"Values", "Harmony", "Library"});
        window.set_size({200, 100});
        window.show();
    }
};

}  // namespace

TEST_CASE_FIXTURE(Fixture, "thumb positions, click order and the thumb's slide") {
    CHECK(control->height() == 32);
    CHECK(control->item_width() == doctest::Approx(60.67).epsilon(1e-3));
    CHECK(control->thumb->x() == doctest::Approx(2));

    std::vector<std::string> log;
    control->selected = [&](int i) { log.push_back("selected " + std::to_string(i) + " index " +
                                                   std::to_string(control->current_index())); };
    // Segment 2 spans x ≈ 123.33 to 184, so x 150 falls inside it.
    native.click(150, 10);  // segment 2
    CHECK(log == std::vector<std::string>{"selected 2 index 2"});
    CHECK(control->labels[2]->font_weight() == 600);
    CHECK(control->labels[0]->font_weight() == 400);
    CHECK(control->labels[0]->color() == MUTED);
    // The thumb slides over 180 ms with the easing; values at chosen times.
    CHECK(control->thumb->x() == doctest::Approx(2));
    platform.advance(90ms);
    // Halfway through the 180 ms, the easing has covered about 94.6% of the 121.33 px distance.
    CHECK(control->thumb->x() == doctest::Approx(2 + 121.33f * 0.9461f).epsilon(1e-3));
    platform.advance(90ms);
    CHECK(control->thumb->x() == doctest::Approx(123.33).epsilon(1e-3));
    CHECK(Animations::instance().running() == 0);

    native.click(150, 10);  // the current segment still notifies
    CHECK(log.size() == 2);
    control->current_index = 1;  // a parent's write moves the thumb too
    platform.advance(180ms);
    // Index 1: 60.67 + 2 ≈ 62.67.
    CHECK(control->thumb->x() == doctest::Approx(62.67).epsilon(1e-3));
}

TEST_CASE_FIXTURE(Fixture, "hover colours a segment label and shows the hand cursor") {
    // Segment 1 spans x ≈ 62.67 to 123.33.
    native.pointer_move(100, 10);  // segment 1
    CHECK(control->labels[1]->color() == TEXT);
    CHECK(native.cursor() == CursorShape::pointing_hand);
    // y 60 lies below the control's 32 px height, so no segment is hovered.
    native.pointer_move(100, 60);  // below the control
    CHECK(control->labels[1]->color() == MUTED);
    CHECK(native.cursor() == CursorShape::arrow);
}

TEST_CASE_FIXTURE(Fixture, "an empty model leaves a thumb as wide as the control less 4") {
    control->model = make_model<std::string>();
    window.update();
    CHECK(control->labels.size() == 3);  // built before
    // No rows means the divisor falls back to 1: (186 - 4) / 1 = 182, and the thumb stays at x 2
    // for index 0.
    CHECK(control->thumb->width() == doctest::Approx(182));
    CHECK(control->thumb->x() == doctest::Approx(2));
}
