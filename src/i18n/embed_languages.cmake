# Writes the C++ source that compiles lang/<code>.toml into the program, as
# string literals of escaped bytes so every byte survives unchanged.
#   cmake -DLANG_DIR=<dir> -DCODES=en,ko,ja,zh-CN -DOUTPUT=<file> -P embed_languages.cmake
string(REPLACE "," ";" codes "${CODES}")
list(LENGTH codes count)

set(literals "")
set(entries "")
set(index 0)
foreach(code IN LISTS codes)
  file(READ "${LANG_DIR}/${code}.toml" hex HEX)
  string(LENGTH "${hex}" hex_length)
  set(escaped "")
  # 32 bytes to a line.
  foreach(offset RANGE 0 ${hex_length} 64)
    string(SUBSTRING "${hex}" ${offset} 64 chunk)
    if(chunk STREQUAL "")
      break()
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
    string(APPEND escaped "\n    \"${chunk}\"")
  endforeach()
  if(escaped STREQUAL "")
    set(escaped " \"\"")
  endif()
  string(APPEND literals "constexpr char FILE_${index}[] =${escaped};\n")
  string(APPEND entries "    BuiltinLanguage{\"${code}\", std::string_view(FILE_${index}, sizeof FILE_${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from lang/ at build time; edit the .toml files instead.
#include \"i18n/i18n.hpp\"

namespace shadeloom {

namespace {
${literals}}  // namespace

extern const std::array<BuiltinLanguage, ${count}> BUILTIN_LANGUAGES = {
${entries}};

}  // namespace shadeloom
")

file(WRITE "${OUTPUT}" "${content}")
