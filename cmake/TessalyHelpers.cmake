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

# Warnings for our own sources (JUCE's sources are compiled without them). In the product's own
# targets, everything defined outside tests/ and bench/, they are errors.
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(NOT source_dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    target_compile_options(${target} PRIVATE -Werror)
    # The sanitizers' instrumentation misleads GCC's flow analysis into "may be used uninitialized"
    # on arrays read only where they were written; in those builds it stays a warning.
    if(TESSALY_SANITIZE OR TESSALY_TSAN)
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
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

# tessaly_add_library(<target> DIRS <folder>... [LINKS <target>...])
# One static library per area, built from the sources of the listed folders.
function(tessaly_add_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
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
endfunction()

# tessaly_add_tests(<target> DIRS <folder>... [LINKS <target>...] [SOURCES <file>...]
#                   [TEST_PROPERTIES <name> <value>...])
# One GoogleTest executable from the listed test folders (X protocol errors passing as in an
# application, see tests/support/XErrorsPass.cpp), registered with CTest; every test it
# holds carries the executable's name as its label (ctest -L), and the TEST_PROPERTIES.
function(tessaly_add_tests target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS;SOURCES;TEST_PROPERTIES" ${ARGN})
  tessaly_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} tessaly_x_errors_pass GTest::gtest GTest::gmock GTest::gtest_main)
  tessaly_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600 LABELS ${target} ${ARG_TEST_PROPERTIES})
endfunction()

# tessaly_write_link_graph(<file>): writes, when the build files are generated, every library of the
# product (the static and object libraries defined outside tests/, bench/ and the third-party builds
# under cmake/) with its direct link libraries, one line each:
# "<library>|<type>|<link libraries, comma-separated>|<its archive or objects, comma-separated>".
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
      if(NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$"
         OR source_dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench|cmake)(/|$)")
        continue()
      endif()
      if(type STREQUAL "OBJECT_LIBRARY")
        set(files "$<JOIN:$<TARGET_OBJECTS:${target}>,$<COMMA>>")
      else()
        set(files "$<TARGET_FILE:${target}>")
      endif()
      list(APPEND lines "${target}|${type}|$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>,$<COMMA>>|${files}")
    endforeach()
  endwhile()
  list(SORT lines)
  string(JOIN "\n" content ${lines})
  file(GENERATE OUTPUT "${output}" CONTENT "${content}\n")
endfunction()
