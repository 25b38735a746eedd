# Install rules and the exported CMake package VelvetPageant: the engine layer (static
# libraries and headers, Velvet::engine), the phone module library (Velvet::module), the Java
# source of its engine glue and the generated art set as data. An app's build uses it with
# find_package(VelvetPageant); tests/consumer is such a build, run by the ctest install_consumer.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VP_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VelvetPageant)
set(VP_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velvet-pageant)

# The engine: every layer's library, their headers at include/engine/..., one interface target.
set(vp_engine_targets ve_base ve_platform ve_render ve_core ve_widgets ve_engine)
foreach(target ${vp_engine_targets})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()
set_target_properties(ve_engine PROPERTIES EXPORT_NAME engine)
install(TARGETS ${vp_engine_targets} EXPORT VelvetPageantTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/engine/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/engine
  FILES_MATCHING PATTERN "*.h")

# The module library a phone app loads, and its engine glue's Java source.
if(TARGET velvet_module)
  set_target_properties(velvet_module PROPERTIES EXPORT_NAME module)
  install(TARGETS velvet_module EXPORT VelvetPageantTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/apps/module/java/ DESTINATION ${VP_DATA_DIR}/java)
endif()

# The art set, as the build generated it.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${VP_DATA_DIR}/assets
  PATTERN ".artgen-set" EXCLUDE)

install(EXPORT VelvetPageantTargets NAMESPACE Velvet:: DESTINATION ${VP_PACKAGE_DIR})
# The pkg-config modules the engine's targets name, found again by the package.
set(VP_PACKAGE_PKG_MODULES "")
foreach(entry "VE_GL egl glesv2" "VE_SDL sdl2" "VE_MIXER SDL2_mixer" "VE_IMG libpng zlib"
    "VE_FONT freetype2 fontconfig" "VE_SQL sqlite3" "VE_XML pugixml")
  string(APPEND VP_PACKAGE_PKG_MODULES "vp_package_pkg(${entry})\n")
endforeach()
get_target_property(vp_platform_links ve_platform LINK_LIBRARIES)
if("PkgConfig::VE_ALSA" IN_LIST vp_platform_links)
  string(APPEND VP_PACKAGE_PKG_MODULES "vp_package_pkg(VE_ALSA alsa)\n")
endif()
get_target_property(vp_render_links ve_render LINK_LIBRARIES)
if("PkgConfig::VE_DEFLATE" IN_LIST vp_render_links)
  string(APPEND VP_PACKAGE_PKG_MODULES "vp_package_pkg(VE_DEFLATE libdeflate)\n")
endif()
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/VelvetPageantConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VelvetPageantConfig.cmake INSTALL_DESTINATION ${VP_PACKAGE_DIR}
  PATH_VARS VP_DATA_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelvetPageantConfigVersion.cmake
  VERSION 0.1.0 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelvetPageantConfig.cmake
  ${CMAKE_BINARY_DIR}/VelvetPageantConfigVersion.cmake DESTINATION ${VP_PACKAGE_DIR})
