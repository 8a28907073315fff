# The browser build (the `web` preset, Emscripten's toolchain): the web backend, the program's page entry,
# and the site directory `site/` with the page, the script, the WebAssembly module, the data files and the
# icon. Included by CMakeLists.txt after the game's libraries when AMOBA_WEB is on.

file(GLOB AMOBA_WEB_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
amoba_layer(amoba_web SOURCES ${AMOBA_WEB_SOURCES} LINKS amoba_backends_common)

set(AMOBA_SITE ${CMAKE_BINARY_DIR}/site)
set(AMOBA_WEB_BRIDGE ${CMAKE_SOURCE_DIR}/src/backends/web/page_bridge.js)
file(GLOB_RECURSE AMOBA_WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

add_executable(amoba_web_app src/app/web/web_main.cpp)
set_target_properties(amoba_web_app PROPERTIES OUTPUT_NAME amoba SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${AMOBA_SITE})
target_link_libraries(amoba_web_app PRIVATE amoba_run amoba_web)
target_compile_options(amoba_web_app PRIVATE ${AMOBA_WARNINGS})
# ASYNCIFY lets the game's blocking loop give the browser its turn in the backend's two waits; the data
# files go into the page's file system at /data from a package of their own, fetched at start.
target_link_options(amoba_web_app PRIVATE
  -fexceptions
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['amoba_page_wait','amoba_page_wait_play']"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=1
  --js-library ${AMOBA_WEB_BRIDGE}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/.gitkeep")
set_property(TARGET amoba_web_app APPEND PROPERTY LINK_DEPENDS ${AMOBA_WEB_BRIDGE} ${AMOBA_WEB_DATA})

# The page's own files beside the module.
set(AMOBA_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js
    ${CMAKE_SOURCE_DIR}/web/speaker-worklet.js ${CMAKE_SOURCE_DIR}/web/texts.js)
add_custom_target(amoba_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${AMOBA_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${AMOBA_PAGE_FILES} ${AMOBA_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/icons/64/amoba.png ${AMOBA_SITE}/icon.png
  DEPENDS ${AMOBA_PAGE_FILES} ${CMAKE_SOURCE_DIR}/packaging/icons/64/amoba.png
  COMMENT "Putting the page beside the module in ${AMOBA_SITE}")
add_dependencies(amoba_site amoba_web_app)
