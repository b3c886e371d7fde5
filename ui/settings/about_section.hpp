#pragma once
// The settings page's About card (program icon, name and version, description,
// the link to the maker's site) and the footer under it (brand notice and the
// toolkit credit, which links to the toolkit's site).

#include <string>
#include <string_view>

#include "toolkit/core/callback.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/render/image.hpp"

namespace toolkit {
class ImageView;
class Rectangle;
class Text;
}  // namespace toolkit

namespace ui {

class Icon;
class MainWindow;

// The product's own fixed texts and addresses; the tests read them from here.
inline constexpr std::string_view PRODUCT_NAME = "Shadeloom ";
inline constexpr std::string_view MAKER_HOST = "larkwell.example";
inline constexpr std::string_view MAKER_URL = "https://larkwell.example/";
inline constexpr std::string_view TOOLKIT_URL = "https://larkwell.example/shadeloom/toolkit";
inline constexpr std::string_view CREDIT_TEXT = "· Built with the Shadeloom UI toolkit";
inline constexpr std::string_view BRAND_PREFIX = "© 2026 ";

class AboutCard : public toolkit::Column {
public:
    AboutCard();
    // Links `version` and `icon_large` with the window's and forwards `open_link`.
    void mirror(MainWindow& window);

    toolkit::Property<std::string> version;
    toolkit::Property<toolkit::Image> icon_large;
    toolkit::Callback<void(std::string url)> open_link;

    toolkit::Row& header() { return *header_; }
    toolkit::ImageView& image() { return *image_; }
    toolkit::Text& description() { return *description_; }
    toolkit::Rectangle& link_row() { return *link_row_; }
    toolkit::Rectangle& tile() { return *tile_; }
    toolkit::Text& brand() { return *brand_; }
    toolkit::Text& blog() { return *blog_; }
    toolkit::Text& host() { return *host_; }
    Icon& arrow() { return *arrow_; }

private:
    toolkit::Row* header_ = nullptr;
    toolkit::ImageView* image_ = nullptr;
    toolkit::Text* description_ = nullptr;
    toolkit::Rectangle* link_row_ = nullptr;
    toolkit::Rectangle* tile_ = nullptr;
    toolkit::Text* brand_ = nullptr;
    toolkit::Text* blog_ = nullptr;
    toolkit::Text* host_ = nullptr;
    Icon* arrow_ = nullptr;
};

class AboutFooter : public toolkit::Row {
public:
    AboutFooter();
    void mirror(MainWindow& window);

    toolkit::Callback<void(std::string url)> open_link;

    toolkit::Text& brand_notice() { return *notice_; }
    toolkit::Text& credit() { return *credit_; }

private:
    toolkit::Text* notice_ = nullptr;
    toolkit::Text* credit_ = nullptr;
};

}  // namespace ui
