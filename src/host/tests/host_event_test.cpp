#include <doctest/doctest.h>

#include "host/host_event.hpp"

using namespace shadeloom;

TEST_CASE("tray menu commands map to events") {
    CHECK_FALSE(host_event_for_menu_command(0));
    CHECK(host_event_for_menu_command(1) == HostEvent::MenuPick);
    CHECK(host_event_for_menu_command(2) == HostEvent::MenuShow);
    CHECK(host_event_for_menu_command(3) == HostEvent::MenuExit);
    CHECK_FALSE(host_event_for_menu_command(4));
    CHECK_FALSE(host_event_for_menu_command(-1));
    CHECK(static_cast<int>(HostEvent::MenuExit) == 4);
    CHECK(static_cast<int>(HostEvent::ThemeChanged) == 6);
    CHECK(WM_APP_TRAY == 0x8001);
    CHECK(WM_APP_SHOW == 0x8002);
}

TEST_CASE("the tray tip is cut to 127 units without splitting a surrogate pair") {
    const std::u16string a126(126, u'a');
    CHECK(cut_tray_tip(u"Shadeloom") == u"Shadeloom");
    CHECK(cut_tray_tip(std::u16string(127, u'x')).size() == 127);
    CHECK(cut_tray_tip(std::u16string(300, u'x')) == std::u16string(127, u'x'));
    // The pair would occupy units 127 and 128: both go.
    CHECK(cut_tray_tip(a126 + u"\U0001F3A8" + u"b") == a126);
    // The pair fits as units 126 and 127.
    const std::u16string a125(125, u'a');
    CHECK(cut_tray_tip(a125 + u"\U0001F3A8" + u"bb") == a125 + u"\U0001F3A8");
}

TEST_CASE("menu labels double their ampersands") {
    CHECK(escape_menu_label("Pick color") == "Pick color");
    CHECK(escape_menu_label("Pick & show") == "Pick && show");
    CHECK(escape_menu_label("&&") == "&&&&");
}

TEST_CASE("the instance role from the mutex call") {
    struct Row {
        const char* name;
        bool got_handle;
        std::uint32_t last_error;
        InstanceRole role;
    };
    const Row rows[] = {
        {"the name existed", true, LAST_ERROR_ALREADY_EXISTS, InstanceRole::Other},
        {"created here", true, 0, InstanceRole::Only},
        // A first instance run elevated or by another account: the name exists all the same.
        {"the name exists but may not be opened", false, LAST_ERROR_ACCESS_DENIED, InstanceRole::Other},
        {"any other failure", false, 6, InstanceRole::Only},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        CHECK(instance_role(row.got_handle, row.last_error) == row.role);
    }
    CHECK(LAST_ERROR_ACCESS_DENIED == 5);
    CHECK(LAST_ERROR_ALREADY_EXISTS == 183);
}
