# Precompiled headers, shared: one small target compiles each header once, and every target
# of its kind reuses it. GCC takes a precompiled header only where every macro defined when
# it was made is defined alike, so a holder links the fewest libraries that its header needs
# (Qt6::Widgets, not PrintSupport or Test, which define macros of their own); -Winvalid-pch
# says when a header is not taken.
# A clean build of the program then parses the standard library and Qt a handful of times
# instead of once per source file.
option(TARN_PCH "Precompile the standard library, Qt and GoogleTest headers" ON)

# ccache, when installed, keeps objects between clean builds and between work trees.
option(TARN_CCACHE "Compile through ccache when it is installed" ON)
find_program(TARN_CCACHE_PROGRAM ccache)
if(TARN_CCACHE AND TARN_CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${TARN_CCACHE_PROGRAM})
endif()

set(TARN_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# tarn_pch_holder(<name> <header> [LIBS ...]): the target that compiles <header>.
function(tarn_pch_holder name header)
  if(NOT TARN_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} OBJECT ${TARN_PCH_DIR}/Empty.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PUBLIC -Winvalid-pch)
  target_precompile_headers(${name} PRIVATE ${TARN_PCH_DIR}/${header})
endfunction()

# tarn_use_pch(<target> <holder>): <target> reuses <holder>'s precompiled header.
function(tarn_use_pch target holder)
  if(TARN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()
