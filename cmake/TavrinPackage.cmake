# What is installed where, once, for `make install` and for the release packages (`make
# package`: CPack's TGZ and DEB on Linux, ZIP on Windows). Components: plugin (the bundle; all
# `make install` copies), tools and docs.
#
# Linux, under the prefix (/usr for the .deb, the archive's own folder for the tarball):
#   OFX/Plugins/Tavrin.ofx.bundle   the plug-in
#   libexec/tavrin/tavrin-render    the renderer, with its images module beside it
#   bin/tavrin-render               a link to it; bin/tavrin-elevation
#   share/doc/tavrin/               README.md, LICENSE, THIRD-PARTY.md (+ the Debian files)
#   share/man/man1/                 the tools' manual pages, made from their --help
# Windows, in the zip's folder: Tavrin.ofx.bundle, the programs and the documents side by side.
#
# Installed binaries are stripped; their debug information goes to <build>/debug-files (by
# build id on Linux, beside their names for MinGW), linked from the binary by .gnu_debuglink.

set(TAVRIN_DEBUG_FILES_DIR ${CMAKE_BINARY_DIR}/debug-files)
if(WIN32)
  set(plugin_destination .)
  set(program_destination .)
  set(tool_destination .)
  set(doc_destination .)
else()
  set(plugin_destination OFX/Plugins)
  set(program_destination bin)
  set(tool_destination libexec/tavrin)
  set(doc_destination share/doc/tavrin)
endif()

# tavrin_install_stripped(FILE COMPONENT): strips FILE (relative to the prefix) once the
# component's install has put it there.
function(tavrin_install_stripped file)
  install(CODE "
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TavrinStrip.cmake)
    tavrin_strip(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" \"${CMAKE_OBJCOPY}\"
                 \"${CMAKE_READELF}\" \"${TAVRIN_DEBUG_FILES_DIR}\")"
    COMPONENT ${ARGN})
endfunction()

if(WIN32)
  set(plugin_file Tavrin.ofx.bundle/Contents/Win64/Tavrin.ofx)
else()
  set(plugin_file ${plugin_destination}/Tavrin.ofx.bundle/Contents/Linux-x86-64/Tavrin.ofx)
endif()
# Every file of the bundle, the module too, read-only for all as Debian's shared objects are.
install(DIRECTORY ${TAVRIN_BUNDLE_DIR} DESTINATION ${plugin_destination} COMPONENT plugin
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
tavrin_install_stripped(${plugin_file} plugin)

if(TARGET tavrin-elevation)
  install(TARGETS tavrin-elevation RUNTIME DESTINATION ${program_destination} COMPONENT tools)
  tavrin_install_stripped(${program_destination}/$<TARGET_FILE_NAME:tavrin-elevation> tools)
endif()
if(TARGET tavrin-render)
  install(TARGETS tavrin-render RUNTIME DESTINATION ${tool_destination} COMPONENT tools)
  tavrin_install_stripped(${tool_destination}/$<TARGET_FILE_NAME:tavrin-render> tools)
  if(TARGET tavrin-render-images)
    install(TARGETS tavrin-render-images LIBRARY DESTINATION ${tool_destination} COMPONENT tools
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    tavrin_install_stripped(${tool_destination}/$<TARGET_FILE_NAME:tavrin-render-images> tools)
  endif()
  if(NOT tool_destination STREQUAL program_destination)
    # The tool finds its images module beside the file the link names, and the bundle in
    # OFX/Plugins of the prefix.
    install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_destination}\")
      file(CREATE_LINK ../${tool_destination}/tavrin-render
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_destination}/tavrin-render\" SYMBOLIC)"
      COMPONENT tools)
  endif()
endif()

# The documents; THIRD-PARTY.md is written by scripts/package.sh from what the build linked.
set(TAVRIN_THIRD_PARTY_NOTICES ${CMAKE_BINARY_DIR}/package/THIRD-PARTY.md)
install(FILES README.md LICENSE ${TAVRIN_THIRD_PARTY_NOTICES} DESTINATION ${doc_destination}
        COMPONENT docs)
if(NOT WIN32)
  # What Debian asks of every package: the copyright file, a compressed changelog and manual
  # pages (written by scripts/package.sh), and the overrides of lintian's tags that this
  # package means.
  install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
          DESTINATION ${doc_destination} COMPONENT docs)
  install(FILES ${CMAKE_BINARY_DIR}/package/tavrin-render.1.gz
          ${CMAKE_BINARY_DIR}/package/tavrin-elevation.1.gz DESTINATION share/man/man1
          COMPONENT docs)
  install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME tavrin
          COMPONENT docs)
endif()

set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_CONTACT "Tavrin developers <tavrin@quillfen.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photoreal Moon for OpenFX hosts, with its renderer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES OFF)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tavrin-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME tavrin-${PROJECT_VERSION}-linux-x86_64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillfen.net/tavrin)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tavrin is an OpenFX image-effect plug-in that renders Earth's Moon: its phases,
earthshine, atmosphere and eclipses, on the CPU. The package installs the
plug-in into /usr/OFX/Plugins, where OpenFX hosts look for plug-ins, and two
tools: tavrin-render, which renders frames with the plug-in from the command
line, and tavrin-elevation, which converts elevation models for it.")
endif()
# The .deb and the tarball are installed from the same staging tree: the tarball's folder
# holds what the .deb puts under /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/TavrinCPackOptions.cmake)
include(CPack)
