# Warnings and sanitizers, applied through one interface target that every
# Scindra target links: `scindra_options`.
add_library(scindra_options INTERFACE)
add_library(Scindra::options ALIAS scindra_options)

target_compile_options(scindra_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers>
  # A local that hides another local: GCC's -Wshadow=local; clang's nearest
  # equivalent is -Wshadow (locals hiding locals and parameters, not members).
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:Clang>:-Wshadow>)
# GCC 12 reports -Wrestrict, -Wstringop-overflow and -Warray-bounds falsely
# inside libstdc++'s string code at -O2 and above; they say nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(scindra_options INTERFACE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(SCINDRA_WERROR)
  target_compile_options(scindra_options INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()

if(SCINDRA_ASAN)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(SCINDRA_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(_san)
  target_compile_options(scindra_options INTERFACE ${_san})
  target_link_options(scindra_options INTERFACE ${_san})
endif()

# Adds a library whose sources live in the calling folder.
#   scindra_module(<name> SOURCES ... [LINKS ...])
function(scindra_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(M_SOURCES)
    add_library(${name} STATIC ${M_SOURCES})
    # Installed headers keep their paths below include/scindra; the warning
    # and sanitizer options stay with this build and are not passed on to
    # consumers of an installed library.
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:include/scindra>)
    target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:scindra_options> ${M_LINKS} PRIVATE ${M_PRIVATE_LINKS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(${name} INTERFACE scindra_options ${M_LINKS})
  endif()
endfunction()

# Adds a GoogleTest program registered with CTest.
#   scindra_test(<name> SOURCES ... LINKS ... [LABELS ...] [ENVIRONMENT VAR=value ...])
function(scindra_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LINKS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE scindra_options ${T_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  # GoogleTest's headers are the largest part of every test file's compile.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <memory>)
  # Every test program that starts threads also runs under ThreadSanitizer;
  # `scindra_thread_tests` builds just those.
  if("threads" IN_LIST T_LABELS)
    if(NOT TARGET scindra_thread_tests)
      add_custom_target(scindra_thread_tests)
    endif()
    add_dependencies(scindra_thread_tests ${name})
  endif()
  set(properties)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Adds every folder below the calling one that has a CMakeLists.txt, in sorted
# order. With the game switched off (SCINDRA_BUILD_GAME=OFF) only the folders
# named in CUTTING_ONLY are added: those build on the cutting core, math and
# log alone. LINK_ASSETS links the source tree's assets/ into each folder's
# build folder, where the programs built there find it beside themselves.
#   scindra_add_subfolders([LINK_ASSETS] [CUTTING_ONLY folder ...])
function(scindra_add_subfolders)
  cmake_parse_arguments(S "LINK_ASSETS" "" "CUTTING_ONLY" ${ARGN})
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    if(NOT SCINDRA_BUILD_GAME AND NOT dir IN_LIST S_CUTTING_ONLY)
      continue()
    endif()
    add_subdirectory(${dir})
    if(S_LINK_ASSETS)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/${dir}/assets SYMBOLIC)
    endif()
  endforeach()
endfunction()
