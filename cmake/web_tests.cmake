# The browser tests, part of the native build's tests: the site (the web preset's build, brought up to date
# by the first of them) played in Debian's chromium against this build's headless runner, one scenario of
# tests/web/scenarios a test. The node modules come from scripts/install-deps.sh test.
find_program(AMOBA_NODE NAMES node nodejs)
if(NOT AMOBA_NODE)
  message(STATUS "node was not found: no browser tests (scripts/install-deps.sh test installs it)")
  return()
endif()

add_test(NAME Web.SiteBuilds COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-web.sh)
set_tests_properties(Web.SiteBuilds PROPERTIES FIXTURES_SETUP amoba_web_site TIMEOUT 1800 LABELS web)

file(GLOB AMOBA_WEB_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/scenarios/*.mjs)
if(NOT AMOBA_SDL)
  # A game recorded in the window, which a build without it cannot make.
  list(REMOVE_ITEM AMOBA_WEB_SCENARIOS ${CMAKE_SOURCE_DIR}/tests/web/scenarios/share_window.mjs)
endif()
foreach(scenario ${AMOBA_WEB_SCENARIOS})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME Web.${name} COMMAND ${AMOBA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/run.mjs ${name}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  # A browser's processes and the headless runner beside it: two processors for `ctest -j`.
  set_tests_properties(Web.${name} PROPERTIES FIXTURES_REQUIRED amoba_web_site TIMEOUT 900 LABELS web PROCESSORS 2
    ENVIRONMENT "AMOBA_BINARY=$<TARGET_FILE:amoba>;AMOBA_SITE=${CMAKE_SOURCE_DIR}/build/web/site")
endforeach()
# The sound scenario loads every core for a while: it runs alone, not beside the other browser tests.
if(TEST Web.sound)
  set_tests_properties(Web.sound PROPERTIES RUN_SERIAL TRUE)
endif()
# The page's reader of links on the table of links that the desktop's reader is run on too (node alone).
add_test(NAME Web.link_cases COMMAND ${AMOBA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/link_cases.mjs)
# One part of the page on its own, in node: the unit tier's.
set_tests_properties(Web.link_cases PROPERTIES LABELS unit)
