# The five Oxanium faces come from the npm package pinned by
# fonts/package-lock.json (scripts/deps.sh installs it). They are found by
# file name wherever the package keeps them, staged under the names the
# editor asks for, and copied with the licences beside every module and tool.
set(CINDRAL_FONT_PACKAGE ${CMAKE_SOURCE_DIR}/fonts/node_modules/@expo-google-fonts/oxanium)
set(CINDRAL_FONT_FACES
  "Oxanium_400Regular.ttf=Oxanium-Regular.ttf"
  "Oxanium_500Medium.ttf=Oxanium-Medium.ttf"
  "Oxanium_600SemiBold.ttf=Oxanium-SemiBold.ttf"
  "Oxanium_700Bold.ttf=Oxanium-Bold.ttf"
  "Oxanium_800ExtraBold.ttf=Oxanium-ExtraBold.ttf")
set(CINDRAL_FONT_STAGE ${CMAKE_BINARY_DIR}/font-stage)
set(CINDRAL_FONT_STAGED "")
set(CINDRAL_FONT_COPY_COMMANDS "")
foreach(pair IN LISTS CINDRAL_FONT_FACES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source_name)
  list(GET pair 1 target_name)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CINDRAL_FONT_PACKAGE}/*/${source_name}" "${CINDRAL_FONT_PACKAGE}/${source_name}")
  if(NOT found)
    message(FATAL_ERROR "font file ${source_name} is missing from ${CINDRAL_FONT_PACKAGE}: run scripts/deps.sh")
  endif()
  list(GET found 0 source)
  add_custom_command(OUTPUT ${CINDRAL_FONT_STAGE}/${target_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CINDRAL_FONT_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CINDRAL_FONT_STAGE}/${target_name}
    DEPENDS ${source} VERBATIM)
  list(APPEND CINDRAL_FONT_STAGED ${CINDRAL_FONT_STAGE}/${target_name})
endforeach()
foreach(licence LICENSE LICENSE_FONT)
  if(NOT EXISTS ${CINDRAL_FONT_PACKAGE}/${licence})
    message(FATAL_ERROR "font licence ${licence} is missing from ${CINDRAL_FONT_PACKAGE}: run scripts/deps.sh")
  endif()
  add_custom_command(OUTPUT ${CINDRAL_FONT_STAGE}/${licence}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CINDRAL_FONT_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_FONT_PACKAGE}/${licence} ${CINDRAL_FONT_STAGE}/${licence}
    DEPENDS ${CINDRAL_FONT_PACKAGE}/${licence} VERBATIM)
  list(APPEND CINDRAL_FONT_STAGED ${CINDRAL_FONT_STAGE}/${licence})
endforeach()
add_custom_target(cindral_fonts DEPENDS ${CINDRAL_FONT_STAGED})

# Puts fonts/ with the faces and licences beside the target's file.
function(cindral_copy_fonts target)
  add_dependencies(${target} cindral_fonts)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_FONT_STAGED} $<TARGET_FILE_DIR:${target}>/fonts/
    VERBATIM)
endfunction()
