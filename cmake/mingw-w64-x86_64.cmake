# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX
# threads, so std::thread and std::mutex work), as scripts/windows.sh
# configures build-win/. The runtime libraries (libstdc++, libgcc,
# winpthread) are linked into every DLL and EXE, so what is built needs
# nothing beside it but Windows itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CINDRAL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CINDRAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CINDRAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CINDRAL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${CINDRAL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CINDRAL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_NM ${CINDRAL_MINGW_TRIPLE}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${CINDRAL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and headers come from the cross root and the cross-built
# dependencies (CINDRAL_WIN_DEPS, given by scripts/windows.sh), never from
# the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${CINDRAL_MINGW_TRIPLE} ${CINDRAL_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CINDRAL_WIN_DEPS)

# -static takes winpthread's archive as well as the two runtime libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs and tests built here run under Wine.
find_program(CINDRAL_WINE NAMES wine wine64)
if(CINDRAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CINDRAL_WINE})
endif()
