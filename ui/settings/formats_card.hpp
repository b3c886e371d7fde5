#pragma once
// FormatsCard: the Formats card's rows: the two hex switches, then the format
// block (the format list with a check box per format, and the custom template).
// Its properties are named after the MainWindow members they mirror.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/rows.hpp"

namespace ui {

class MainWindow;

class FormatsCard : public toolkit::Column {
public:
    FormatsCard();
    // Links every property with the window's member of the same name and
    // forwards the callbacks; the window must outlive the card.
    void mirror(MainWindow& window);

    toolkit::Property<bool> hex_upper{false};
    toolkit::Property<bool> hex_hash{false};
    toolkit::Property<toolkit::ModelPtr<FormatOption>> format_options{toolkit::make_model<FormatOption>()};
    toolkit::Property<std::string> custom_template;
    // Invoked after every user change, once the property holds the new value.
    toolkit::Callback<void()> settings_changed;
    toolkit::Callback<void(std::string format_id)> toggle_format;

    toolkit::Column& format_block() { return *block_; }

private:
    toolkit::Column* block_ = nullptr;
};

}  // namespace ui
