// Stand-in until the view refresh lands from its own branch: the merge takes that file.
#include "main/view.hpp"

namespace shadeloom {

void refresh_color_view(AppState&, MainWindow&, bool) {}
void refresh_library_lists(AppState&, MainWindow&) {}
void refresh_format_list(AppState&, MainWindow&) {}

}  // namespace shadeloom
