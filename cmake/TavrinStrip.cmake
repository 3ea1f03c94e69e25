# tavrin_strip(file objcopy readelf debug_dir): moves the debug information of an installed
# binary into debug_dir and links the binary to it with .gnu_debuglink. An ELF file's goes to
# .build-id/<first two hex digits>/<the rest>.debug, where debuggers look it up by build id; a
# Windows file's to <name>.debug.
function(tavrin_strip file objcopy readelf debug_dir)
  get_filename_component(name ${file} NAME)
  set(debug ${debug_dir}/${name}.debug)
  if(NOT name MATCHES "\\.(exe|dll)$" AND NOT file MATCHES "/Win64/")
    execute_process(COMMAND ${readelf} -n ${file} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      message(FATAL_ERROR "${file} has no build id")
    endif()
    set(debug ${debug_dir}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
  endif()
  get_filename_component(folder ${debug} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${objcopy} --only-keep-debug ${file} ${debug} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${objcopy} --strip-unneeded --remove-section=.comment
                          --add-gnu-debuglink=${debug} ${file} COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
