# The one version of the plug-in and the tools, from project(): the header tavrin_version.h of
# the interface target tavrin_version, and the bundle's Info.plist (src/ofx).
set(version_root ${CMAKE_BINARY_DIR}/include/version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrin_version.h.in ${version_root}/tavrin_version.h
               @ONLY)
add_library(tavrin_version INTERFACE)
target_include_directories(tavrin_version INTERFACE ${version_root})
