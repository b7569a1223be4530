# Checks the #include lines of one library folder (not its subfolders, which are libraries
# of their own): a toolkit-free folder names no Qt header, and every project header it
# includes lies in the folder itself or in a folder of a library it depends on. A header of
# another layer that happens to be on the include path therefore fails the run.
#
#   cmake -DDIR=<folder> -DALLOWED=<a|b/c|...> -DTOOLKIT_FREE=ON|OFF -P CheckIncludes.cmake
#
# ALLOWED holds folder names relative to src ("platform", "platform/qt", ...).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" allowed "${ALLOWED}")
file(GLOB files "${DIR}/*.h" "${DIR}/*.cpp")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(TOOLKIT_FREE AND line MATCHES "<(Q|qt)")
      string(APPEND faults "${file}: Qt header in a toolkit-free folder: ${line}\n")
    elseif(line MATCHES "\"(.+)/[^/\"]+\"")
      if(NOT CMAKE_MATCH_1 IN_LIST allowed)
        string(APPEND faults "${file}: header of a folder this library does not depend on: ${line}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  # Plain messages keep each fault on one line.
  message(NOTICE "${faults}Allowed folders: ${ALLOWED}")
  message(FATAL_ERROR "Includes break the layers.")
endif()
