#pragma once
// The content column's first three cells (current-colour header, pick button,
// tab bar) and the toast, bound to the window's properties and callbacks.

namespace ui {

class MainWindow;
class ColorCard;
class ShadeStrip;
class PickButton;
class TabBar;
class Toast;

struct MainContent {
    ColorCard* card = nullptr;
    ShadeStrip* strip = nullptr;
    PickButton* pick = nullptr;
    TabBar* tabs = nullptr;
    Toast* toast = nullptr;
};

// Builds them into the window's cells and its toast layer.
MainContent build_main_content(MainWindow& w);

}  // namespace ui
