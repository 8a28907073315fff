# The layer rules of the source tree, checked at configure time (amoba_check_layers) and by the test
# Layers.FoldersIncludeOnlyLowerLayers (cmake -DAMOBA_SRC=src -DAMOBA_CXX=c++ "-DAMOBA_CXX_FLAGS=-std=c++20"
# -P cmake/layers.cmake).
#
# 1. A folder includes headers only from itself and from the folders below it, so the include graph of the
#    folders is a directed graph without cycles, the same one the libraries are linked by.
# 2. The game's folders (layout, texts, assets, rules, opponent, screen, game) make no file, console or system
#    call of their own: files, messages, exits, the clock and threads go through the platform and host
#    layers. Of the system's headers they include only those of AMOBA_GAME_SYSTEM_HEADERS, and so do the
#    headers of the platform and the host that they reach: the compiler lists every file of src/ that each
#    of the game's files reaches (-MM), and the system headers each of those includes must be on the list.
#    The list holds what the game uses and no more: a header on it that nothing reaches fails the check too.
# 3. The game's libraries are compiled with cmake/game_guard.h.in force-included (amoba_write_game_guard),
#    which closes the names of the calls the game may not make, whatever header declares them.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.22)
endif()

# Each folder and the folders it may include from.
set(AMOBA_LAYER_host "")
set(AMOBA_LAYER_platform host)
set(AMOBA_LAYER_layout "")
set(AMOBA_LAYER_texts "")
set(AMOBA_LAYER_assets layout platform host)
set(AMOBA_LAYER_rules layout platform host)
set(AMOBA_LAYER_solver "")
set(AMOBA_LAYER_opponent solver rules layout platform host)
set(AMOBA_LAYER_screen assets rules texts layout platform host)
set(AMOBA_LAYER_game screen opponent solver assets rules texts layout platform host)
set(AMOBA_LAYER_session platform host)
set(AMOBA_LAYER_run game screen opponent solver assets rules texts layout session platform host)
set(AMOBA_LAYER_backends/common platform host)
set(AMOBA_LAYER_backends/headless backends/common session platform host)
set(AMOBA_LAYER_backends/sdl backends/common session texts platform host)
set(AMOBA_LAYER_backends/web backends/common platform host)
set(AMOBA_LAYER_app run backends/headless backends/sdl backends/common session game screen opponent solver assets
    rules texts layout platform host)
set(AMOBA_LAYER_app/web run backends/web backends/common session game screen opponent solver assets rules texts layout
    platform host)
set(AMOBA_LAYERS host platform layout texts assets rules solver opponent screen game session run backends/common
    backends/headless backends/sdl backends/web app app/web)

set(AMOBA_GAME_SIDE layout texts assets rules solver opponent screen game)
# The system headers the game's folders may include, directly or through the headers of src/ they reach:
# the standard library's containers, strings and vocabulary types and its algorithms. Files and streams,
# the clock, threads, chance, the process and its environment, the C library, SDL and Emscripten are left to
# the platform and host layers.
set(AMOBA_GAME_SYSTEM_HEADERS algorithm array cstddef cstdint initializer_list limits memory optional span
    string string_view utility variant vector)
set(AMOBA_GAME_RULE "the game's folders include only the system headers on their list (AMOBA_GAME_SYSTEM_HEADERS, cmake/layers.cmake): files, messages, the clock, threads and the system go through the platform and host layers")

# Writes the guard the game's libraries are compiled with (cmake/game_guard.h.in) to `out`: the allowed
# system headers first, then the closed names. Rewritten only when it changes.
function(amoba_write_game_guard out)
  set(AMOBA_GAME_GUARD_INCLUDES "")
  foreach(header ${AMOBA_GAME_SYSTEM_HEADERS})
    string(APPEND AMOBA_GAME_GUARD_INCLUDES "#include <${header}>\n")
  endforeach()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/game_guard.h.in ${out} @ONLY)
endfunction()

# The system headers a file of src/ includes: <...>, and "..." that names no file of src/.
function(amoba_system_includes src file var)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(dir ${file} DIRECTORY)
  set(system "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    if(NOT line MATCHES "^[^<]*\"" OR NOT (EXISTS ${src}/${header} OR EXISTS ${dir}/${header}))
      list(APPEND system ${header})
    endif()
  endforeach()
  set(${var} ${system} PARENT_SCOPE)
endfunction()

