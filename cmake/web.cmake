# The browser build (the `web` preset, Emscripten's toolchain): the web backend, the program's page entry,
# and the site directory `site/` with the page, the script, the WebAssembly module, the data files and the
# icon. Included by CMakeLists.txt after the game's libraries when AMOBA_WEB is on.

file(GLOB AMOBA_WEB_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
list(FILTER AMOBA_WEB_SOURCES EXCLUDE REGEX "speaker_module\\.cpp$")
amoba_layer(amoba_web SOURCES ${AMOBA_WEB_SOURCES} LINKS amoba_backends_common)

set(AMOBA_SITE ${CMAKE_BINARY_DIR}/site)
set(AMOBA_WEB_BRIDGE ${CMAKE_SOURCE_DIR}/src/backends/web/page_bridge.js)
file(GLOB_RECURSE AMOBA_WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

add_executable(amoba_web_app src/app/web/web_main.cpp)
set_target_properties(amoba_web_app PROPERTIES OUTPUT_NAME amoba SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${AMOBA_SITE})
target_link_libraries(amoba_web_app PRIVATE amoba_run amoba_web)
target_compile_options(amoba_web_app PRIVATE ${AMOBA_WARNINGS})
# ASYNCIFY lets the game's blocking loop give the browser its turn in the backend's waits; the data
# files go into the page's file system at /data from a package of their own, fetched at start.
target_link_options(amoba_web_app PRIVATE
  -fexceptions
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['amoba_page_wait','amoba_page_wait_play','amoba_page_take_replay']"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_amoba_back','_amoba_key']"
  --js-library ${AMOBA_WEB_BRIDGE}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/.gitkeep")
set_property(TARGET amoba_web_app APPEND PROPERTY LINK_DEPENDS ${AMOBA_WEB_BRIDGE} ${AMOBA_WEB_DATA})

# The speaker's synthesis for the page's sound thread: a standalone module of its own (no JavaScript, no
# file system), instantiated by the AudioWorklet.
add_executable(amoba_speaker_module src/backends/web/speaker_module.cpp src/backends/common/speaker_synth.cpp)
set_target_properties(amoba_speaker_module PROPERTIES OUTPUT_NAME speaker-synth SUFFIX ".wasm"
                      RUNTIME_OUTPUT_DIRECTORY ${AMOBA_SITE})
target_include_directories(amoba_speaker_module PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(amoba_speaker_module PRIVATE ${AMOBA_WARNINGS} -fno-exceptions)
target_link_options(amoba_speaker_module PRIVATE
  -O2
  -fno-exceptions
  -sDISABLE_EXCEPTION_CATCHING=1
  -sSUPPORT_LONGJMP=0
  --no-entry
  -sSTANDALONE_WASM=1
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sALLOW_MEMORY_GROWTH=0
  -sINITIAL_MEMORY=1048576
  -sTOTAL_STACK=65536
  "-sEXPORTED_FUNCTIONS=['_amoba_synth_start','_amoba_synth_set','_amoba_synth_render','_amoba_synth_rendered','_amoba_synth_horizon','_amoba_synth_silent']")

# The page's own files beside the module (index.html, its scripts and modules: every web/*.js), the app's
# manifest and icons, then the service worker with the site's version and the precompressed copies
# (cmake/web_site.cmake, which lists the same scripts).
file(GLOB AMOBA_PAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
set(AMOBA_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/index.html ${AMOBA_PAGE_SCRIPTS}
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
file(GLOB AMOBA_PAGE_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
add_custom_target(amoba_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${AMOBA_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${AMOBA_PAGE_FILES} ${AMOBA_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${AMOBA_PAGE_ICONS} ${AMOBA_SITE}/icons/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/icons/64/amoba.png ${AMOBA_SITE}/icon.png
  COMMAND ${CMAKE_COMMAND} -DSITE=${AMOBA_SITE} -DSOURCE=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS ${AMOBA_PAGE_FILES} ${AMOBA_PAGE_ICONS} ${CMAKE_SOURCE_DIR}/packaging/icons/64/amoba.png
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  COMMENT "Putting the page beside the module in ${AMOBA_SITE}")
add_dependencies(amoba_site amoba_web_app amoba_speaker_module)
