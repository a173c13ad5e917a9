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

# The area libraries are static and call one another in circles (processor, presets, net,
# assistant, hearing, engine...). Every executable and module is therefore linked with all of its
# libraries inside one group, which the linker searches again and again until nothing more
# resolves: no link depends on the order CMake happens to list the libraries in, or on how many
# times it repeats them (which differs between build types and sanitizer builds).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
  foreach(lang C CXX)
    foreach(rule LINK_EXECUTABLE CREATE_SHARED_MODULE CREATE_SHARED_LIBRARY)
      if(DEFINED CMAKE_${lang}_${rule} AND NOT CMAKE_${lang}_${rule} MATCHES "--start-group")
        string(REPLACE "<LINK_LIBRARIES>" "-Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group"
          CMAKE_${lang}_${rule} "${CMAKE_${lang}_${rule}}")
      endif()
    endforeach()
  endforeach()
endif()

# Warnings for our own sources (JUCE's sources are compiled without them).
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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
