# One library per source folder: sorlen_layer(<target> <folder> [QT] [RESOURCES <qrc> ...] [DEPS ...]).
# Sources are globbed so a new file needs no edit here; a folder without sources yet
# becomes an interface target so its dependants still configure. RESOURCES are .qrc files
# (relative to the calling folder) compiled into the library.
# g++ 12 reports false -Wrestrict hits inside std::string at -O3 (GCC bug 105329).
set(SORLEN_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Warnings fail the development and test builds; a user's release build is not stopped by a
# compiler's false positive at another optimisation level.
if(SORLEN_WERROR)
  list(APPEND SORLEN_WARNINGS -Werror)
endif()

# Precompiled headers of the widget targets: Qt's widget headers (with GoogleTest and libpqxx
# in the widget tests) dominate the parsing of every widget file; each target parses them once.
set(SORLEN_STD_PCH <chrono> <cstdint> <expected> <functional> <memory> <optional> <string> <vector>)
set(SORLEN_QT_PCH <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QPointer> <QPushButton> <QString>
    <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)
set(SORLEN_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <pqxx/pqxx> <filesystem>)

function(sorlen_layer target folder)
  cmake_parse_arguments(LAYER "QT" "" "DEPS;RESOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    list(TRANSFORM LAYER_RESOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_library(${target} STATIC ${sources} ${LAYER_RESOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${SORLEN_WARNINGS})
    target_compile_definitions(${target} PUBLIC PQXX_HAVE_OPTIONAL=1)
    target_link_libraries(${target} PUBLIC ${LAYER_DEPS})
    if(LAYER_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      target_precompile_headers(${target} PRIVATE ${SORLEN_STD_PCH} ${SORLEN_QT_PCH})
    endif()
    if(LAYER_RESOURCES)
      set_target_properties(${target} PROPERTIES AUTORCC ON)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${LAYER_DEPS})
  endif()
endfunction()

# One test program per test folder: every *_test.cpp in it plus the given support SOURCES,
# linked with the given targets.
# QT_MAIN links a main that creates a QApplication for widget tests.
function(sorlen_tests name folder)
  cmake_parse_arguments(T "QT_MAIN" "" "DEPS;LABELS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  if(T_QT_MAIN)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_precompile_headers(${name} PRIVATE ${SORLEN_STD_PCH} ${SORLEN_TEST_PCH} ${SORLEN_QT_PCH} <QTest>)
  endif()
  target_compile_options(${name} PRIVATE ${SORLEN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_QT_MAIN)
    target_link_libraries(${name} PRIVATE ${T_DEPS} sorlen_testsupport_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_DEPS} sorlen_testsupport GTest::gtest_main GTest::gmock)
  endif()
  # A hung test fails after five minutes instead of holding the whole run.
  set(props ENVIRONMENT "SORLEN_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output" TIMEOUT 300)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props} LABELS "${T_LABELS}")
endfunction()
