# The browser build (emscripten): the libraries the engine links, as the targets the desktop
# build gets from pkg-config, built from Debian's sources by scripts/web.sh into VP_WEB_PREFIX;
# the platform sources swapped for their browser counterparts (VP_EXCLUDE_SOURCES, VP_WEB_DIRS).
set(VP_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/cache/prefix" CACHE PATH
  "Where scripts/web.sh installed the web builds of zlib, libpng, SQLite, FreeType and pugixml")

function(vp_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set(incs)
  foreach(inc ${ARG_INCLUDES})
    list(APPEND incs ${VP_WEB_PREFIX}/${inc})
  endforeach()
  set(libs)
  foreach(lib ${ARG_LIBS})
    if(NOT EXISTS ${VP_WEB_PREFIX}/lib/${lib})
      message(FATAL_ERROR "${VP_WEB_PREFIX}/lib/${lib} is missing: build with scripts/web.sh --build")
    endif()
    list(APPEND libs ${VP_WEB_PREFIX}/lib/${lib})
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# GL ES 2 is emscripten's WebGL binding; SDL's parts have browser counterparts.
vp_web_library(VE_GL)
vp_web_library(VE_SDL)
vp_web_library(VE_MIXER)
vp_web_library(VE_IMG INCLUDES include LIBS libpng.a libz.a)
vp_web_library(VE_FONT INCLUDES include include/freetype2 LIBS libfreetype.a)
vp_web_library(VE_SQL INCLUDES include LIBS libsqlite3.a)
vp_web_library(VE_XML INCLUDES include LIBS libpugixml.a)

set(VP_EXCLUDE_SOURCES
  ${CMAKE_SOURCE_DIR}/engine/platform/SdlAudioBackend.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/HeadlessSurface.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/ContextAhead.cpp
  ${CMAKE_SOURCE_DIR}/engine/render/WindowSurface.cpp
  ${CMAKE_SOURCE_DIR}/apps/velvet/WindowLoop.cpp)
set(VP_DEFAULT_ASSETS /assets)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/WebCompat.h")
