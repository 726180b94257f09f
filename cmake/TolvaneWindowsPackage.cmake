# The Windows zip: tolvane.exe and OpenAL32.dll, stripped, the data folder, a short README.txt
# and the licences of the game, GLFW and OpenAL Soft, in one folder named Tolvane.
# `cmake --build <dir> --target windows_zip` writes tolvane-<version>-win32.zip (i686) or
# -win64.zip (x86_64) into TOLVANE_ZIP_DIR.

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TOLVANE_WINDOWS_FLAVOUR win32)
else()
  set(TOLVANE_WINDOWS_FLAVOUR win64)
endif()
set(TOLVANE_ZIP_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the Windows zip is written")
set(zip_name tolvane-${PROJECT_VERSION}-${TOLVANE_WINDOWS_FLAVOUR})
set(zip_file ${TOLVANE_ZIP_DIR}/${zip_name}.zip)
set(stage ${CMAKE_BINARY_DIR}/zip-stage)
set(folder ${stage}/Tolvane)

configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt.in ${CMAKE_BINARY_DIR}/shipped/README.txt @ONLY NEWLINE_STYLE CRLF)

find_program(TOLVANE_MINGW_STRIP ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-strip REQUIRED)
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/licences
  COMMAND ${TOLVANE_MINGW_STRIP} -o ${folder}/tolvane.exe $<TARGET_FILE:tolvane>
  COMMAND ${TOLVANE_MINGW_STRIP} -o ${folder}/OpenAL32.dll ${TOLVANE_OPENAL_DLL}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/data ${folder}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/shipped/README.txt ${folder}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/copyright ${folder}/licences/Tolvane.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${tolvane_glfw_source}/LICENSE.md ${folder}/licences/GLFW.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${tolvane_openal_source}/COPYING ${folder}/licences/OpenAL-Soft.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip Tolvane
  DEPENDS tolvane data ${CMAKE_BINARY_DIR}/shipped/README.txt ${TOLVANE_OPENAL_DLL}
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${zip_file})
