option(RP_UNITY_TESTS "compile the test programs' files in batches (unity build)" ON)
option(RP_UNITY_LIBRARIES "compile the libraries' files in batches (unity build)" ON)
set(RP_UNITY_BATCH_SIZE 4 CACHE STRING "files per batch of a unity build")

# A file is mostly our headers and the templates they instantiate (GoogleTest's, the JSON
# library's parser, the component binders): compiled a few at a time they are read and
# instantiated once per batch instead of once per file. The files of a batch share one
# translation unit, so their file-local names must differ (a clash is a compile error). The
# batches include their files by relative path (CMake's own unity build writes absolute ones), so
# two worktrees still share their objects through ccache. Sets OUT to the batch files followed by
# the other sources.
function(rp_unity_batches target out)
  set(cpp ${ARGN})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  set(others ${ARGN})
  list(FILTER others EXCLUDE REGEX "\\.cpp$")
  list(SORT cpp)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(batches)
  set(content "")
  set(count 0)
  list(LENGTH cpp left)
  foreach(src IN LISTS cpp)
    file(RELATIVE_PATH rel ${dir} ${src})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    if(count EQUAL RP_UNITY_BATCH_SIZE OR left EQUAL 0)
      list(LENGTH batches n)
      set(batch ${dir}/${target}_${n}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  # The files themselves stay in the target for editors, compiled only through their batch.
  set_source_files_properties(${cpp} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${batches} ${cpp} ${others} PARENT_SCOPE)
endfunction()

# A library's sources in batches when RP_UNITY_LIBRARIES is on, as they are otherwise.
function(rp_library_batches target out)
  if(RP_UNITY_LIBRARIES)
    rp_unity_batches(${target} batched ${ARGN})
    set(${out} ${batched} PARENT_SCOPE)
  else()
    set(${out} ${ARGN} PARENT_SCOPE)
  endif()
endfunction()

# rp_library(NAME folder DEPS ...): one static library per source folder, named rp_<name>,
# made of every .cpp below the folder (EXCLUDE names files or subfolders left out, such as a
# subfolder that is a library of its own or the file with main()),
# with the include root src/.
function(rp_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}(/.*)?$")
  endforeach()
  if(sources)
    rp_library_batches(rp_${name} sources ${sources})
    add_library(rp_${name} STATIC ${sources})
    target_include_directories(rp_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(rp_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(rp_${name} INTERFACE)
    target_include_directories(rp_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(rp_${name} INTERFACE ${ARG_DEPS})
  endif()
  rp_remember_target(rp_${name})
endfunction()

# Test files only check results: at -Og they compile about 40 % faster than at -O2, while the
# libraries under test keep the build type's optimisation (and the benchmarks with them).
set(RP_TEST_OPTIMIZATION "-Og" CACHE STRING "optimisation of the test programs' own files (empty: the build type's)")
function(rp_test_compile_options target)
  if(RP_TEST_OPTIMIZATION AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE ${RP_TEST_OPTIMIZATION})
  endif()
endfunction()

# rp_test(NAME LIBS ...): one GoogleTest program made of every .cpp in the current test folder;
# each test case becomes its own CTest test. Tests find their fixtures through RP_TEST_DATA
# (the folder of the test sources) and the built content through RP_BUILD_DATA.
function(rp_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(RP_UNITY_TESTS)
    rp_unity_batches(test_${name} ARG_SOURCES ${ARG_SOURCES})
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  rp_test_compile_options(test_${name})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(RP_SANITIZE MATCHES "address")
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/sanitizer/KeepLibrariesLoaded.cpp)
    # Libraries bind to the program's dlclose only when the program exports it.
    target_link_options(test_${name} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  endif()
  target_compile_definitions(test_${name} PRIVATE
    RP_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    RP_BUILD_DATA="${RP_DATA_DIR}"
    RP_BIN_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  rp_remember_target(test_${name})
endfunction()

# Every target made here, for rp_check_skipped_folders.
function(rp_remember_target name)
  set_property(GLOBAL APPEND PROPERTY RP_ALL_TARGETS ${name})
endfunction()

# Fails the configure step when a target links an rp_ library that is not built (its folder was
# left out with RP_SKIP), naming both, instead of a link error much later.
function(rp_check_skipped_folders)
  get_property(targets GLOBAL PROPERTY RP_ALL_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^rp_" AND NOT TARGET ${lib})
        message(FATAL_ERROR "${t} needs ${lib}, whose folder is left out of the build (RP_SKIP=${RP_SKIP})")
      endif()
    endforeach()
  endforeach()
endfunction()
