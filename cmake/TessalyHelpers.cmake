# Build helpers shared by every area of the tree.

if(TESSALY_SANITIZE AND TESSALY_TSAN)
  message(FATAL_ERROR "TESSALY_SANITIZE and TESSALY_TSAN cannot be combined")
endif()

if(TESSALY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TESSALY_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The libFuzzer targets (tests/fuzz): with clang only. Everything compiled in such a build,
# JUCE included, carries coverage for the fuzzer and the address and undefined-behaviour checks.
option(TESSALY_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TESSALY_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Build speed. ccache is used as the compiler launcher when it is installed (with the settings
# that let it cache precompiled headers and share results between checkouts of the tree); the
# test executables link with mold or lld when one is installed. Without them the build is the
# same, only slower (-DTESSALY_USE_CCACHE=OFF -DTESSALY_FAST_LINKER=OFF builds as on a machine
# that has neither). scripts/build-report tells where the time goes.
option(TESSALY_USE_CCACHE "Compile through ccache when it is installed" ON)
if(TESSALY_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TESSALY_CCACHE_PROGRAM ccache)
  if(TESSALY_CCACHE_PROGRAM)
    set(launcher env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 ${TESSALY_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()

# -DTESSALY_BUILD_CPU_LOG=ON records each compile's and link's CPU seconds (scripts/cpu-time) for
# scripts/build-report, which then reports CPU time instead of each job's wall time: on a machine
# busy with other work the two differ.
option(TESSALY_BUILD_CPU_LOG "Record each build step's CPU seconds for scripts/build-report" OFF)
if(TESSALY_BUILD_CPU_LOG)
  set(cpu_time env "TESSALY_CPU_LOG=${PROJECT_BINARY_DIR}/.tessaly_cpu_log" "${PROJECT_SOURCE_DIR}/scripts/cpu-time")
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${cpu_time} ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set(CMAKE_${lang}_LINKER_LAUNCHER ${cpu_time})
  endforeach()
endif()

option(TESSALY_FAST_LINKER "Link the test executables with mold or lld when one is installed" ON)
set(TESSALY_TEST_LINKER_FLAG "")
if(TESSALY_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
  foreach(linker mold lld)
    find_program(TESSALY_LINKER_${linker} ${linker})
    if(TESSALY_LINKER_${linker})
      include(CheckLinkerFlag)
      check_linker_flag(CXX "-fuse-ld=${linker}" TESSALY_HAS_LINKER_${linker})
      if(TESSALY_HAS_LINKER_${linker})
        set(TESSALY_TEST_LINKER_FLAG "-fuse-ld=${linker}")
        break()
      endif()
    endif()
  endforeach()
endif()

# Test sources compile with light optimisation and no debug information: they call into the
# libraries, which keep the build type's flags, so the tests still exercise the shipped code.
set(TESSALY_TEST_COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O1> -g0)

# One precompiled header set for the test executables and one for the libraries that draw or
# host audio processors (JUCE's modules, GoogleTest, the standard library). Each is compiled once,
# in a target of its own, and reused by every target of its kind; the headers' flags must match
# their users', so each donor takes the same options as the targets that reuse it. juce_dsp stays
# out: its overloads of jmin and jmax for SIMD registers would join every file's overload sets.
option(TESSALY_PRECOMPILED_HEADERS "Reuse precompiled JUCE, GoogleTest and standard headers" ON)
set(TESSALY_PCH_JUCE_HEADERS
  <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
  <juce_audio_basics/juce_audio_basics.h> <juce_audio_formats/juce_audio_formats.h>
  <juce_audio_processors/juce_audio_processors.h> <juce_audio_devices/juce_audio_devices.h>
  <juce_audio_utils/juce_audio_utils.h> <juce_graphics/juce_graphics.h>
  <juce_gui_basics/juce_gui_basics.h> <juce_gui_extra/juce_gui_extra.h>)
set(TESSALY_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <map> <memory>
  <mutex> <optional> <random> <set> <string> <thread> <unordered_map> <utility> <vector>)

# tessaly_make_pch_donor(<donor> EXECUTABLE|LIBRARY LINKS ... OPTIONS ... HEADERS ...)
# The donor is of the kind of its users (position-independent code as a library or as an
# executable), so that its headers' code-generation settings are theirs.
function(tessaly_make_pch_donor donor kind)
  cmake_parse_arguments(ARG "" "" "LINKS;OPTIONS;HEADERS" ${ARGN})
  # Written only when its text changes, so that configuring again leaves the headers built.
  set(source "${PROJECT_BINARY_DIR}/${donor}.cpp")
  if(kind STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// precompiled headers only\nint main() { return 0; }\n")
    add_executable(${donor} "${source}")
  else()
    file(CONFIGURE OUTPUT "${source}" CONTENT "// precompiled headers only\n")
    add_library(${donor} OBJECT "${source}")
  endif()
  # Build machinery, not product code: the layer table does not list it.
  set_property(TARGET ${donor} PROPERTY TESSALY_BUILD_ONLY TRUE)
  target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${donor} PRIVATE ${ARG_LINKS})
  target_compile_options(${donor} PRIVATE ${ARG_OPTIONS})
  tessaly_warnings(${donor})
  foreach(header IN LISTS ARG_HEADERS)
    target_precompile_headers(${donor} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
endfunction()

# tessaly_use_pch(<target> <donor>): the target reuses the donor's precompiled headers.
function(tessaly_use_pch target donor)
  if(TESSALY_PRECOMPILED_HEADERS AND TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# Warnings for our own sources (JUCE's sources are compiled without them). In the product's own
# targets, everything defined outside tests/ and bench/, they are errors. GCC's flow-analysis
# warnings (may be used uninitialized, out-of-bounds and overflowing accesses) depend on how far the
# optimiser inlines: the sanitizers' instrumentation and the lighter optimisation of Debug and of
# the sanitizer builds raise them on code that is sound, so there they stay warnings.
set(TESSALY_FLOW_WARNINGS maybe-uninitialized uninitialized array-bounds stringop-overflow stringop-overread
  stringop-truncation null-dereference restrict free-nonheap-object use-after-free dangling-pointer)
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(source_dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(TRANSFORM TESSALY_FLOW_WARNINGS PREPEND "-Wno-error=" OUTPUT_VARIABLE flow)
    if(TESSALY_SANITIZE OR TESSALY_TSAN OR TESSALY_FUZZ)
      target_compile_options(${target} PRIVATE ${flow})
      if(TESSALY_TSAN)
        # ThreadSanitizer does not model std::atomic_thread_fence, which the lock-free rings use,
        # and GCC says so at every use.
        target_compile_options(${target} PRIVATE -Wno-error=tsan)
      endif()
    else()
      target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Release>>:${flow}>")
    endif()
  endif()
endfunction()

# Collects the .cpp and .c files directly inside each listed folder (relative to the current
# source folder). New files are picked up at the next build without editing any CMake file.
function(tessaly_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# tessaly_add_library(<target> DIRS <folder>... [LINKS <target>...] [NO_PCH])
# One static library per area, built from the sources of the listed folders.
# Libraries above the engine reuse the libraries' precompiled headers; NO_PCH keeps a library to
# the headers it includes (the kernels, the engine and the common layer, which draw nothing).
function(tessaly_add_library target)
  cmake_parse_arguments(ARG "NO_PCH" "" "DIRS;LINKS" ${ARGN})
  tessaly_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    # An area whose first sources are still to come: keep the target so others can link it.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${target}_placeholder.cpp")
    file(WRITE "${placeholder}" "// no sources yet\n")
    set(sources "${placeholder}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LINKS)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  endif()
  tessaly_warnings(${target})
  if(NOT ARG_NO_PCH)
    tessaly_use_pch(${target} tessaly_pch_libraries)
  endif()
endfunction()

# The compile options, precompiled headers and linker of the test executables and their helpers.
# NO_PCH: an executable that does not link JUCE or GoogleTest (the precompiled set holds both, and
# GCC refuses it where GoogleTest's definitions are missing).
function(tessaly_test_build_settings target)
  cmake_parse_arguments(ARG "NO_PCH" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${TESSALY_TEST_COMPILE_OPTIONS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    if(NOT ARG_NO_PCH)
      tessaly_use_pch(${target} tessaly_pch_tests)
    endif()
    if(TESSALY_TEST_LINKER_FLAG)
      target_link_options(${target} PRIVATE ${TESSALY_TEST_LINKER_FLAG})
    endif()
  endif()
endfunction()

# Test sources compile in batches, each batch one translation unit (cmake/unity_tests.py): each
# source inside a namespace of its own, so their local helpers never meet. A batch is written
# again when one of its sources changes. Needs Python; without it every source compiles alone.
option(TESSALY_UNITY_TESTS "Compile the test sources in batches" ON)
set(TESSALY_UNITY_TEST_BATCH 8 CACHE STRING "Test sources per batch")
find_package(Python3 COMPONENTS Interpreter QUIET)
function(tessaly_unity_test_sources target out_var)
  set(sources ${ARGN})
  if(NOT TESSALY_UNITY_TESTS OR NOT Python3_Interpreter_FOUND OR TESSALY_UNITY_TEST_BATCH LESS 2)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
  list(SORT sources)
  # A source with no test of its own implements helpers that headers declare: it compiles alone,
  # outside any namespace.
  set(alone)
  set(batched)
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" tests REGEX "^ *(TEST|TEST_F|TEST_P|TYPED_TEST)\\(" LIMIT_COUNT 1)
    if(tests)
      list(APPEND batched ${source})
    else()
      list(APPEND alone ${source})
    endif()
  endforeach()
  # Batches of sources, each joined with "|" (a CMake list cannot hold lists).
  set(batches)
  set(batch)
  foreach(source IN LISTS batched)
    list(APPEND batch ${source})
    list(LENGTH batch size)
    if(size EQUAL TESSALY_UNITY_TEST_BATCH)
      string(REPLACE ";" "|" joined "${batch}")
      list(APPEND batches "${joined}")
      set(batch)
    endif()
  endforeach()
  if(batch)
    string(REPLACE ";" "|" joined "${batch}")
    list(APPEND batches "${joined}")
  endif()
  set(result)
  set(number 0)
  foreach(joined IN LISTS batches)
    string(REPLACE "|" ";" group "${joined}")
    math(EXPR number "${number} + 1")
    set(unity "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${number}.cpp")
    add_custom_command(OUTPUT "${unity}"
      COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/unity_tests.py" "${unity}" ${group}
      DEPENDS ${group} "${PROJECT_SOURCE_DIR}/cmake/unity_tests.py"
      COMMENT "Batching ${target} sources (${number})" VERBATIM)
    list(APPEND result "${unity}")
  endforeach()
  # The batched sources stay listed, not compiled, so that tools still see them.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out_var} ${result} ${batched} ${alone} PARENT_SCOPE)
endfunction()

# tessaly_add_tests(<target> DIRS <folder>... [LINKS <target>...] [SOURCES <file>...]
#                   [TEST_PROPERTIES <name> <value>...] [NO_PCH])
# One GoogleTest executable from the listed test folders (X protocol errors passing as in an
# application, see tests/support/XErrorsPass.cpp), registered with CTest; every test it
# holds carries the executable's name as its label (ctest -L), and the TEST_PROPERTIES.
function(tessaly_add_tests target)
  cmake_parse_arguments(ARG "NO_PCH" "" "DIRS;LINKS;SOURCES;TEST_PROPERTIES" ${ARGN})
  tessaly_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  tessaly_unity_test_sources(${target} sources ${sources})
  add_executable(${target} ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} tessaly_x_errors_pass tessaly_test_home GTest::gtest GTest::gmock
    GTest::gtest_main)
  tessaly_warnings(${target})
  if(ARG_NO_PCH)
    tessaly_test_build_settings(${target} NO_PCH)
  else()
    tessaly_test_build_settings(${target})
  endif()
  # The tests are listed when CTest runs them, not by running every executable while building.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600 LABELS ${target} FIXTURES_REQUIRED tessaly_real_home ${ARG_TEST_PROPERTIES})
endfunction()

# tessaly_system_library(<target> <pkg-config module>...)
# An interface target for system libraries found through pkg-config that carries only their
# include folders and link libraries: flags such as -pthread and -D_REENTRANT (GLib's, PulseAudio's)
# would make every source of a user unable to reuse the precompiled headers, and glibc needs
# neither.
function(tessaly_system_library target)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(${target}_PKG REQUIRED ${ARGN})
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${target}_PKG_INCLUDE_DIRS})
  target_link_libraries(${target} INTERFACE ${${target}_PKG_LINK_LIBRARIES})
endfunction()

# tessaly_write_link_graph(<file>): writes, when the build files are generated, every library of the
# product (the static and object libraries defined outside tests/, bench/ and the third-party builds
# under cmake/) with its direct link libraries, one line each:
# "<library>|<type>|<link libraries>|<its archive or objects>|<the source folders it compiles>", the
# lists comma-separated.
# tests/support/CheckLayerLinks.cmake holds it to cmake/Layers.cmake, and
# tests/support/CheckLayerSymbols.cmake checks that no library uses code it does not link.
function(tessaly_write_link_graph output)
  set(pending "${PROJECT_SOURCE_DIR}")
  set(lines)
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(source_dir ${target} SOURCE_DIR)
      get_target_property(build_only ${target} TESSALY_BUILD_ONLY)
      if(build_only OR NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$"
         OR source_dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench|cmake)(/|$)")
        continue()
      endif()
      if(type STREQUAL "OBJECT_LIBRARY")
        set(files "$<JOIN:$<TARGET_OBJECTS:${target}>,$<COMMA>>")
      else()
        set(files "$<TARGET_FILE:${target}>")
      endif()
      # The source folders it compiles, relative to the tree (generated sources left out).
      get_target_property(sources ${target} SOURCES)
      set(folders)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${source_dir}/${source}")
        endif()
        if(source MATCHES "^${PROJECT_BINARY_DIR}/" OR NOT source MATCHES "^${PROJECT_SOURCE_DIR}/")
          continue()
        endif()
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
        get_filename_component(folder "${relative}" DIRECTORY)
        list(APPEND folders "${folder}")
      endforeach()
      list(REMOVE_DUPLICATES folders)
      list(JOIN folders "," folders)
      list(APPEND lines "${target}|${type}|$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>,$<COMMA>>|${files}|${folders}")
    endforeach()
  endwhile()
  list(SORT lines)
  string(JOIN "\n" content ${lines})
  file(GENERATE OUTPUT "${output}" CONTENT "${content}\n")
endfunction()