# The files of src/ that each of `files` reaches, by the compiler's own reading (AMOBA_CXX with
# AMOBA_CXX_FLAGS, -MM: what it includes from outside the system's directories, however deep). Sets
# `reached_<n>` for the n-th file (absolute paths, the file itself among them) and `problems_var`.
function(amoba_reached_files src files problems_var)
  set(problems "")
  separate_arguments(flags UNIX_COMMAND "${AMOBA_CXX_FLAGS}")
  # Missing headers (-MG) are listed, not fatal: the check of the lines names them.
  execute_process(COMMAND ${AMOBA_CXX} ${flags} -I${src} -x c++ -MM -MG ${files}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE rules ERROR_VARIABLE err)
  if(failed)
    set(${problems_var} "${AMOBA_CXX} could not list what the game's files include (-MM):\n${err}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\\n" " " rules "${rules}")
  string(REPLACE "\\ " "<space>" rules "${rules}")
  string(REPLACE "\n" ";" rules "${rules}")
  set(index 0)
  foreach(rule ${rules})
    if(NOT rule MATCHES ":")
      continue()
    endif()
    string(REGEX REPLACE "^[^:]*:" "" deps "${rule}")
    string(STRIP "${deps}" deps)
    string(REGEX REPLACE "[ \t]+" ";" deps "${deps}")
    set(reached "")
    foreach(dep ${deps})
      string(REPLACE "<space>" " " dep "${dep}")
      if(NOT IS_ABSOLUTE "${dep}")
        continue()  # a missing header (-MG), as the include line named it
      endif()
      cmake_path(NORMAL_PATH dep)
      list(APPEND reached ${dep})
    endforeach()
    set(reached_${index} ${reached} PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
  list(LENGTH files count)
  if(NOT index EQUAL count)
    set(problems "${AMOBA_CXX} listed what ${index} of the ${count} game files include (-MM)")
  endif()
  set(${problems_var} "${problems}" PARENT_SCOPE)
endfunction()

function(amoba_check_layers src_dir)
  get_filename_component(src ${src_dir} ABSOLUTE)
  set(problems "")
  set(game_files "")
  foreach(layer ${AMOBA_LAYERS})
    file(GLOB files ${src}/${layer}/*.h ${src}/${layer}/*.cpp)
    list(FIND AMOBA_GAME_SIDE ${layer} game_side)
    if(NOT game_side EQUAL -1)
      list(APPEND game_files ${files})
    endif()
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      file(RELATIVE_PATH shown ${src} ${file})
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
        get_filename_component(folder ${header} DIRECTORY)
        if(folder STREQUAL "" OR folder STREQUAL layer)
          continue()
        endif()
        list(FIND AMOBA_LAYER_${layer} ${folder} allowed)
        if(allowed EQUAL -1)
          string(REPLACE ";" " " below "${AMOBA_LAYER_${layer}}")
          list(APPEND problems "${shown}: includes ${header}, but ${layer}/ may include only from: ${below}")
        endif()
      endforeach()
    endforeach()
  endforeach()

  # The game's files, and every file of src/ they reach, include system headers of the list only.
  if(game_files)
    amoba_reached_files(${src} "${game_files}" reach_problems)
    list(APPEND problems ${reach_problems})
  endif()
  set(checked "")
  set(used "")
  set(index 0)
  foreach(game_file ${game_files})
    file(RELATIVE_PATH from ${src} ${game_file})
    foreach(file ${game_file} ${reached_${index}})
      string(FIND "${file}" "${src}/" at)
      if(NOT at EQUAL 0)
        list(APPEND problems "${from}: reaches ${file}, which is neither a file of src/ nor a system header")
        continue()
      endif()
      if(file IN_LIST checked)
        continue()
      endif()
      list(APPEND checked ${file})
      file(RELATIVE_PATH shown ${src} ${file})
      amoba_system_includes(${src} ${file} system)
      foreach(header ${system})
        if(header IN_LIST AMOBA_GAME_SYSTEM_HEADERS)
          list(APPEND used ${header})
        elseif(file IN_LIST game_files)
          list(APPEND problems "${shown}: includes <${header}>, but ${AMOBA_GAME_RULE}")
        else()
          list(APPEND problems "${shown}: includes <${header}>, and the game's folders reach it (${from}), but ${AMOBA_GAME_RULE}")
        endif()
      endforeach()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  if(game_files AND NOT reach_problems)
    foreach(header ${AMOBA_GAME_SYSTEM_HEADERS})
      if(NOT header IN_LIST used)
        list(APPEND problems "<${header}> is on the game's list of system headers (AMOBA_GAME_SYSTEM_HEADERS, cmake/layers.cmake), but nothing the game's folders reach includes it: take it off")
      endif()
    endforeach()
  endif()
  # Every folder of the tree has its place among the layers.
  file(GLOB_RECURSE all LIST_DIRECTORIES false ${src}/*.h ${src}/*.cpp)
  foreach(file ${all})
    file(RELATIVE_PATH rel ${src} ${file})
    get_filename_component(folder ${rel} DIRECTORY)
    list(FIND AMOBA_LAYERS "${folder}" known)
    if(known EQUAL -1)
      list(APPEND problems "${rel}: the folder ${folder}/ is no layer (cmake/layers.cmake)")
    endif()
  endforeach()
  if(problems)
    list(REMOVE_DUPLICATES problems)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "The layers are broken:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND AMOBA_SRC)
  if(NOT AMOBA_CXX)
    find_program(AMOBA_CXX NAMES c++ g++ clang++ REQUIRED)
  endif()
  amoba_check_layers(${AMOBA_SRC})
  message(STATUS "The layers hold.")
endif()
