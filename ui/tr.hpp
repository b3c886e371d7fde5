#pragma once
// Tr: the UI-wide hook through which every visible text is translated.

#include <string>
#include <string_view>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"

namespace ui {

// Carries translation into the bindings of the UI.
class Tr {
public:
    // Generation of the current language; the core adds 1 after a language change.
    toolkit::Property<int> revision{0};
    // (key, revision) -> text; installed by the application core.
    toolkit::Callback<std::string(std::string, int)> translate;

    // The text of a dotted key, as every translated binding asks for it: depends
    // on the handler slot and on `revision`; empty while no handler is installed.
    std::string translate_call(std::string_view key) const;
    std::string operator()(std::string_view key) const { return translate_call(key); }
};

}  // namespace ui
