# One static library per component folder under src/, one test executable per folder under tests/.
# Sources are gathered by glob so that adding a file needs no edit here.
#
# Every target goes through orrivel_build_settings(), so a new component or test folder gets the
# precompiled headers without any edit of its own.

# orrivel_build_settings(<target> <library|test> <sources...>)
# Gives the target the precompiled header set of its kind (cmake/pch/). The sets hold only
# third-party headers (standard library, Qt, QCoro, nlohmann-json, fmt, GoogleTest), each taken only
# where the target's include paths reach it; our own headers stay out, so a change to one of them
# never rebuilds a precompiled header. A precompiled header costs about as much as parsing those
# headers twice, so a target of one or two translation units goes without; a target compiled in
# batches (UNITY_BUILD) counts its batches, not its sources.
# In the sanitizer build, test code is compiled without optimisation and without line tables: it is
# most of the code the build compiles and little of the time the tests run (a failed expectation
# names its own file and line), while the code under test keeps -Og and its line tables. (-Og would
# compile some test batches faster and others much slower, and it warns of false uninitialised
# reads in test code; -O0 is steadier.)
function(orrivel_build_settings target kind)
  set(cpp ${ARGN})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  list(LENGTH cpp count)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    math(EXPR count "(${count} + ${batch} - 1) / ${batch}")
  endif()
  if(ORRIVEL_PCH AND count GREATER_EQUAL 3)
    if(kind STREQUAL "test")
      set(header OrrivelPchTest.h)
    else()
      set(header OrrivelPchCore.h)
    endif()
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/${header}")
  endif()
  if(ORRIVEL_SANITIZE AND kind STREQUAL "test")
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
endfunction()

# orrivel_batch_sources(<target>)
# Compiles the target's sources in batches of ORRIVEL_UNITY_BATCH. Most of a small source's compile
# time goes to the headers every source repeats; a batch pays for them once. Batches are the order of
# the sources, so one added file moves few of them. A batch includes its sources, so GCC takes each
# for a header and flags every type that derives from one of a file's anonymous namespace; in a
# source file that is harmless.
function(orrivel_batch_sources target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORRIVEL_UNITY_BATCH})
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# orrivel_refresh_automoc(<target> <sources...>)
# Ninja starts the moc step only when one of the files moc read last time changed, so a header added
# to a target (found again by the glob) would never be scanned and its class would miss its moc code
# ("undefined reference to vtable"). When the target's file list differs from the last configure, the
# moc step's stamp is removed so that the next build scans every header again.
function(orrivel_refresh_automoc target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen.sources")
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL "${ARGN}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${list_file}" "${ARGN}")
  endif()
endfunction()

# orrivel_component(<Name> [QT <Qt components...>] [DEPS <targets...>])
# Builds src/<Name>/**.cpp into the static library Orrivel<Name without dots>.
function(orrivel_component name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "." "" target "Orrivel${name}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    # A component whose first sources have not arrived yet still links.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/empty_component.cpp" "// This component has no sources yet.\n")
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/empty_component.cpp")
  endif()
  add_library(${target} STATIC ${sources})
  if(ORRIVEL_UNITY)
    orrivel_batch_sources(${target})
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  orrivel_build_settings(${target} library ${sources})
  orrivel_refresh_automoc(${target} ${sources})
endfunction()

# orrivel_tests(<Name> DEPS <targets...> [GUI | GUI_WINDOW] [LABELS <labels...>])
# Builds tests/<Name>/**.cpp into the test executable <Name without dots>Tests and registers it with ctest.
# GUI tests get a QApplication (headless), the others a QCoreApplication. GUI_WINDOW tests get the
# window-test main (1920x1080 offscreen screen, pinned fonts, private per-user folders) and the
# helpers of tests/TestSupport/TestSupport/WindowTest.h; their PNGs land in <build>/test-output/.
function(orrivel_tests name)
  cmake_parse_arguments(ARG "GUI;GUI_WINDOW;UNITY" "" "DEPS;LABELS" ${ARGN})
  if(ARG_GUI_WINDOW)
    set(main OrrivelTestMainWindow)
  elseif(ARG_GUI)
    set(main OrrivelTestMainGui)
  else()
    set(main OrrivelTestMain)
  endif()
  string(REPLACE "." "" target "${name}Tests")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} OrrivelTestSupport GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE Qt6::Test)
  endif()
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  if(ARG_UNITY)
    orrivel_batch_sources(${target})
  endif()
  orrivel_build_settings(${target} test ${sources})
  orrivel_refresh_automoc(${target} ${sources})
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set(env "QT_QPA_PLATFORM=offscreen" "ORRIVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "ORRIVEL_SHARED_DIR=${ORRIVEL_SHARED_DIR}")
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" TIMEOUT 900)
endfunction()
