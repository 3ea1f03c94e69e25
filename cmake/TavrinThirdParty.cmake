# The plug-in's image decoders (libjpeg-turbo, libpng, zlib), built at configure time from
# Debian's source packages into <build>/third-party: fetched with `apt-get source` at the
# versions pinned in cmake/third_party_versions, unpacked with Debian's patches by dpkg-source,
# built as static position-independent libraries with this build's C compiler and flags, and
# installed into <build>/third-party/prefix. A stamp per package makes a second configure do
# nothing. Defines the imported targets tavrin::jpeg and tavrin::png (with zlib).

set(TAVRIN_THIRD_PARTY_DIR ${CMAKE_BINARY_DIR}/third-party)
set(third_party_prefix ${TAVRIN_THIRD_PARTY_DIR}/prefix)
set(third_party_logs ${TAVRIN_THIRD_PARTY_DIR}/logs)

# Everything that changes the built libraries; a stamp that records anything else is stale.
function(third_party_settings out version)
  set(${out} "${version}|${CMAKE_C_COMPILER}|${CMAKE_C_FLAGS}|${ARGN}" PARENT_SCOPE)
endfunction()

# Runs a command with its output in <logs>/<log>.out and .err.
function(third_party_run step log)
  set(log ${third_party_logs}/${log})
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err)
  if(NOT result EQUAL 0)
    file(READ ${log}.err errors)
    message(FATAL_ERROR "Building the image decoders: ${step} failed (${result}).\n${errors}"
                        "Full output: ${log}.out and ${log}.err")
  endif()
endfunction()

