# Shared build settings: warnings, sanitizers, third-party targets and the
# test and benchmark helpers every library folder uses.

if(WIN32)
  enable_language(RC)
  string(APPEND CMAKE_RC_FLAGS " -I${PROJECT_SOURCE_DIR}/res")
  set(SHADELOOM_WINDOWS ON)
  add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  set(SHADELOOM_WINDOWS OFF)
endif()

# Warnings apply to our own targets only (third-party headers are SYSTEM).
add_library(shadeloom_warnings INTERFACE)
target_compile_options(shadeloom_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wcast-qual -Wformat=2 -Wmissing-declarations
  $<$<BOOL:${SHADELOOM_WERROR}>:-Werror>)

if(SHADELOOM_SANITIZE AND NOT WIN32)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Third-party headers come from Debian packages. The cross build must not see
# the host's whole /usr/include (it shadows the MinGW headers), so each library's
# folder is linked into a private include directory in the build tree.
set(SHADELOOM_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${SHADELOOM_THIRD_PARTY_INCLUDE}")
foreach(lib toml++ stb doctest)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${SHADELOOM_THIRD_PARTY_INCLUDE}/${lib}" SYMBOLIC)
endforeach()

add_library(toml INTERFACE)
target_include_directories(toml SYSTEM INTERFACE "${SHADELOOM_THIRD_PARTY_INCLUDE}")
# toml++ 3.3 asserts on some input that it then rejects cleanly (a "[[[a]]]"
# header): keep debug builds from aborting on a hand-edited file.
target_compile_definitions(toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0 TOML_ENABLE_FORMATTERS=0)
target_compile_options(toml INTERFACE "-DTOML_ASSERT(expr)=((void)0)")

add_library(stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_impl.c")
target_include_directories(stb SYSTEM PUBLIC "${SHADELOOM_THIRD_PARTY_INCLUDE}")

add_library(doctest INTERFACE)
target_include_directories(doctest SYSTEM INTERFACE "${SHADELOOM_THIRD_PARTY_INCLUDE}")

if(SHADELOOM_TESTS)
  add_library(doctest_main STATIC "${CMAKE_CURRENT_LIST_DIR}/doctest_main.cpp")
  target_link_libraries(doctest_main PUBLIC doctest)
endif()

if(WIN32)
  # Wine runs the cross-built tests; one private prefix per build tree.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/cmake/wine-run;${CMAKE_BINARY_DIR}/wineprefix")
endif()

# shadeloom_add_test(name SOURCES ... [LIBS ...] [WINDOWS_ONLY] [TIMEOUT s])
# Portable tests run natively and again under Wine; WINDOWS_ONLY ones only under Wine.
function(shadeloom_add_test name)
  cmake_parse_arguments(arg "WINDOWS_ONLY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT SHADELOOM_TESTS OR (arg_WINDOWS_ONLY AND NOT WIN32))
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  if(WIN32)
    # Test harnesses carry the same manifest as the program (DPI awareness).
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/res/test.rc")
  endif()
  target_link_libraries(${name} PRIVATE doctest_main shadeloom_warnings ${arg_LIBS})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()

# shadeloom_add_bench(name SOURCES ... [LIBS ...]): Google Benchmark, bench preset only.
function(shadeloom_add_bench name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT SHADELOOM_BENCH)
    return()
  endif()
  if(NOT WIN32)
    find_package(benchmark REQUIRED)
    set(bench_lib benchmark::benchmark)
  else()
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE shadeloom_warnings ${arg_LIBS} ${bench_lib})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
