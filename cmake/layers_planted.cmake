# Checks that the layer check refuses what it should: on a copy of src/ with planted includes, every
# forbidden header in every game folder and an include from a layer above fail it, each named in its
# message, while the same headers in a backend and the copy without them pass.
#   cmake -DAMOBA_SRC=src -DWORK=dir -P cmake/layers_planted.cmake
if(NOT AMOBA_SRC OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DAMOBA_SRC=src -DWORK=dir -P layers_planted.cmake")
endif()
set(layers ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
include(${layers})  # its lists (and, being run as a script with AMOBA_SRC, its check of src/ itself)

function(run_check src result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DAMOBA_SRC=${src} -P ${layers}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# The headers the game's code must never include, whatever else the list of cmake/layers.cmake holds: a
# header dropped from that list fails here.
set(headers cstdio iostream fstream filesystem cstdlib chrono thread unistd.h SDL.h emscripten.h
    ${AMOBA_FORBIDDEN_HEADERS})
list(REMOVE_DUPLICATES headers)

file(REMOVE_RECURSE ${WORK})
file(COPY ${AMOBA_SRC}/ DESTINATION ${WORK}/src)

# The copy as it is passes, and so do the system's headers where the backends include them.
set(allowed "")
foreach(header ${headers})
  string(APPEND allowed "#include <${header}>\n")
endforeach()
file(WRITE ${WORK}/src/backends/headless/planted.h "${allowed}")
run_check(${WORK}/src result out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the layer check fails on a copy of src/ that keeps the rules:\n${out}")
endif()

# Each game folder includes every forbidden header, and rules/ includes from a backend.
foreach(layer ${AMOBA_GAME_SIDE})
  file(WRITE ${WORK}/src/${layer}/planted.cpp "${allowed}")
endforeach()
file(WRITE ${WORK}/src/rules/planted_above.h "#include \"backends/sdl/video.h\"\n")
run_check(${WORK}/src result out)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passes a copy of src/ with forbidden includes planted:\n${out}")
endif()
set(missed "")
foreach(layer ${AMOBA_GAME_SIDE})
  foreach(header ${headers})
    string(FIND "${out}" "${layer}/planted.cpp: includes <${header}>" at)
    if(at EQUAL -1)
      list(APPEND missed "<${header}> in ${layer}/")
    endif()
  endforeach()
endforeach()
string(FIND "${out}" "rules/planted_above.h: includes backends/sdl/video.h" at)
if(at EQUAL -1)
  list(APPEND missed "\"backends/sdl/video.h\" in rules/")
endif()
string(FIND "${out}" "backends/headless/planted.h" at)
if(NOT at EQUAL -1)
  list(APPEND missed "(none: a backend's system header was refused)")
endif()
if(missed)
  string(REPLACE ";" "\n  " text "${missed}")
  message(FATAL_ERROR "the layer check let these planted includes through:\n  ${text}\nIts output:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
list(LENGTH headers count)
message(STATUS "The layer check refuses each of the ${count} forbidden headers in each game folder.")
