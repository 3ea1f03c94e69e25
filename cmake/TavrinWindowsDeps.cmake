# What the Windows build needs and MinGW-w64 lacks as Debian packages, built once from the
# sources Debian ships into a cache folder of the build tree, with the build's own toolchain.
set(TAVRIN_DEPS_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH "Cache of the cross-built dependencies")

# tavrin_cross_build(name source_dir [cmake options...]): configures, builds and installs one
# CMake project into ${TAVRIN_DEPS_DIR}/<name> unless a previous run already did.
function(tavrin_cross_build name source)
  set(prefix ${TAVRIN_DEPS_DIR}/${name})
  set(stamp ${prefix}/.installed)
  if(EXISTS ${stamp})
    return()
  endif()
  message(STATUS "Building ${name} for Windows from ${source}")
  set(work ${TAVRIN_DEPS_DIR}/build-${name})
  file(REMOVE_RECURSE ${work} ${prefix})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${work} -G ${CMAKE_GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${prefix} -DBUILD_SHARED_LIBS=OFF ${ARGN}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${work} --target install
                    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "Building ${name} for Windows failed:\n${log}")
  endif()
  file(REMOVE_RECURSE ${work})
  file(TOUCH ${stamp})
endfunction()

# GoogleTest: the sources of Debian's libgtest-dev, the version the Linux build links.
set(gtest_source /usr/src/googletest)
if(NOT EXISTS ${gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${gtest_source}: install libgtest-dev")
endif()
tavrin_cross_build(googletest ${gtest_source} -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON)
set(GTest_DIR ${TAVRIN_DEPS_DIR}/googletest/lib/cmake/GTest CACHE PATH "" FORCE)

# stb (header-only, Debian's libstb-dev): the tests' image encoder. Its folder alone is taken,
# never the rest of the system's include folder.
set(stb_include ${TAVRIN_DEPS_DIR}/stb/include)
file(COPY /usr/include/stb/stb_image_write.h DESTINATION ${stb_include}/stb)
add_library(tavrin_stb INTERFACE)
target_include_directories(tavrin_stb SYSTEM INTERFACE ${stb_include})
