# Checks the #include lines of one library or test folder (not its subfolders, which are
# libraries of their own): a toolkit-free folder names no Qt header, and every project header
# it includes lies in the folder itself or in a folder of a library it depends on. A header of
# another layer that happens to be on the include path therefore fails the run, whether it is
# written "folder/header.h" or <folder/header.h>.
#
#   cmake -DDIR=<folder> -DALLOWED=<a|b/c|...> -DTOOLKIT_FREE=ON|OFF [-DROOTS=<dir|dir>]
#         -P CheckIncludes.cmake
#
# ALLOWED holds folder names relative to src ("platform", "platform/qt", ...). ROOTS are the
# folders project headers are found under (src, tests): an include in <...> that names a
# header there is a project header too.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ";" roots "${ROOTS}")
file(GLOB files "${DIR}/*.h" "${DIR}/*.cpp")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    set(folder "")
    if(line MATCHES "\"(.+)/[^/\"]+\"")
      set(folder "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<((.+)/[^/>]+)>")
      set(header "${CMAKE_MATCH_1}")
      foreach(root IN LISTS roots)
        if(EXISTS "${root}/${header}")
          string(REGEX REPLACE "/[^/]+$" "" folder "${header}")
          break()
        endif()
      endforeach()
    endif()
    if(TOOLKIT_FREE AND line MATCHES "<(Q|qt)")
      string(APPEND faults "${file}: Qt header in a toolkit-free folder: ${line}\n")
    elseif(folder AND NOT folder IN_LIST allowed)
      string(APPEND faults "${file}: header of a folder this library does not depend on: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  # Plain messages keep each fault on one line.
  message(NOTICE "${faults}Allowed folders: ${ALLOWED}")
  message(FATAL_ERROR "Includes break the layers.")
endif()
