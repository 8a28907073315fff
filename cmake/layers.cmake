# The layer rules of the source tree, checked at configure time (amoba_check_layers) and by the test
# Layers.FoldersIncludeOnlyLowerLayers (cmake -DAMOBA_SRC=src -P cmake/layers.cmake).
#
# 1. A folder includes headers only from itself and from the folders below it, so the include graph of the
#    folders is a directed graph without cycles, the same one the libraries are linked by.
# 2. The game's folders (layout, texts, assets, rules, opponent, screen, game) make no file, console or system
#    call of their own: files, messages, exits, the clock and threads go through the platform layer.

# Each folder and the folders it may include from.
set(AMOBA_LAYER_host "")
set(AMOBA_LAYER_platform host)
set(AMOBA_LAYER_layout "")
set(AMOBA_LAYER_texts "")
set(AMOBA_LAYER_assets layout platform host)
set(AMOBA_LAYER_rules layout platform host)
set(AMOBA_LAYER_opponent rules layout platform host)
set(AMOBA_LAYER_screen assets rules texts layout platform host)
set(AMOBA_LAYER_game screen opponent assets rules texts layout platform host)
set(AMOBA_LAYER_session platform host)
set(AMOBA_LAYER_run game screen opponent assets rules texts layout session platform host)
set(AMOBA_LAYER_backends/common platform host)
set(AMOBA_LAYER_backends/headless backends/common session platform host)
set(AMOBA_LAYER_backends/sdl backends/common session texts platform host)
set(AMOBA_LAYER_backends/web backends/common platform host)
set(AMOBA_LAYER_app run backends/headless backends/sdl backends/common session game screen opponent assets
    rules texts layout platform host)
set(AMOBA_LAYER_app/web run backends/web backends/common session game screen opponent assets rules texts layout
    platform host)
set(AMOBA_LAYERS host platform layout texts assets rules opponent screen game session run backends/common
    backends/headless backends/sdl backends/web app app/web)

set(AMOBA_GAME_SIDE layout texts assets rules opponent screen game)
# What the game's folders may not include: files and messages (cstdio, iostream, fstream, filesystem, the
# POSIX calls), the process and its environment (cstdlib: exit, getenv, system), time and threads (chrono,
# thread), and the backends' libraries.
set(AMOBA_FORBIDDEN_HEADERS cstdio stdio.h iostream fstream filesystem unistd.h fcntl.h sys/stat.h cstdlib
    stdlib.h chrono thread SDL.h emscripten.h emscripten/html5.h)

function(amoba_check_layers src_dir)
  get_filename_component(src ${src_dir} ABSOLUTE)
  set(problems "")
  foreach(layer ${AMOBA_LAYERS})
    file(GLOB files ${src}/${layer}/*.h ${src}/${layer}/*.cpp)
    list(FIND AMOBA_GAME_SIDE ${layer} game_side)
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      file(RELATIVE_PATH shown ${src} ${file})
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
        if(line MATCHES "\"")
          get_filename_component(folder ${header} DIRECTORY)
          if(folder STREQUAL "" OR folder STREQUAL layer)
            continue()
          endif()
          list(FIND AMOBA_LAYER_${layer} ${folder} allowed)
          if(allowed EQUAL -1)
            string(REPLACE ";" " " below "${AMOBA_LAYER_${layer}}")
            list(APPEND problems "${shown}: includes ${header}, but ${layer}/ may include only from: ${below}")
          endif()
        elseif(NOT game_side EQUAL -1)
          list(FIND AMOBA_FORBIDDEN_HEADERS ${header} forbidden)
          if(NOT forbidden EQUAL -1)
            list(APPEND problems "${shown}: includes <${header}>, but the game's code leaves files, messages, the clock, threads and the system to the platform layer")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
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
  amoba_check_layers(${AMOBA_SRC})
  message(STATUS "The layers hold.")
endif()
