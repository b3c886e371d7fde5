#pragma once
// Shared by the fuzz targets: the libFuzzer entry point, the property check and
// small input helpers. The same targets run under libFuzzer (fuzz preset) and
// in the replay tests of the normal builds.

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace shadeloom::fuzz {

// Reports a broken property and aborts, which both libFuzzer and the replay test see as a failure.
[[noreturn]] void property_failed(const char* what, const char* file, int line);

// Strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF),
// written apart from the library's own check so that it can judge it.
bool valid_utf8(std::string_view bytes);

// Consumes the input from the front: fixed-size fields first, texts last.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next byte, 0 when the input is used up.
    std::uint8_t byte();
    // The text up to the next line feed (dropped), or the rest when there is none.
    std::string_view line();
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace shadeloom::fuzz

#define FUZZ_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::shadeloom::fuzz::property_failed(#cond, __FILE__, __LINE__))
