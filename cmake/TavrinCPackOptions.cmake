# Read by cpack for each generator: archives hold the tree under their own folder, the
# Debian package under /usr.
if(CPACK_GENERATOR MATCHES "TGZ|ZIP")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()
