# Checks that the layer check refuses what it should: on a copy of src/ with planted includes, every
# forbidden header and headers simply not on the game's list, in every game folder, a system header that a
# game file reaches through the platform's and the host's headers, a system header named in quotes, and an
# include from a layer above fail it, each named in its message with the rule's words, while the same
# headers in a backend and the copy without them pass; and a header on the game's list that nothing
# reaches fails it too.
#   cmake -DAMOBA_SRC=src -DWORK=dir -DAMOBA_CXX=c++ "-DAMOBA_CXX_FLAGS=-std=c++20" -P cmake/layers_planted.cmake
if(NOT AMOBA_SRC OR NOT WORK OR NOT AMOBA_CXX)
  message(FATAL_ERROR
          "usage: cmake -DAMOBA_SRC=src -DWORK=dir -DAMOBA_CXX=c++ -DAMOBA_CXX_FLAGS=... -P layers_planted.cmake")
endif()
set(layers ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
include(${layers})  # its lists (and, being run as a script with AMOBA_SRC, its check of src/ itself)

function(run_check src layers_file result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DAMOBA_SRC=${src} -DAMOBA_CXX=${AMOBA_CXX}
                          "-DAMOBA_CXX_FLAGS=${AMOBA_CXX_FLAGS}" -P ${layers_file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# The headers the game's code must never include, whatever the list of cmake/layers.cmake holds: files and
# messages, the process and its environment, time, threads and chance, the system's own calls, and the
# backends' libraries.
set(forbidden cstdio stdio.h iostream fstream filesystem cstdlib stdlib.h unistd.h fcntl.h sys/stat.h dirent.h
    dlfcn.h sys/socket.h ctime csignal chrono thread mutex atomic random SDL.h SDL2/SDL.h emscripten.h
    emscripten/emscripten.h emscripten/html5.h X11/Xlib.h pulse/pulseaudio.h)
# And some that are simply not on the list.
set(unlisted regex sstream locale future)
set(headers ${forbidden} ${unlisted})
foreach(header ${forbidden})
  list(FIND AMOBA_GAME_SYSTEM_HEADERS ${header} listed)
  if(NOT listed EQUAL -1)
    message(FATAL_ERROR "<${header}> is on the game's list of system headers (cmake/layers.cmake)")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(COPY ${AMOBA_SRC}/ DESTINATION ${WORK}/src)

# The copy as it is passes, and so do the system's headers where the backends include them.
set(planted "")
foreach(header ${headers})
  string(APPEND planted "#include <${header}>\n")
endforeach()
file(WRITE ${WORK}/src/backends/headless/planted.h "${planted}")
run_check(${WORK}/src ${layers} result out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the layer check fails on a copy of src/ that keeps the rules:\n${out}")
endif()

# Each game folder includes every planted header; a screen file reaches two through a platform header and
# the host header it includes; a game file names a system header in quotes; rules/ includes from a backend.
foreach(layer ${AMOBA_GAME_SIDE})
  file(WRITE ${WORK}/src/${layer}/planted.cpp "${planted}")
endforeach()
file(WRITE ${WORK}/src/platform/planted_reach.h "#include <regex>\n#include \"host/planted_deep.h\"\n")
file(WRITE ${WORK}/src/host/planted_deep.h "#include <thread>\n")
file(WRITE ${WORK}/src/screen/planted_reach.cpp "#include \"platform/planted_reach.h\"\n")
file(WRITE ${WORK}/src/game/planted_quoted.cpp "#include \"stdio.h\"\n")
file(WRITE ${WORK}/src/rules/planted_above.h "#include \"backends/sdl/video.h\"\n")
run_check(${WORK}/src ${layers} result out)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passes a copy of src/ with forbidden includes planted:\n${out}")
endif()
set(missed "")
foreach(layer ${AMOBA_GAME_SIDE})
  foreach(header ${headers})
    string(FIND "${out}" "${layer}/planted.cpp: includes <${header}>, but ${AMOBA_GAME_RULE}" at)
    if(at EQUAL -1)
      list(APPEND missed "<${header}> in ${layer}/")
    endif()
  endforeach()
endforeach()
foreach(expected "platform/planted_reach.h: includes <regex>, and the game's folders reach it (screen/planted_reach.cpp), but ${AMOBA_GAME_RULE}"
        "host/planted_deep.h: includes <thread>, and the game's folders reach it (screen/planted_reach.cpp), but ${AMOBA_GAME_RULE}"
        "game/planted_quoted.cpp: includes <stdio.h>, but ${AMOBA_GAME_RULE}"
        "rules/planted_above.h: includes backends/sdl/video.h")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missed "${expected}")
  endif()
endforeach()
string(FIND "${out}" "backends/headless/planted.h" at)
if(NOT at EQUAL -1)
  list(APPEND missed "(none: a backend's system header was refused)")
endif()
if(missed)
  string(REPLACE ";" "\n  " text "${missed}")
  message(FATAL_ERROR "the layer check let these planted includes through:\n  ${text}\nIts output:\n${out}")
endif()

# A header on the list that nothing the game reaches includes is refused: the list holds what is used.
file(REMOVE_RECURSE ${WORK}/src)
file(COPY ${AMOBA_SRC}/ DESTINATION ${WORK}/src)
file(READ ${layers} text)
string(REPLACE "set(AMOBA_GAME_SYSTEM_HEADERS " "set(AMOBA_GAME_SYSTEM_HEADERS regex " text "${text}")
file(WRITE ${WORK}/layers.cmake "${text}")
run_check(${WORK}/src ${WORK}/layers.cmake result out)
string(FIND "${out}" "<regex> is on the game's list of system headers" at)
if(result EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the layer check passes a list that holds a header nothing reaches:\n${out}")
endif()

file(REMOVE_RECURSE ${WORK})
list(LENGTH headers count)
message(STATUS "The layer check refuses each of the ${count} planted headers in each game folder, and where "
               "the game's folders reach them.")
