# The user manual, "PDF, English (EN)" of the main menu's "Open Manual": its
# text (docs/manual/Cindral_Manual.rst, reStructuredText) is typeset by
# rst2pdf from Debian (scripts/deps.sh installs it) with the page and type
# of docs/manual/manual.yaml, and its pictures of the editor are taken at
# build time by cindral-editor-shot (docs/manual/shots.txt), so they always
# show the editor as built. The PDF is put beside each module under the
# name the editor opens (kManualFileName), and a test checks it there.
#
# Only the normal Linux build and the Windows build make it: the sanitizer
# builds' modules are the same files for the manual's purpose. The Windows
# build takes the PDF of the Linux build beside it (CINDRAL_LINUX_BUILD)
# when that one has made it, and otherwise makes its own, with its shot
# tool under Wine.
if(CINDRAL_SANITIZE OR CINDRAL_TSAN)
  return()
endif()

set(CINDRAL_MANUAL_DIR ${CMAKE_BINARY_DIR}/manual)
if(WIN32)
  # Programs of this build run under Wine, and take their settings folder
  # from CINDRAL_APPDATA there (a Windows path).
  set(CINDRAL_MANUAL_RUN ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(CINDRAL_MANUAL_APPDATA CINDRAL_APPDATA=Z:${CINDRAL_MANUAL_DIR}/config)
else()
  set(CINDRAL_MANUAL_RUN "")
  set(CINDRAL_MANUAL_APPDATA XDG_CONFIG_HOME=${CINDRAL_MANUAL_DIR}/config)
endif()

# The file name is the editor's own, kept once in editor/IGraphics.cpp.
file(STRINGS ${CMAKE_SOURCE_DIR}/editor/IGraphics.cpp CINDRAL_MANUAL_LINE REGEX "kManualFileName = \"")
string(REGEX MATCH "\"([^\"]+)\"" CINDRAL_MANUAL_MATCH "${CINDRAL_MANUAL_LINE}")
set(CINDRAL_MANUAL_NAME ${CMAKE_MATCH_1} CACHE INTERNAL "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/IGraphics.cpp)

set(CINDRAL_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/manual)

# The PDF's document information: who wrote it, what it is about and what
# made it (rst2pdf alone would leave all three empty).
set(CINDRAL_MANUAL_AUTHOR "The Cindral team")
set(CINDRAL_MANUAL_SUBJECT
    "User manual of Cindral ${PROJECT_VERSION}, the MIDI arpeggiator and step sequencer (VST 3 and VST 2)")
set(CINDRAL_MANUAL_CREATOR "Cindral ${PROJECT_VERSION} manual build (rst2pdf)")

# The pictures: every "png FILE" line of the shot script.
file(STRINGS ${CINDRAL_MANUAL_SOURCE}/shots.txt CINDRAL_MANUAL_PNG_LINES REGEX "^png ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CINDRAL_MANUAL_SOURCE}/shots.txt)
list(LENGTH CINDRAL_MANUAL_PNG_LINES CINDRAL_MANUAL_PICTURES)

set(CINDRAL_MANUAL_LINUX_PDF ${CINDRAL_LINUX_BUILD}/manual/${CINDRAL_MANUAL_NAME})
if(WIN32 AND CINDRAL_LINUX_BUILD AND EXISTS ${CINDRAL_MANUAL_LINUX_PDF})
  set(CINDRAL_MANUAL_PDF ${CINDRAL_MANUAL_LINUX_PDF})
else()
  find_program(CINDRAL_RST2PDF rst2pdf)
  if(NOT CINDRAL_RST2PDF)
    message(FATAL_ERROR "rst2pdf is missing, which typesets the manual: run scripts/deps.sh")
  endif()
  set(CINDRAL_MANUAL_PDF ${CINDRAL_MANUAL_DIR}/${CINDRAL_MANUAL_NAME})
  set(CINDRAL_MANUAL_SHOTS "")
  foreach(line IN LISTS CINDRAL_MANUAL_PNG_LINES)
    string(REGEX REPLACE "^png ([^ ]+).*" "\\1" png "${line}")
    list(APPEND CINDRAL_MANUAL_SHOTS ${CINDRAL_MANUAL_DIR}/${png})
  endforeach()
  # Scale changes save the settings file, so the shots keep theirs here.
  # The example skin that the text shows is one of them.
  add_custom_command(OUTPUT ${CINDRAL_MANUAL_SHOTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CINDRAL_MANUAL_DIR}/shots ${CINDRAL_MANUAL_DIR}/config
    COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_MANUAL_SOURCE}/amber-night.ini ${CINDRAL_MANUAL_DIR}/
    COMMAND ${CMAKE_COMMAND} -E env ${CINDRAL_MANUAL_APPDATA} ${CINDRAL_MANUAL_RUN}
            $<TARGET_FILE:cindral-editor-shot> ${CINDRAL_MANUAL_SOURCE}/shots.txt > ${CINDRAL_MANUAL_DIR}/shots.log
    WORKING_DIRECTORY ${CINDRAL_MANUAL_DIR}
    DEPENDS cindral-editor-shot ${CINDRAL_MANUAL_SOURCE}/shots.txt ${CINDRAL_MANUAL_SOURCE}/amber-night.ini
    COMMENT "Taking the manual's pictures of the editor" VERBATIM)

  # The text is typeset beside its pictures; the headings take the editor's
  # own Oxanium from the staged fonts, the text DejaVu.
  add_custom_command(OUTPUT ${CINDRAL_MANUAL_PDF}
    COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_MANUAL_SOURCE}/Cindral_Manual.rst ${CINDRAL_MANUAL_DIR}/
    COMMAND ${CMAKE_COMMAND} -E env "CINDRAL_PDF_AUTHOR=${CINDRAL_MANUAL_AUTHOR}"
            "CINDRAL_PDF_SUBJECT=${CINDRAL_MANUAL_SUBJECT}" "CINDRAL_PDF_CREATOR=${CINDRAL_MANUAL_CREATOR}"
            ${CINDRAL_RST2PDF} --font-path=${CINDRAL_FONT_STAGE}:/usr/share/fonts/truetype/dejavu
            -s ${CINDRAL_MANUAL_SOURCE}/manual.yaml -e ${CINDRAL_MANUAL_SOURCE}/pdf_metadata.py
            -o ${CINDRAL_MANUAL_PDF} Cindral_Manual.rst
    WORKING_DIRECTORY ${CINDRAL_MANUAL_DIR}
    DEPENDS ${CINDRAL_MANUAL_SOURCE}/Cindral_Manual.rst ${CINDRAL_MANUAL_SOURCE}/manual.yaml
            ${CINDRAL_MANUAL_SOURCE}/pdf_metadata.py ${CINDRAL_MANUAL_SHOTS} cindral_fonts
    COMMENT "Typesetting ${CINDRAL_MANUAL_NAME}" VERBATIM)
endif()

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
set(CINDRAL_MANUAL_DIRS "$<TARGET_FILE_DIR:Cindral_vst3>|$<TARGET_FILE_DIR:Cindral_vst2>")
if(WIN32)
  # The shot tool runs under Wine and is given the folders as Windows paths.
  set(CINDRAL_MANUAL_TEST win.cindral_manual.beside_modules)
  set(CINDRAL_MANUAL_TEST_RUN "-DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CINDRAL_WINE_PREFIX}"
      "-DSHOT_DIRS=Z:$<TARGET_FILE_DIR:Cindral_vst3>|Z:$<TARGET_FILE_DIR:Cindral_vst2>")
else()
  set(CINDRAL_MANUAL_TEST cindral_manual.beside_modules)
  set(CINDRAL_MANUAL_TEST_RUN "")
endif()
add_test(NAME ${CINDRAL_MANUAL_TEST}
  COMMAND ${CMAKE_COMMAND} -DSHOT=$<TARGET_FILE:cindral-editor-shot> ${CINDRAL_MANUAL_TEST_RUN}
          -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/manual/open-manual.txt "-DMODULE_DIRS=${CINDRAL_MANUAL_DIRS}"
          -DNAME=${CINDRAL_MANUAL_NAME} -DPICTURES=${CINDRAL_MANUAL_PICTURES}
          -DPDFINFO=${CINDRAL_PDFINFO} -DPDFIMAGES=${CINDRAL_PDFIMAGES} -DWORK=${CMAKE_BINARY_DIR}/manual-check
          "-DAUTHOR=${CINDRAL_MANUAL_AUTHOR}" "-DSUBJECT=${CINDRAL_MANUAL_SUBJECT}"
          "-DCREATOR=${CINDRAL_MANUAL_CREATOR}"
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckManual.cmake)
set_tests_properties(${CINDRAL_MANUAL_TEST} PROPERTIES LABELS "manual;modules" TIMEOUT 120)
