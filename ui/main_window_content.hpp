#pragma once
// The content column's first three cells (current-colour header, pick button,
// tab bar) and the toast, bound to the window's properties and callbacks.

namespace ui {

class MainWindow;

// Builds them into the window's cells and its toast layer.
void build_main_content(MainWindow& w);

}  // namespace ui
