# The browser build (scripts/build-web, configured with emcmake): WebGL through emscripten's GLES2
# stands in for EGL and libGLESv2, and the static libraries from the script's cache need their
# own dependencies spelled out (pkg-config hands out only the shared-library flags).
set(TW_WEB_PREFIX "" CACHE PATH "Library cache filled by scripts/build-web")
if(NOT TW_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is made by scripts/build-web (TW_WEB_PREFIX names its library cache)")
endif()
add_library(PkgConfig::EGL INTERFACE IMPORTED)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
# nlohmann's json reports bad files by throwing: the browser build catches exceptions as the desktop does.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(_tw_web_lib ${TW_WEB_PREFIX}/lib)
set_property(TARGET PkgConfig::SDL2_TTF APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             ${_tw_web_lib}/libharfbuzz.a ${_tw_web_lib}/libfreetype.a ${_tw_web_lib}/libz.a)
set_property(TARGET PkgConfig::SDL2_MIXER APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${_tw_web_lib}/libmpg123.a)
