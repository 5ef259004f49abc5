# The user manual, "PDF, English (EN)" of the main menu's "Open Manual": its
# text (docs/manual/Cindral_Manual.rst, reStructuredText) is typeset by
# rst2pdf from Debian (scripts/deps.sh installs it) with the page and type
# of docs/manual/manual.yaml, and its pictures of the editor are taken at
# build time by cindral-editor-shot (docs/manual/shots.txt), so they always
# show the editor as built. The PDF is put beside each module under the
# name the editor opens (kManualFileName), and a test checks it there.
#
# Only the normal build makes it: the sanitizer builds' modules are the
# same files for the manual's purpose.
if(CINDRAL_SANITIZE OR CINDRAL_TSAN)
  return()
endif()

find_program(CINDRAL_RST2PDF rst2pdf)
if(NOT CINDRAL_RST2PDF)
  message(FATAL_ERROR "rst2pdf is missing, which typesets the manual: run scripts/deps.sh")
endif()

# The file name is the editor's own, kept once in editor/IGraphics.cpp.
file(STRINGS ${CMAKE_SOURCE_DIR}/editor/IGraphics.cpp CINDRAL_MANUAL_LINE REGEX "kManualFileName = \"")
string(REGEX MATCH "\"([^\"]+)\"" CINDRAL_MANUAL_MATCH "${CINDRAL_MANUAL_LINE}")
set(CINDRAL_MANUAL_NAME ${CMAKE_MATCH_1} CACHE INTERNAL "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/IGraphics.cpp)

set(CINDRAL_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/manual)
set(CINDRAL_MANUAL_DIR ${CMAKE_BINARY_DIR}/manual)
set(CINDRAL_MANUAL_PDF ${CINDRAL_MANUAL_DIR}/${CINDRAL_MANUAL_NAME} CACHE INTERNAL "")

# The pictures: every "png FILE" line of the shot script.
file(STRINGS ${CINDRAL_MANUAL_SOURCE}/shots.txt CINDRAL_MANUAL_PNG_LINES REGEX "^png ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CINDRAL_MANUAL_SOURCE}/shots.txt)
set(CINDRAL_MANUAL_SHOTS "")
foreach(line IN LISTS CINDRAL_MANUAL_PNG_LINES)
  string(REGEX REPLACE "^png ([^ ]+).*" "\\1" png "${line}")
  list(APPEND CINDRAL_MANUAL_SHOTS ${CINDRAL_MANUAL_DIR}/${png})
endforeach()
list(LENGTH CINDRAL_MANUAL_SHOTS CINDRAL_MANUAL_PICTURES)
# Scale changes save the settings file, so the shots keep theirs here.
add_custom_command(OUTPUT ${CINDRAL_MANUAL_SHOTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CINDRAL_MANUAL_DIR}/shots ${CINDRAL_MANUAL_DIR}/config
  COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${CINDRAL_MANUAL_DIR}/config
          $<TARGET_FILE:cindral-editor-shot> ${CINDRAL_MANUAL_SOURCE}/shots.txt > ${CINDRAL_MANUAL_DIR}/shots.log
  WORKING_DIRECTORY ${CINDRAL_MANUAL_DIR}
  DEPENDS cindral-editor-shot ${CINDRAL_MANUAL_SOURCE}/shots.txt
  COMMENT "Taking the manual's pictures of the editor" VERBATIM)

# The text is typeset beside its pictures; the headings take the editor's
# own Oxanium from the staged fonts, the text DejaVu.
add_custom_command(OUTPUT ${CINDRAL_MANUAL_PDF}
  COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_MANUAL_SOURCE}/Cindral_Manual.rst ${CINDRAL_MANUAL_DIR}/
  COMMAND ${CINDRAL_RST2PDF} --font-path=${CINDRAL_FONT_STAGE}:/usr/share/fonts/truetype/dejavu
          -s ${CINDRAL_MANUAL_SOURCE}/manual.yaml -o ${CINDRAL_MANUAL_PDF} Cindral_Manual.rst
  WORKING_DIRECTORY ${CINDRAL_MANUAL_DIR}
  DEPENDS ${CINDRAL_MANUAL_SOURCE}/Cindral_Manual.rst ${CINDRAL_MANUAL_SOURCE}/manual.yaml ${CINDRAL_MANUAL_SHOTS}
          cindral_fonts
  COMMENT "Typesetting ${CINDRAL_MANUAL_NAME}" VERBATIM)

# Beside each module, where the editor looks for it.
add_custom_target(cindral_manual ALL DEPENDS ${CINDRAL_MANUAL_PDF})
add_dependencies(cindral_manual Cindral_vst3 Cindral_vst2)
add_custom_command(TARGET cindral_manual POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CINDRAL_MANUAL_PDF} $<TARGET_FILE_DIR:Cindral_vst3>/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CINDRAL_MANUAL_PDF} $<TARGET_FILE_DIR:Cindral_vst2>/
  VERBATIM)

# Each module's folder holds the manual, a PDF with its pages and every
# picture at print sharpness, and the main menu's item asks for exactly
# that file there.
find_program(CINDRAL_PDFINFO pdfinfo)
find_program(CINDRAL_PDFIMAGES pdfimages)
add_test(NAME cindral_manual.beside_modules
  COMMAND ${CMAKE_COMMAND} -DSHOT=$<TARGET_FILE:cindral-editor-shot>
          -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/manual/open-manual.txt
          "-DMODULE_DIRS=$<TARGET_FILE_DIR:Cindral_vst3>|$<TARGET_FILE_DIR:Cindral_vst2>"
          -DNAME=${CINDRAL_MANUAL_NAME} -DPICTURES=${CINDRAL_MANUAL_PICTURES}
          -DPDFINFO=${CINDRAL_PDFINFO} -DPDFIMAGES=${CINDRAL_PDFIMAGES} -DWORK=${CMAKE_BINARY_DIR}/manual-check
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckManual.cmake)
set_tests_properties(cindral_manual.beside_modules PROPERTIES LABELS "manual;modules" TIMEOUT 120)
