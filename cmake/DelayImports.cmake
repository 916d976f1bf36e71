# qv_delay_load(target list-file): the program loads the system libraries of
# list-file at the first call of one of their functions instead of at its
# start. Each line of the list is "library: Function Function ..." (a line
# that starts with blanks continues the one before; '#' starts a comment).
#
# For each library the build makes a delay-load import library of those
# functions (cmake/delay_import_lib.py) and puts it first in the target's
# library search path under the same name as mingw-w64's import library, so
# every "-l<library>" of the target and of the libraries it links takes the
# delay-load stubs. After the link the build checks that none of these
# libraries is still imported at start.
#
# A delay-loaded library is loaded by name. The program must restrict loads
# by name to the system folder before its first call into one of them and,
# where the system lacks that restriction, preload them by full path: the
# target gets the header "DelayLoadedLibraries.h" with their names
# (kDelayLoadedLibraries, for App::HardenLibrarySearch). It must also handle
# a library that cannot be loaded (app/DelayLoadHooks.cpp).
find_package(Python3 COMPONENTS Interpreter REQUIRED)

function(qv_delay_load target list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(libraries)
  set(current)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^([A-Za-z0-9_]+):(.*)$")
      set(current ${CMAKE_MATCH_1})
      list(APPEND libraries ${current})
      set(rest "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^[ \t]+[^ \t]" AND current)
      set(rest "${line}")
    elseif(line MATCHES "[^ \t]")
      message(FATAL_ERROR "${list_file}: not a 'library: functions' line: ${line}")
    else()
      continue()
    endif()
    string(STRIP "${rest}" rest)
    string(REGEX REPLACE "[ \t]+" ";" rest "${rest}")
    list(APPEND functions_${current} ${rest})
  endforeach()

  set(dir ${CMAKE_BINARY_DIR}/delay-imports/${target})
  set(script ${PROJECT_SOURCE_DIR}/cmake/delay_import_lib.py)
  set(made)
  set(dlls)
  foreach(name IN LISTS libraries)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a OUTPUT_VARIABLE lib
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${lib}" OR NOT EXISTS "${lib}")
      message(FATAL_ERROR "no import library lib${name}.a for delay-loading ${name}.dll")
    endif()
    add_custom_command(
      OUTPUT ${dir}/lib${name}.a ${dir}/${name}_stubs.c
      COMMAND ${Python3_EXECUTABLE} ${script} make --nm ${CMAKE_NM} --dlltool ${CMAKE_DLLTOOL} --ar ${CMAKE_AR}
              --import-lib ${lib} --dll ${name}.dll --out ${dir} ${functions_${name}}
      DEPENDS ${script} ${lib} ${list_file}
      COMMENT "Delay-load import library for ${name}.dll"
      VERBATIM)
    list(APPEND made ${dir}/lib${name}.a)
    target_sources(${target} PRIVATE ${dir}/${name}_stubs.c)
    list(APPEND dlls ${name}.dll)
  endforeach()

  list(JOIN dlls "\", L\"" names)
  file(CONFIGURE OUTPUT ${dir}/DelayLoadedLibraries.h
       CONTENT "// Made by the build (cmake/DelayImports.cmake): the system libraries this program loads at first use.
#pragma once

constexpr const wchar_t* kDelayLoadedLibraries[] = {L\"${names}\"};
")
  target_include_directories(${target} PRIVATE ${dir})
  add_custom_target(${target}_delay_imports DEPENDS ${made})
  add_dependencies(${target} ${target}_delay_imports)
  target_link_options(${target} PRIVATE "-L${dir}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${made})
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${script} check --objdump ${CMAKE_OBJDUMP} --exe $<TARGET_FILE:${target}> ${dlls}
    VERBATIM)
endfunction()
