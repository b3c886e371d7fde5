#include "ui/settings/about_section.hpp"

#include <chrono>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/main_window.hpp"

namespace ui {

using namespace std::chrono_literals;
using toolkit::Color;

AboutCard::AboutCard() {
    Globals& g = globals();
    Theme& theme = g.theme;
    alignment = toolkit::LayoutAlignment::start;

    auto& header = add<toolkit::Row>();
    header.test_name = "about.header";
    header.padding(14);
    header.spacing = 12;
    auto& image_cell = header.add<toolkit::Element>();
    image_cell.fixed_width(40);
    // The image's own size is in device pixels (round(40 x scale)): the cell asks
    // for 40 logical px whatever the scale, and takes the header's height.
    image_cell.min_height = 40;
    image_cell.preferred_height = 40;
    image_cell.max_height = toolkit::UNBOUNDED;
    auto& image = image_cell.add<toolkit::ImageView>();
    image.test_name = "about.icon";
    image.source = [this] { return icon_large(); };
    image.x = 0;
    image.width = 40;
    image.height = 40;
    image.y = [&image_cell] { return (image_cell.height() - 40) / 2; };
    auto& texts = header.add<toolkit::Column>();
    texts.horizontal_stretch = 1;
    texts.spacing = 2;
    texts.alignment = toolkit::LayoutAlignment::center;
    auto& name = texts.add<toolkit::Text>();
    name.test_name = "about.name";
    name.text = [this] { return std::string(PRODUCT_NAME) + version(); };
    name.font_size = 14;
    name.font_weight = 600;
    name.color = [&theme] { return theme.text(); };
    auto& desc = texts.add<toolkit::Text>();
    desc.test_name = "about.description";
    desc.text = [&g] { return g.tr("settings.about_desc"); };
    desc.font_size = 12;
    desc.color = [&theme] { return theme.muted(); };
    desc.wrap = true;

    add<Divider>().fixed_height(1);

    auto& link = add<toolkit::Rectangle>();
    link.test_name = "about.link_row";
    link.fixed_height(60);
    // Inside the card's 12-px corners and its 1-px border.
    link.corner_radii = toolkit::CornerRadii(0, 0, 11, 11);
    auto& content = link.add<toolkit::Row>();
    content.padding_left = 14;
    content.padding_right = 14;
    content.spacing = 12;
    auto& tile_cell = content.add<toolkit::Element>();
    tile_cell.fixed_width(40);
    auto& tile = tile_cell.add<toolkit::Rectangle>();
    tile.test_name = "about.tile";
    tile.x = 0;
    tile.y = 10;
    tile.width = 40;
    tile.height = 40;
    tile.radius = 10;
    tile.background = [&theme] {
        Color c = theme.accent();
        c.a = 0x1F;  // 12 %
        return c;
    };
    auto& globe = tile.add<Icon>();
    globe.path = [&g] { return g.icons.icon_globe(); };
    globe.size = 20;
    globe.x = 10;
    globe.y = 10;
    globe.icon_color = [&theme] { return theme.accent(); };

    // One-line texts that do not fit are cut at the cell, never drawn under the arrow.
    auto& middle = content.add<toolkit::Clip>();
    middle.horizontal_stretch = 1;
    middle.min_width = 0;
    auto& lines = middle.add<toolkit::Column>();
    lines.spacing = 2;
    lines.alignment = toolkit::LayoutAlignment::center;
    auto& first = lines.add<toolkit::Row>();
    first.spacing = 8;
    first.alignment = toolkit::LayoutAlignment::start;
    auto& brand = first.add<toolkit::Text>();
    brand.test_name = "about.brand";
    brand.text = [&g] { return g.tr("settings.brand"); };
    brand.font_size = 14;
    brand.font_weight = 600;
    brand.color = [&theme] { return theme.text(); };
    brand.vertical_alignment = toolkit::VAlign::center;
    auto& blog = first.add<toolkit::Text>();
    blog.test_name = "about.blog";
    blog.text = [&g] { return g.tr("settings.blog"); };
    blog.font_size = 12;
    blog.color = [&theme] { return theme.muted(); };
    blog.vertical_alignment = toolkit::VAlign::center;
    auto& host = lines.add<toolkit::Text>();
    host.test_name = "about.host";
    host.text = std::string(MAKER_HOST);
    host.font_size = 12.5f;
    host.font_weight = 500;
    host.color = [&theme] { return theme.accent(); };
    host.accessible().label = std::string(MAKER_HOST);

    auto& arrow_cell = content.add<toolkit::Element>();
    arrow_cell.fixed_width(16);
    auto& arrow = arrow_cell.add<Icon>();
    arrow.test_name = "about.arrow";
    arrow.path = [&g] { return g.icons.icon_external(); };
    arrow.size = 16;
    arrow.x = 0;
    arrow.y = 22;

    auto& touch = link.add<toolkit::TouchArea>();
    touch.test_name = "about.link";
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this] { open_link(std::string(MAKER_URL)); };
    arrow.icon_color = [&theme, &touch] { return touch.has_hover() ? theme.text() : theme.muted(); };
    link.background = toolkit::animate(
        [&theme, &touch] {
            if (touch.pressed()) return theme.overlay();
            if (touch.has_hover()) return theme.subtle();
            return Color::transparent();
        },
        100ms, toolkit::linear());

    header_ = &header;
    image_ = &image;
    description_ = &desc;
    link_row_ = &link;
    tile_ = &tile;
    brand_ = &brand;
    blog_ = &blog;
    host_ = &host;
    arrow_ = &arrow;
}

void AboutCard::mirror(MainWindow& w) {
    version.link(w.version);
    icon_large.link(w.icon_large);
    open_link = [&w](std::string url) { w.open_link(std::move(url)); };
}

AboutFooter::AboutFooter() {
    Globals& g = globals();
    Theme& theme = g.theme;
    padding_top = 10;
    padding_bottom = 4;
    spacing = 5;
    alignment = toolkit::LayoutAlignment::center;

    auto& notice = add<toolkit::Text>();
    notice.test_name = "about.brand_notice";
    notice.text = [&g] { return std::string(BRAND_PREFIX) + g.tr("settings.brand"); };
    notice.font_size = 10.5f;
    notice.color = [&theme] { return theme.faint(); };

    auto& credit = add<toolkit::Text>();
    credit.test_name = "about.credit_text";
    credit.text = std::string(CREDIT_TEXT);
    credit.font_size = 10.5f;
    credit.accessible().label = std::string(CREDIT_TEXT);
    // Exactly over the credit text, not over the gap before it.
    auto& area = credit.add<toolkit::TouchArea>();
    area.test_name = "about.credit";
    area.mouse_cursor = toolkit::CursorShape::pointing_hand;
    area.clicked = [this] { open_link(std::string(TOOLKIT_URL)); };
    credit.color = [&theme, &area] { return area.has_hover() ? theme.muted() : theme.faint(); };

    notice_ = &notice;
    credit_ = &credit;
}

void AboutFooter::mirror(MainWindow& w) {
    open_link = [&w](std::string url) { w.open_link(std::move(url)); };
}

}  // namespace ui
