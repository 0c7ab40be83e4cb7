# app_module(<name> [DIR <folder>] DEPS ... [PRIVATE ...] SOURCES ...): a static library
# app_<name> from app/src/<folder> (the name by default), included as "<folder>/file.h". DEPS are
# what its headers expose; PRIVATE what only its sources use; SOURCES its files, named from the
# folder (scripts/check-layers names a file of the folder that the list leaves out).
function(app_module name)
  cmake_parse_arguments(A "" "DIR" "DEPS;PRIVATE;SOURCES" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${name})
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/app/src/${A_DIR})
  list(TRANSFORM A_SOURCES PREPEND ${dir}/ OUTPUT_VARIABLE srcs)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    # A folder that has no sources yet still carries its dependencies for the layers above.
    add_library(app_${name} INTERFACE)
    target_include_directories(app_${name} INTERFACE ${CMAKE_SOURCE_DIR}/app/src)
    target_link_libraries(app_${name} INTERFACE ${A_DEPS})
    return()
  endif()
  list(TRANSFORM A_SOURCES PREPEND ${dir}/)
  add_library(app_${name} STATIC ${A_SOURCES})
  target_include_directories(app_${name} PUBLIC ${CMAKE_SOURCE_DIR}/app/src)
  target_link_libraries(app_${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE})
  app_target_defaults(app_${name})
endfunction()

# Qt's meta-object compiler and unity builds for the client's targets. In a unity build every
# source is included into a generated one, so GCC takes a source's own anonymous-namespace types
# for a header's and warns when a template uses them.
function(app_target_defaults target)
  # Sixteen sources to a unit: fewer copies of the same inline and template code, at under 3 GB
  # of compiler memory per unit.
  set_target_properties(${target} PROPERTIES AUTOMOC ON UNITY_BUILD ${APP_UNITY}
    UNITY_BUILD_BATCH_SIZE 16)
  # Range-for only: Q_FOREACH copies the container and hides that it does.
  target_compile_definitions(${target} PRIVATE QT_NO_FOREACH)
  if(APP_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(APP_GENERATED_CODE_OPTIONS)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${APP_GENERATED_CODE_OPTIONS}")
  endif()
endfunction()

# app_tests(<folder> DEPS ... [SHARDS n] SOURCES ...): one GoogleTest executable
# app_<folder>_tests from the files of app/tests/<folder> that SOURCES names, run as the CTest test
# <folder>.Tests (app_gtest_program). A quick/ folder beside them holds the Qt Quick tests of a QML
# module (app_quick_tests).
function(app_tests name)
  if(NOT APP_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "SHARDS" "DEPS;SOURCES" ${ARGN})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/app/tests/${name}/ OUTPUT_VARIABLE srcs)
  add_executable(app_${name}_tests ${srcs})
  target_link_libraries(app_${name}_tests PRIVATE app_test_support ${A_DEPS})
  app_target_defaults(app_${name}_tests)
  app_unoptimised_tests(app_${name}_tests)
  app_gtest_program(${name} app_${name}_tests SHARDS ${A_SHARDS})
endfunction()

# app_gtest_program(<name> <target> [SHARDS n]): runs a GoogleTest program whole, as a developer
# does, as the CTest test <name>.Tests: a case that leaves a catalogue, a setting or a global
# behind fails the cases after it instead of passing in a process of its own, and the program
# starts once instead of once per case. SHARDS splits a long program into n processes, each
# running its share of the cases in order (<name>.Tests.<i>), so that it does not hold the run.
function(app_gtest_program name target)
  cmake_parse_arguments(A "" "SHARDS" "" ${ARGN})
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(test ${name}.Tests)
    if(A_SHARDS GREATER 1)
      set(test ${name}.Tests.${i})
    endif()
    add_test(NAME ${test} COMMAND ${target})
    # GTEST_BRIEF: a passing case prints nothing, so that a failure stands out in the log.
    set_tests_properties(${test} PROPERTIES TIMEOUT 1500 ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_BRIEF=1;GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Test code is compiled once and runs briefly: unoptimised it builds in a third of the time, while
# the libraries it drives stay optimised. The libraries keep both sanitizers; the tests' own code
# keeps AddressSanitizer, whose checks there cost little, and leaves out UndefinedBehaviorSanitizer,
# whose checks take two fifths of its compile time. A program that is not position-independent
# starts without relocating its symbols, which took most of a short case's start-up.
function(app_unoptimised_tests target)
  if(APP_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  # Unoptimised, a unit's time goes mostly into reading the same headers again: a test program
  # builds in half the time as one or two units.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
endfunction()

# app_quick_tests(<folder> MODULES ... SOURCES ...): the Qt Quick Test program
# app_<folder>_quick_tests that runs app/tests/<folder>/quick/tst_*.qml on the offscreen platform
# with the given QML modules. SOURCES names the folder's files: its main (main.cpp), which fails
# the run on any QML warning, and its QML files.
function(app_quick_tests name)
  if(NOT APP_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "MODULES;SOURCES" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/app/tests/${name}/quick)
  list(TRANSFORM A_SOURCES PREPEND ${dir}/)
  set(target app_${name}_quick_tests)
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE Qt6::QuickTest Qt6::Quick Qt6::QuickControls2
    ${A_MODULES})
  target_compile_definitions(${target} PRIVATE QUICK_TEST_SOURCE_DIR="${dir}")
  # The header-only stand-ins of app/tests/support (a clock moved by hand).
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/app/tests)
  app_target_defaults(${target})
  app_unoptimised_tests(${target})
  app_import_qml_modules(${target} ${A_MODULES})
  add_test(NAME ${name}.QuickTests COMMAND ${target})
  # One program runs a whole module's pages: among the suite's longest, so started early.
  set_tests_properties(${name}.QuickTests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    COST 100)
endfunction()
