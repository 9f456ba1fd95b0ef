# recepcion_library(NAME [DEPS lib...])
#   A static library of every .cpp/.h in the calling folder (not recursive),
#   with src/ as include root. Public dependencies in DEPS.
function(recepcion_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  # Every library of ours it names must be defined above it (the folder
  # order of the top-level CMakeLists.txt); imported targets have a "::".
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} depends on ${dep}, which is not defined above it: "
                          "fix the folder order in the top-level CMakeLists.txt or the dependency")
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
endfunction()

# recepcion_test(NAME [DEPS lib...] [SHARDS n])
#   One test executable of every .cpp in the calling folder. CTest runs it in
#   n shards (GoogleTest sharding, 4 by default), so a suite's cases run in
#   parallel without paying a process start for every case.
function(recepcion_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_DEPS} GTest::gtest GTest::gmock)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}/${i} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
