# Fails when a source file of the program (outside the tests) calls what the tree reaches only
# through one wrapper of its own. Run by CTest with -DROOT=<tree>, -DCALLS=<regular expression of
# the calls>, -DEXEMPT=<regular expression of the wrapper's own files>, -DWHAT=<the message's
# opening words> and, optionally, -DUSE=<what to call instead, said after the list>. Each offender
# is named by file and line ("app/X.cpp:12: <the line>"). Lines that start a comment are passed
# over:
# - JUCE's JSON and XML readers take text or bytes from outside only through common/BoundedParse,
#   whose scan keeps the readers' recursion and quadratic work in bounds;
# - juce::Thread::launch is not called: a launched thread that ends at once deletes itself while the
#   launching thread still holds its start lock; common/DetachedThread starts such jobs.
# (Files read by path have a check of their own, support/check_file_reads.py.)
cmake_policy(SET CMP0007 NEW)
set(areas account app assistant chrome common engine hearing migration net onboarding player presets
  processor services settings desktop mobile ui)
set(offenders)
foreach(area IN LISTS areas)
  file(GLOB_RECURSE sources "${ROOT}/${area}/*.cpp" "${ROOT}/${area}/*.h")
  foreach(source IN LISTS sources)
    if(source MATCHES "${EXEMPT}")
      continue()
    endif()
    file(STRINGS "${source}" hits REGEX "(${CALLS})")
    if(NOT hits)
      continue()
    endif()
    # Only a file with a hit is read line by line, for the line numbers.
    file(STRINGS "${source}" lines)
    file(RELATIVE_PATH relative "${ROOT}" "${source}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "(${CALLS})")
        string(STRIP "${line}" line)
        if(NOT line MATCHES "^//")
          list(APPEND offenders "${relative}:${number}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  if(USE)
    string(APPEND text "\n${USE}")
  endif()
  message(FATAL_ERROR "${WHAT}:\n  ${text}")
endif()
