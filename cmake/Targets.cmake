# app_module(<folder> DEPS ...): a static library app_<folder> from app/src/<folder>, included as
# "<folder>/file.h".
function(app_module name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/app/src/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(app_${name} STATIC ${srcs})
  target_include_directories(app_${name} PUBLIC ${CMAKE_SOURCE_DIR}/app/src)
  target_link_libraries(app_${name} PUBLIC ${A_DEPS})
  set_target_properties(app_${name} PROPERTIES AUTOMOC ON)
  target_precompile_headers(app_${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endfunction()

# app_tests(<folder> DEPS ...): one GoogleTest executable app_<folder>_tests from app/tests/<folder>.
function(app_tests name)
  if(NOT APP_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/app/tests/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_executable(app_${name}_tests ${srcs})
  target_link_libraries(app_${name}_tests PRIVATE app_test_support ${A_DEPS})
  set_target_properties(app_${name}_tests PROPERTIES AUTOMOC ON)
  target_precompile_headers(app_${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_tests.h)
  gtest_discover_tests(app_${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;APP_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