# Fetches the first of the accepted versions that apt can get and unpacks it into
# <dir>/source; sets <out> to the version unpacked.
function(third_party_fetch package dir out)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(version IN LISTS ARGN)
    execute_process(COMMAND apt-get source --download-only ${package}=${version}
      WORKING_DIRECTORY ${dir} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    file(GLOB dsc ${dir}/*.dsc)
    if(result EQUAL 0 AND dsc)
      third_party_run("dpkg-source -x ${dsc}" ${package}-unpack dpkg-source -x ${dsc} ${dir}/source)
      set(${out} ${version} PARENT_SCOPE)
      return()
    endif()
    string(APPEND failures "  ${package}=${version}: ${errors}\n")
    file(GLOB partial ${dir}/*)
    if(partial)
      file(REMOVE ${partial})
    endif()
  endforeach()
  message(FATAL_ERROR "Building the image decoders: `apt-get source` could not fetch ${package} "
    "at any of the pinned versions (cmake/third_party_versions).\n${failures}"
    "apt needs a deb-src line for the system's suite (scripts/setup.sh adds one when run as root) "
    "and a current package index (`apt-get update`); a version no longer in the archive needs a "
    "new pin.")
endfunction()

# Configures and builds one package's target with CMake and copies its library and headers
# (from the source or build folder) into the prefix.
function(third_party_build package source target library)
  cmake_parse_arguments(arg "" "" "OPTIONS;HEADERS;BUILT_HEADERS;PLACEHOLDERS" ${ARGN})
  foreach(placeholder IN LISTS arg_PLACEHOLDERS)
    get_filename_component(folder ${source}/${placeholder} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(TOUCH ${source}/${placeholder})
  endforeach()
  set(build ${TAVRIN_THIRD_PARTY_DIR}/build/${package})
  file(REMOVE_RECURSE ${build})
  third_party_run("configuring ${package}" ${package}-configure
    ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${CMAKE_GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DCMAKE_INSTALL_PREFIX=${third_party_prefix} ${arg_OPTIONS})
  third_party_run("building ${package}" ${package}-build
    ${CMAKE_COMMAND} --build ${build} --target ${target} --parallel 6)
  file(COPY ${build}/${library} DESTINATION ${third_party_prefix}/lib)
  foreach(header IN LISTS arg_HEADERS)
    file(COPY ${source}/${header} DESTINATION ${third_party_prefix}/include)
  endforeach()
  foreach(header IN LISTS arg_BUILT_HEADERS)
    file(COPY ${build}/${header} DESTINATION ${third_party_prefix}/include)
  endforeach()
endfunction()

# Builds a package unless its stamp records the same settings and one of the accepted versions.
function(third_party_package package)
  cmake_parse_arguments(arg "" "TARGET;LIBRARY" "VERSIONS;OPTIONS;HEADERS;BUILT_HEADERS;PLACEHOLDERS" ${ARGN})
  set(stamp ${TAVRIN_THIRD_PARTY_DIR}/stamps/${package})
  if(EXISTS ${stamp})
    file(READ ${stamp} recorded)
    string(REGEX REPLACE "\\|.*" "" recorded_version "${recorded}")
    third_party_settings(expected "${recorded_version}" ${arg_OPTIONS})
    if(recorded STREQUAL expected AND recorded_version IN_LIST arg_VERSIONS)
      return()
    endif()
  endif()
  message(STATUS "Building ${package} from Debian's source package")
  set(dir ${TAVRIN_THIRD_PARTY_DIR}/src/${package})
  third_party_fetch(${package} ${dir} version ${arg_VERSIONS})
  list(GET arg_VERSIONS 0 preferred)
  if(NOT version STREQUAL preferred)
    message(WARNING "${package} ${preferred} could not be fetched; built ${version} instead")
  endif()
  third_party_build(${package} ${dir}/source ${arg_TARGET} ${arg_LIBRARY}
    OPTIONS ${arg_OPTIONS} HEADERS ${arg_HEADERS} BUILT_HEADERS ${arg_BUILT_HEADERS}
    PLACEHOLDERS ${arg_PLACEHOLDERS})
  third_party_settings(settings ${version} ${arg_OPTIONS})
  file(WRITE ${stamp} "${settings}")
endfunction()

# The pins: "<package> <version>..." lines, comments after #.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/third_party_versions pin_lines REGEX "^[^#]")
foreach(line IN LISTS pin_lines)
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(POP_FRONT fields package)
  set(versions_${package} ${fields})
endforeach()

file(MAKE_DIRECTORY ${third_party_prefix}/include ${third_party_prefix}/lib ${third_party_logs}
     ${TAVRIN_THIRD_PARTY_DIR}/stamps)
# Debian's repacked zlib drops win32/, whose resource file zlib's CMake file still names for the
# shared library (never built here).
third_party_package(zlib VERSIONS ${versions_zlib}
  TARGET zlibstatic LIBRARY libz.a PLACEHOLDERS win32/zlib1.rc
  HEADERS zlib.h BUILT_HEADERS zconf.h)
third_party_package(libpng1.6 VERSIONS ${versions_libpng1.6}
  TARGET png_static LIBRARY libpng16.a
  OPTIONS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
          -DZLIB_INCLUDE_DIR=${third_party_prefix}/include
          -DZLIB_LIBRARY=${third_party_prefix}/lib/libz.a
  HEADERS png.h pngconf.h BUILT_HEADERS pnglibconf.h)
third_party_package(libjpeg-turbo VERSIONS ${versions_libjpeg-turbo}
  TARGET jpeg-static LIBRARY libjpeg.a
  OPTIONS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_ARITH_DEC=OFF
          -DWITH_ARITH_ENC=OFF -DREQUIRE_SIMD=ON
  HEADERS jpeglib.h jerror.h jmorecfg.h BUILT_HEADERS jconfig.h)

add_library(tavrin_zlib STATIC IMPORTED)
set_target_properties(tavrin_zlib PROPERTIES IMPORTED_LOCATION ${third_party_prefix}/lib/libz.a)
add_library(tavrin::png STATIC IMPORTED)
set_target_properties(tavrin::png PROPERTIES IMPORTED_LOCATION ${third_party_prefix}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${third_party_prefix}/include
  INTERFACE_LINK_LIBRARIES "tavrin_zlib;m")
add_library(tavrin::jpeg STATIC IMPORTED)
set_target_properties(tavrin::jpeg PROPERTIES IMPORTED_LOCATION ${third_party_prefix}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${third_party_prefix}/include)
