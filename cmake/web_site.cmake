# Finishes the site after the page's files and the program are in it (cmake -P, with SITE and SOURCE set):
# writes the service worker with the site's version (a digest of its files) and the list of files it keeps
# for offline play, then puts a gzip copy beside each file that compresses (FILE.gz), for servers that send
# precompressed files (make serve does).
cmake_minimum_required(VERSION 3.20)

# The page's scripts and modules are every web/*.js, as cmake/web.cmake copies them.
file(GLOB scripts RELATIVE ${SOURCE}/web ${SOURCE}/web/*.js)
list(SORT scripts)
set(files index.html ${scripts} speaker-synth.wasm manifest.webmanifest icon.png amoba.js amoba.wasm amoba.data)
file(GLOB icons RELATIVE ${SITE} ${SITE}/icons/*.png)
list(SORT icons)
list(APPEND files ${icons})

# Every module that main.js imports is preloaded by index.html, so that none waits for main.js to come.
file(STRINGS ${SOURCE}/web/main.js imports REGEX "^import .*'\\./[a-z_]+\\.js'")
file(READ ${SOURCE}/web/index.html page)
foreach(line IN LISTS imports)
  if(NOT line MATCHES "'\\./([a-z_]+\\.js)'")
    continue()  # what the line's semicolon left of it
  endif()
  set(module ${CMAKE_MATCH_1})
  string(FIND "${page}" "<link rel=\"modulepreload\" href=\"${module}\">" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "web/index.html does not preload ${module}, which web/main.js imports")
  endif()
endforeach()

set(digests "")
set(listed "'./'")
foreach(f IN LISTS files)
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "the site lacks ${f}")
  endif()
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
  string(APPEND listed ", '${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 AMOBA_SITE_VERSION)
set(AMOBA_SITE_FILES ${listed})
configure_file(${SOURCE}/web/sw.js.in ${SITE}/sw.js @ONLY)

find_program(GZIP gzip)
if(NOT GZIP)
  message(STATUS "no gzip: the site has no precompressed copies")
  return()
endif()
foreach(f IN LISTS files ITEMS sw.js)
  if(f MATCHES "\\.png$")
    continue()  # already compressed
  endif()
  if(NOT EXISTS ${SITE}/${f}.gz OR ${SITE}/${f} IS_NEWER_THAN ${SITE}/${f}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${f} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${f}")
    endif()
  endif()
endforeach()
