# Precompiled headers. One header serves the whole program
# (cmake/pch/programa.h) and one every test program (cmake/pch/pruebas.h),
# each compiled once by a target of its own and reused by every library and
# program: the compiler takes a precompiled header only when the options it
# was built with match, and every target here compiles with the same ones (a
# macro that differs between targets, such as a Qt module's QT_..._LIB, does
# not count as long as no header in it reads the macro).
#
# A macro defined where the header is compiled must be defined in the same
# way wherever it is used, so the header's target links only what every user
# links (LINK: its macros and options) and takes only the include folders of
# the rest (INCLUDE).
#
# recepcion_pch_host(NAME HEADER LINK libs... INCLUDE libs...)
#   The target that compiles HEADER.
function(recepcion_pch_host name header)
  cmake_parse_arguments(ARG "" "" "LINK;INCLUDE" ${ARGN})
  add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch/vacio.cpp")
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake" "${CMAKE_SOURCE_DIR}/src"
                             "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  foreach(lib IN LISTS ARG_INCLUDE)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # Named by its include folder, not by its path, so that the compiler cache
  # serves another clone of the sources too (see recepcion_batches).
  target_precompile_headers(${name} PRIVATE "<${header}>")
endfunction()

# recepcion_precompiled(TARGET programa|pruebas)
#   TARGET compiles on the program's or the test programs' precompiled header,
#   its sources in batches (recepcion_batches: the program's from src/, the
#   tests' from tests/).
function(recepcion_precompiled target kind)
  target_precompile_headers(${target} REUSE_FROM recepcion_pch_${kind})
  if(kind STREQUAL "pruebas")
    recepcion_batches(${target} "${CMAKE_SOURCE_DIR}/tests")
  else()
    recepcion_batches(${target} "${CMAKE_SOURCE_DIR}/src")
  endif()
endfunction()

# recepcion_batches(TARGET ROOT)
#   Compiles the .cpp sources of TARGET (in the calling folder) in batches of
#   RECEPCION_BATCH_SIZE: one generated source per batch includes its sources
#   by their path below ROOT, an include folder of TARGET. CMake's own unity
#   builds name each source by its absolute path, which differs from clone to
#   clone and keeps the compiler cache from serving another clone. Two
#   sources of one target therefore must not define the same name for
#   themselves (in an anonymous namespace or static): give each its own.
function(recepcion_batches target root)
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs n)
  if(RECEPCION_BATCH_SIZE LESS 2 OR n LESS 2)
    return()
  endif()
  set(paths "")
  foreach(s IN LISTS srcs)
    get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND paths "${abs}")
  endforeach()
  list(SORT paths)
  list(GET paths -1 last)
  set(batch 0)
  set(count 0)
  set(content "")
  foreach(abs IN LISTS paths)
    file(RELATIVE_PATH rel "${root}" "${abs}")
    string(APPEND content "#include \"${rel}\"\n")
    set_source_files_properties("${abs}" PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL RECEPCION_BATCH_SIZE OR abs STREQUAL last)
      set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_lotes/lote_${batch}.cpp")
      file(CONFIGURE OUTPUT "${out}" CONTENT "// Generated: one batch of ${target}'s sources.\n${content}" @ONLY)
      target_sources(${target} PRIVATE "${out}")
      math(EXPR batch "${batch} + 1")
      set(count 0)
      set(content "")
    endif()
  endforeach()
endfunction()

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
  recepcion_precompiled(${name} programa)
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
  recepcion_precompiled(${name} pruebas)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}/${i} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Links an executable to the allocator chosen above (RECEPCION_TCMALLOC), as
# a library the executable itself needs, so that its malloc and free come
# before the C library's for every library the program loads.
function(recepcion_asignador target)
  if(RECEPCION_TCMALLOC_LIB AND RECEPCION_TCMALLOC AND NOT RECEPCION_SANITIZE)
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed "${RECEPCION_TCMALLOC_LIB}"
                                            -Wl,--pop-state)
  endif()
endfunction()
