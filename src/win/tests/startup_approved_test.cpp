#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "win/startup_approved.hpp"

using namespace shadeloom;

TEST_CASE("only a binary mark with an odd first byte disables the start-up entry") {
    constexpr std::uint32_t NO_TYPE = 0, STRING_TYPE = 1, DWORD_TYPE = 4;  // REG_NONE, REG_SZ, REG_DWORD
    struct Case {
        std::string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        bool disabled;
    };
    const Case cases[] = {
        {"switched off: flags, then the time it was", REGISTRY_BINARY,
         {0x03, 0, 0, 0, 0x90, 0x1E, 0x3C, 0x5A, 0x2B, 0x4F, 0xDA, 0x01}, true},
        {"switched on again", REGISTRY_BINARY, {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"a short odd mark", REGISTRY_BINARY, {0x01}, true},
        {"an even first byte with odd ones after it", REGISTRY_BINARY, {0x06, 0x03, 0x03}, false},
        {"an empty binary value", REGISTRY_BINARY, {}, false},
        {"a DWORD of 3", DWORD_TYPE, {0x03, 0, 0, 0}, false},
        {"a string", STRING_TYPE, {0x03, 0x00, 0x00, 0x00}, false},
        {"no type", NO_TYPE, {0x03}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(startup_approved_disabled(c.type, c.data) == c.disabled);
    }
}
