# Installing: the program finds everything relative to its own directory, so
# an installed tree works under any prefix and may be moved whole.
#   bin/tarvix
#   lib/libtarvix.so                the host, which the program and plug-ins link
#   lib/tarvix/libtarvix_gui.so     the windows, which the program loads
#   lib/tarvix/orca.so, narwhal.so  the potentiostat drivers, which the device list loads
#   share/tarvix/scripts/           the script library and the shipped scripts
# In the build tree a marker beside the program names the source tree's
# scripts instead; it is never installed.
include(GNUInstallDirs)

set(TVX_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/tarvix)
set(TVX_INSTALL_SCRIPTDIR ${CMAKE_INSTALL_DATADIR}/tarvix/scripts)

# The same places, seen from the program's directory and the plug-ins'.
file(RELATIVE_PATH tvx_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH tvx_bin_to_plugins ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/tarvix)
file(RELATIVE_PATH tvx_bin_to_scripts ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tarvix/scripts)
file(RELATIVE_PATH tvx_plugins_to_lib ${CMAKE_INSTALL_FULL_LIBDIR}/tarvix ${CMAKE_INSTALL_FULL_LIBDIR})

target_compile_definitions(tvx_config PRIVATE TVX_SCRIPTS_FROM_PROGRAM="${tvx_bin_to_scripts}"
                                              TVX_PLUGINS_FROM_PROGRAM="${tvx_bin_to_plugins}/")
target_compile_definitions(tarvix PRIVATE TVX_GUI_FROM_PROGRAM="${tvx_bin_to_plugins}/libtarvix_gui.so")
file(WRITE ${CMAKE_BINARY_DIR}/bin/tarvix.build-tree "${CMAKE_SOURCE_DIR}/scripts\n")

set_target_properties(tarvix PROPERTIES INSTALL_RPATH "$ORIGIN/${tvx_bin_to_lib}")
install(TARGETS tarvix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarvix_host LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET tarvix_gui)
  set_target_properties(tarvix_gui PROPERTIES INSTALL_RPATH "$ORIGIN/${tvx_plugins_to_lib}")
  install(TARGETS tarvix_gui LIBRARY DESTINATION ${TVX_INSTALL_PLUGINDIR})
endif()
# The potentiostat driver libraries are plug-ins too: installed, the plug-in
# directory is the system directory that the device list loads them from.
foreach(driver orca narwhal)
  set_target_properties(${driver} PROPERTIES INSTALL_RPATH "$ORIGIN/${tvx_plugins_to_lib}")
  install(TARGETS ${driver} LIBRARY DESTINATION ${TVX_INSTALL_PLUGINDIR})
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scripts/ DESTINATION ${TVX_INSTALL_SCRIPTDIR})
