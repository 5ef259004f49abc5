# The drawing libraries under the drawing, text, font and PNG layer of
# platform/ (cindral_gfx, platform/CMakeLists.txt), and the editor's font
# files.
#
# It links cairo (image surface, PNG writer, FreeType font backend), pixman,
# FreeType, libpng and zlib as static, position-independent libraries that
# scripts/linux-deps.sh builds once per machine from Debian's sources, as
# the Windows build's are: the plug-in modules carry them inside, hidden, so
# a host's own copies of these libraries, in whatever version, never meet
# ours, and unloading a module takes them away with everything they hold.
# The tools and tests link the same set, so they draw what the modules draw.
# The Windows build links the same libraries cross-built by
# scripts/windows-deps.sh (CINDRAL_WIN_DEPS, given by scripts/windows.sh),
# without fontconfig.
if(WIN32)
  add_library(cindral_gfx_deps INTERFACE)
  target_include_directories(cindral_gfx_deps INTERFACE ${CINDRAL_WIN_DEPS}/include/cairo
                             ${CINDRAL_WIN_DEPS}/include/freetype2 ${CINDRAL_WIN_DEPS}/include/pixman-1
                             ${CINDRAL_WIN_DEPS}/include)
  # FreeType's gzip support (ftgzip.o) carries its own copy of zlib, whose
  # names are global in the cross-built library: a program that also needs
  # zlib's inflate for libpng (cairo's PNG files, which the tools read and
  # write) would get two of several names. It links a copy of the library
  # with those names local to ftgzip.o.
  set(CINDRAL_FT_ZLIB_NAMES crc32_combine crc32_combine64 crc32_combine_gen crc32_combine_gen64 crc32_combine_op
      crc32_z get_crc_table inflateInit_ inflateResetKeep inflateSyncPoint inflateUndermine inflateValidate
      inflate_copyright inflate_fast inflate_table zError z_errmsg zcalloc zcfree zlibCompileFlags zlibVersion
      zmemcmp zmemcpy zmemzero)
  list(TRANSFORM CINDRAL_FT_ZLIB_NAMES PREPEND --localize-symbol= OUTPUT_VARIABLE CINDRAL_FT_LOCALIZE)
  string(REPLACE "objdump" "objcopy" CINDRAL_OBJCOPY ${CMAKE_OBJDUMP})
  set(CINDRAL_FREETYPE ${CMAKE_BINARY_DIR}/win-deps/libfreetype.a)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/win-deps)
  execute_process(COMMAND ${CINDRAL_OBJCOPY} ${CINDRAL_FT_LOCALIZE} ${CINDRAL_WIN_DEPS}/lib/libfreetype.a
                          ${CINDRAL_FREETYPE} RESULT_VARIABLE CINDRAL_FT_COPIED)
  if(NOT CINDRAL_FT_COPIED EQUAL 0)
    message(FATAL_ERROR "cannot make the FreeType library with local zlib names (${CINDRAL_OBJCOPY})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CINDRAL_WIN_DEPS}/lib/libfreetype.a)
  foreach(lib cairo pixman-1 freetype png16 z)
    if(lib STREQUAL "freetype")
      target_link_libraries(cindral_gfx_deps INTERFACE ${CINDRAL_FREETYPE})
    else()
      target_link_libraries(cindral_gfx_deps INTERFACE ${CINDRAL_WIN_DEPS}/lib/lib${lib}.a)
    endif()
  endforeach()
  # cairo is built with the C library's checked copies (__memcpy_chk), which
  # MinGW keeps in libssp.
  target_link_libraries(cindral_gfx_deps INTERFACE ssp)
else()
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
endif()

include(${CMAKE_SOURCE_DIR}/cmake/CindralFonts.cmake)
