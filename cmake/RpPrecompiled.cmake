# Shared precompiled headers. Most of a compile here went into reading the same large headers
# (the standard library, nlohmann/json, GoogleTest) again for every file, so two precompiled
# headers are built once per build folder and every target reuses one of them: the tests' one
# (with GoogleTest) and the one for everything else. Only third-party headers go in: a change
# to one of ours must not rebuild every file.
#
# GCC takes a precompiled header only when each macro it looked at is defined the same way, so
# every file compiles with -pthread (it defines _REENTRANT, which some libraries' flags add) and
# every test program has GoogleTest's definitions. A target whose flags still differ builds all
# the same, only slower, and -Winvalid-pch names the macro.
#
# ccache hashes a precompiled header only with the sloppiness below; the launcher passes it, so
# every build with ccache keeps hitting the cache, whoever configured it.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT RP_FUZZ)
  set(rp_pch_default ON)
else()
  # Clang refuses a precompiled header when a command-line macro differs (each test has its own).
  set(rp_pch_default OFF)
endif()
option(RP_PCH "compile with the shared precompiled headers" ${rp_pch_default})

if(RP_PCH)
  add_compile_options(-pthread)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

set(RP_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <unordered_map> <utility> <variant> <vector>
  <nlohmann/json.hpp> <tl/expected.hpp>)
set(RP_PCH_TEST_HEADERS ${RP_PCH_HEADERS} <iostream> <regex> <gtest/gtest.h>)

# The donors: object libraries of one empty file that exist only to build the headers.
function(rp_add_precompiled_headers)
  if(NOT RP_PCH)
    return()
  endif()
  set(empty ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "")
  add_library(rp_pch OBJECT ${empty})
  target_link_libraries(rp_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(rp_pch PRIVATE ${RP_PCH_HEADERS})
  if(NOT RP_BUILD_TESTS)
    return()
  endif()
  add_library(rp_pch_test OBJECT ${empty})
  target_link_libraries(rp_pch_test PRIVATE nlohmann_json::nlohmann_json GTest::gtest)
  target_precompile_headers(rp_pch_test PRIVATE ${RP_PCH_TEST_HEADERS})
endfunction()

function(rp_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    rp_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# With a precompiled header ccache hashes every -D of the command line, so a folder in a definition
# (each test's RP_TEST_DATA, the build folder) would keep two worktrees from sharing any object.
# A target's own RP_ definitions therefore go into a generated header that each of its files
# includes first; ccache then sees only the relative path of that header, and the folders only
# in the files that use them. A library's public ones reach its users the same way.
function(rp_move_definitions_to_header t)
  set(header ${CMAKE_BINARY_DIR}/pch/definitions/${t}.h)
  set(lines)
  set(public OFF)
  foreach(prop COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(defs ${t} ${prop})
    if(NOT defs)
      continue()
    endif()
    set(kept)
    foreach(def IN LISTS defs)
      if(def MATCHES "^(RP_[A-Z0-9_]+)=(.*)$")
        list(APPEND lines "#define ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
        if(prop STREQUAL "INTERFACE_COMPILE_DEFINITIONS")
          set(public ON)
        endif()
      else()
        list(APPEND kept "${def}")
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY ${prop} "${kept}")
  endforeach()
  if(lines)
    # A PUBLIC definition is in both properties.
    list(REMOVE_DUPLICATES lines)
    list(JOIN lines "\n" content)
    file(GENERATE OUTPUT ${header} CONTENT "#pragma once\n${content}\n")
    if(public)
      target_compile_options(${t} PUBLIC "SHELL:-include ${header}")
    else()
      target_compile_options(${t} PRIVATE "SHELL:-include ${header}")
    endif()
  endif()
endfunction()

# Every compiled target of the build reuses a donor: a target that links GoogleTest the tests'
# one, any other the common one. Called once at the end, so no folder has to ask for it.
function(rp_use_precompiled_headers)
  if(NOT RP_PCH)
    return()
  endif()
  rp_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(t MATCHES "^rp_pch" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    rp_move_definitions_to_header(${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs MATCHES "GTest::|rp_test_support")
      target_precompile_headers(${t} REUSE_FROM rp_pch_test)
    else()
      target_precompile_headers(${t} REUSE_FROM rp_pch)
    endif()
  endforeach()
endfunction()
