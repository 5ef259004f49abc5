# The drawing, text, font and PNG layer of platform/ (the only code that
# includes cairo or FreeType), and the editor's font files.
#
# It links cairo (image surface, PNG writer, FreeType font backend), pixman,
# FreeType, libpng and zlib as static, position-independent libraries that
# scripts/linux-deps.sh builds once per machine from Debian's sources, as
# the Windows build's are: the plug-in modules carry them inside, hidden, so
# a host's own copies of these libraries, in whatever version, never meet
# ours, and unloading a module takes them away with everything they hold.
# The tools and tests link the same set, so they draw what the modules draw.
set(CINDRAL_LINUX_DEPS "" CACHE PATH "The built drawing libraries (scripts/linux-deps.sh runs when empty)")
if(NOT CINDRAL_LINUX_DEPS OR NOT EXISTS ${CINDRAL_LINUX_DEPS}/.complete)
  message(STATUS "Drawing libraries: scripts/linux-deps.sh (built once per machine)")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/linux-deps.sh
                  OUTPUT_VARIABLE deps_out RESULT_VARIABLE deps_status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/linux-deps.sh could not build the drawing libraries (see above)")
  endif()
  string(REGEX REPLACE ".*\n" "" deps_out "${deps_out}")
  set(CINDRAL_LINUX_DEPS ${deps_out} CACHE PATH "The built drawing libraries (scripts/linux-deps.sh runs when empty)"
      FORCE)
endif()
add_library(cindral_gfx_deps INTERFACE)
target_include_directories(cindral_gfx_deps SYSTEM INTERFACE ${CINDRAL_LINUX_DEPS}/include/cairo
                           ${CINDRAL_LINUX_DEPS}/include/freetype2 ${CINDRAL_LINUX_DEPS}/include/pixman-1
                           ${CINDRAL_LINUX_DEPS}/include)
foreach(lib cairo pixman-1 freetype png16 z)
  target_link_libraries(cindral_gfx_deps INTERFACE ${CINDRAL_LINUX_DEPS}/lib/lib${lib}.a)
endforeach()
find_package(Threads REQUIRED)
target_link_libraries(cindral_gfx_deps INTERFACE Threads::Threads m)

add_library(cindral_gfx STATIC
  ${CMAKE_SOURCE_DIR}/platform/Bitmap.cpp
  ${CMAKE_SOURCE_DIR}/platform/Lice.cpp
  ${CMAKE_SOURCE_DIR}/platform/Fonts.cpp
  ${CMAKE_SOURCE_DIR}/platform/SystemFonts.cpp
  ${CMAKE_SOURCE_DIR}/platform/Text.cpp
  ${CMAKE_SOURCE_DIR}/platform/Png.cpp)
target_link_libraries(cindral_gfx PRIVATE cindral_gfx_deps)
target_link_libraries(cindral_gfx PUBLIC Threads::Threads cindral_platform_core)

include(${CMAKE_SOURCE_DIR}/cmake/CindralFonts.cmake)
