# One static library per component folder under src/, one test executable per folder under tests/.
# Sources are gathered by glob so that adding a file needs no edit here.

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
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# orrivel_tests(<Name> DEPS <targets...> [GUI] [LABELS <labels...>])
# Builds tests/<Name>/**.cpp into the test executable <Name without dots>Tests and registers it with ctest.
# GUI tests get a QApplication (headless), the others a QCoreApplication.
function(orrivel_tests name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;LABELS" ${ARGN})
  if(ARG_GUI)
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
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set(env "QT_QPA_PLATFORM=offscreen" "ORRIVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "ORRIVEL_SHARED_DIR=${ORRIVEL_SHARED_DIR}")
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" TIMEOUT 900)
endfunction()
