# Fails when a source file of the program (outside the tests) calls what the tree reaches only
# through one wrapper of its own. Run by CTest with -DROOT=<tree>, -DCALLS=<regular expression of
# the calls>, -DEXEMPT=<regular expression of the wrapper's own files> and -DWHAT=<the message's
# opening words>:
# - JUCE's JSON and XML readers take text or bytes from outside only through common/BoundedParse,
#   whose scan keeps the readers' recursion and quadratic work in bounds;
# - juce::Thread::launch is not called: a launched thread that ends at once deletes itself while the
#   launching thread still holds its start lock; common/DetachedThread starts such jobs.
cmake_policy(SET CMP0007 NEW)
set(areas account app assistant common engine hearing migration net onboarding player presets
  processor settings desktop mobile ui)
set(offenders)
foreach(area IN LISTS areas)
  file(GLOB_RECURSE sources "${ROOT}/${area}/*.cpp" "${ROOT}/${area}/*.h")
  foreach(source IN LISTS sources)
    if(source MATCHES "${EXEMPT}")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "(${CALLS})")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(NOT line MATCHES "^//")
        file(RELATIVE_PATH relative "${ROOT}" "${source}")
        list(APPEND offenders "${relative}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "${WHAT}:\n  ${text}")
endif()
