# tavrin_library(name dir [INCLUDES dirs...] [DEPS libs...]): a static library of every
# .cpp under dir. Sources for Windows are named *_windows.cpp and only built there.
# A library under src/ is included as "<folder>/header.h" through a root of its own that holds
# only that folder, so a target sees the headers of the libraries it links and no others.
function(tavrin_library name dir)
  cmake_parse_arguments(arg "" "" "INCLUDES;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT WIN32)
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(dir MATCHES "^src/")
    tavrin_include_root(root ${dir})
    target_include_directories(${name} PUBLIC ${root})
  endif()
  target_include_directories(${name} PUBLIC ${arg_INCLUDES})
  target_link_libraries(${name} PUBLIC ${arg_DEPS} PRIVATE tavrin_warnings)
endfunction()

# tavrin_include_root(var dir): sets var to a folder in the build tree that holds only a link
# named after dir's last component, pointing at dir: the include root of that folder alone.
function(tavrin_include_root var dir)
  get_filename_component(folder ${dir} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${folder} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# tavrin_test_suite(name dir deps...): one GoogleTest executable of tests/dir/*.cpp.
function(tavrin_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock tavrin_warnings)
  target_compile_definitions(${name} PRIVATE
    TAVRIN_SHARED_DATA="${CMAKE_SOURCE_DIR}/../shared/data"
    TAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TAVRIN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TAVRIN_BUNDLE="${TAVRIN_BUNDLE_DIR}")
  # A cross-built test program runs only under its emulator, when the tests run.
  if(CMAKE_CROSSCOMPILING)
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${discovery} PROPERTIES LABELS ${dir})
endfunction()
