# Checks that a forbidden call in the game's code fails to compile: each call of the table is planted in a
# copy of src/game/demo.cpp, which is compiled (syntax only, into a scratch directory of its own) with the
# game library's own command from compile_commands.json, and must fail with the guard's words
# (cmake/game_guard.h.in). A call after an include that the layer check refuses is refused by the layer
# check too, with its rule's words; a call whose declaration the game's code reaches without any include of
# its own compiles without the guard, so that it is the guard that refuses it.
#   cmake -DAMOBA_SRC=src -DWORK=dir -DAMOBA_CXX=c++ "-DAMOBA_CXX_FLAGS=-std=c++20"
#         -DCOMPILE_COMMANDS=build/compile_commands.json -DWITH_SDL=ON -P cmake/calls_planted.cmake
if(NOT AMOBA_SRC OR NOT WORK OR NOT AMOBA_CXX OR NOT COMPILE_COMMANDS)
  message(FATAL_ERROR "usage: cmake -DAMOBA_SRC=src -DWORK=dir -DAMOBA_CXX=c++ -DAMOBA_CXX_FLAGS=... "
                      "-DCOMPILE_COMMANDS=compile_commands.json [-DWITH_SDL=ON] -P calls_planted.cmake")
endif()
set(layers ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
include(${layers})  # its rule's words (and, being run as a script with AMOBA_SRC, its check of src/ itself)
get_filename_component(src ${AMOBA_SRC} ABSOLUTE)
set(planted_file ${src}/game/demo.cpp)

# The guard's words, as the guard says them.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/game_guard.h.in guard_lines REGEX "GCC error")
string(REGEX REPLACE ".*GCC error \\\\\"([^\\\\]*)\\\\\".*" "\\1" guard_rule "${guard_lines}")
if(guard_rule STREQUAL "" OR guard_rule STREQUAL "${guard_lines}")
  message(FATAL_ERROR "cmake/game_guard.h.in says no words with its error")
endif()

# The game library's command for the file, without its output and dependency files.
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(file STREQUAL planted_file)
    string(JSON command GET "${commands}" ${i} command)
    string(JSON directory GET "${commands}" ${i} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "${COMPILE_COMMANDS} has no command for ${planted_file}")
endif()
separate_arguments(words UNIX_COMMAND "${command}")
set(flags "")
set(guard "")
set(skip_next FALSE)
set(guard_next FALSE)
foreach(word ${words})
  if(skip_next)
    set(skip_next FALSE)
  elseif(guard_next)
    set(guard ${word})
    set(guard_next FALSE)
  elseif(word MATCHES "^-(o|MT|MF|MQ)$")
    set(skip_next TRUE)
  elseif(word STREQUAL "-include")
    set(guard_next TRUE)
  elseif(NOT (word MATCHES "^-(c|MD|MMD)$" OR word STREQUAL planted_file))
    list(APPEND flags "${word}")
  endif()
endforeach()
if(guard STREQUAL "")
  message(FATAL_ERROR "the game library's command for ${planted_file} includes no guard (-include):\n${command}")
endif()

file(REMOVE_RECURSE ${WORK})
file(READ ${planted_file} original)

# Compiles the planted copy, with the guard or without: `result_var` gets the result, `output_var` what the
# compiler said.
function(compile_planted file with_guard result_var output_var)
  set(guard_flags "")
  if(with_guard)
    set(guard_flags -include ${guard})
  endif()
  execute_process(COMMAND ${flags} ${guard_flags} -fsyntax-only ${file} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# The copy of demo.cpp with `include` (none when empty) and a function that returns `call`.
function(write_planted path include call)
  set(text "${original}")
  if(NOT include STREQUAL "")
    set(text "#include <${include}>\n${text}")
  endif()
  string(APPEND text "\nnamespace game {\nlong planted_call();\nlong planted_call() {\n"
         "  return static_cast<long>(${call});\n}\n}  // namespace game\n")
  file(WRITE ${path} "${text}")
endfunction()

# The copy with a harmless call compiles with the guard: what fails below fails for its call.
write_planted(${WORK}/harmless/demo.cpp "" "0")
compile_planted(${WORK}/harmless/demo.cpp TRUE result out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a copy of ${planted_file} without a forbidden call does not compile:\n${out}")
endif()

# name | the system header included first (none: the declaration comes from what the game reaches) |
# the call | the declaration is reached without any include of the call's own, on this system
set(cases
    "sdl_ticks|SDL2/SDL.h|SDL_GetTicks()|"
    "std_time_with_ctime|ctime|std::time(nullptr)|"
    "std_time|-|std::time(nullptr)|"
    "c_time_reached|-|::time(nullptr)|reached"
    "getenv_reached|-|std::getenv(\"HOME\") != nullptr|reached"
    "exit_reached|-|(std::exit(0), 0)|reached"
    "printf_reached|-|std::printf(\"%d\", 1)|reached"
    "fopen_reached|-|std::fopen(\"x\", \"r\") != nullptr|reached"
    "rand_reached|-|std::rand()|reached"
    "this_thread|-|(std::this_thread::yield(), 0)|")
set(missed "")
foreach(entry ${cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 include)
  list(GET fields 2 call)
  list(LENGTH fields n)
  set(reached "")
  if(n GREATER 3)
    list(GET fields 3 reached)
  endif()
  if(include STREQUAL "-")
    set(include "")
  endif()
  set(copy ${WORK}/${name}/demo.cpp)
  write_planted(${copy} "${include}" "${call}")

  compile_planted(${copy} TRUE result out)
  if(result EQUAL 0)
    list(APPEND missed "${name}: ${call} compiles with the guard")
  elseif(NOT (name STREQUAL "sdl_ticks" AND NOT WITH_SDL))
    # (SDL's header is there only where the window backend is built.)
    string(FIND "${out}" "${guard_rule}" at)
    if(at EQUAL -1)
      list(APPEND missed "${name}: ${call} fails to compile, but not with the guard's words:\n${out}")
    endif()
  endif()

  if(reached)
    compile_planted(${copy} FALSE result out)
    if(NOT result EQUAL 0)
      list(APPEND missed "${name}: ${call} does not compile even without the guard:\n${out}")
    endif()
  endif()

  if(NOT include STREQUAL "")
    file(REMOVE_RECURSE ${WORK}/src)
    file(COPY ${src}/ DESTINATION ${WORK}/src)
    file(COPY ${copy} DESTINATION ${WORK}/src/game)
    execute_process(COMMAND ${CMAKE_COMMAND} -DAMOBA_SRC=${WORK}/src -DAMOBA_CXX=${AMOBA_CXX}
                            "-DAMOBA_CXX_FLAGS=${AMOBA_CXX_FLAGS}" -P ${layers}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${out}${err}" "game/demo.cpp: includes <${include}>, but ${AMOBA_GAME_RULE}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      list(APPEND missed "${name}: the layer check lets <${include}> through:\n${out}${err}")
    endif()
  endif()
endforeach()
if(missed)
  string(REPLACE ";" "\n  " text "${missed}")
  message(FATAL_ERROR "planted calls that were not refused as they should be:\n  ${text}")
endif()
file(REMOVE_RECURSE ${WORK})
list(LENGTH cases count)
message(STATUS "Each of the ${count} planted calls fails to compile with the guard's words.")
