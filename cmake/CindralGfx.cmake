# The drawing, text, font and PNG layer of platform/ (the only code that
# includes cairo, FreeType or fontconfig), and the editor's font files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CINDRAL_GFX_DEPS REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2 fontconfig)

add_library(cindral_gfx STATIC
  ${CMAKE_SOURCE_DIR}/platform/Bitmap.cpp
  ${CMAKE_SOURCE_DIR}/platform/Lice.cpp
  ${CMAKE_SOURCE_DIR}/platform/Fonts.cpp
  ${CMAKE_SOURCE_DIR}/platform/SystemFonts.cpp
  ${CMAKE_SOURCE_DIR}/platform/Text.cpp
  ${CMAKE_SOURCE_DIR}/platform/Png.cpp)
target_link_libraries(cindral_gfx PRIVATE PkgConfig::CINDRAL_GFX_DEPS)
find_package(Threads REQUIRED)
target_link_libraries(cindral_gfx PUBLIC Threads::Threads cindral_platform_core)

# Under the sanitizers, a program that loads a built module (our host tool,
# the module tests) holds the module's drawing libraries from its start.
# Unloading the module would otherwise unload them too, and what their own
# start-up allocated (pixman's tables) would count as leaked at exit.
if(CINDRAL_SANITIZE)
  pkg_check_modules(CINDRAL_MODULE_GFX_LIBS REQUIRED cairo pixman-1 freetype2 fontconfig)
endif()
function(cindral_hold_module_libraries target)
  if(CINDRAL_SANITIZE)
    string(JOIN " " libs ${CINDRAL_MODULE_GFX_LIBS_LINK_LIBRARIES})
    target_link_options(${target} PRIVATE "SHELL:-Wl,--push-state,--no-as-needed ${libs} -Wl,--pop-state")
  endif()
endfunction()

include(${CMAKE_SOURCE_DIR}/cmake/CindralFonts.cmake)
