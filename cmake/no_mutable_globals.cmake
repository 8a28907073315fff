# Checks that the game's libraries keep no state of their own outside the run's objects: no object of
# theirs lives in a writable data section (.data, .bss and their thread-local kin). Constants may be there
# only read-only (.rodata, .data.rel.ro).
#   cmake -DOBJDUMP=objdump -DLIBRARIES="a.a|b.a" -P cmake/no_mutable_globals.cmake
if(NOT OBJDUMP OR NOT LIBRARIES)
  message(FATAL_ERROR "usage: cmake -DOBJDUMP=objdump -DLIBRARIES=\"a.a|b.a\" -P no_mutable_globals.cmake")
endif()
string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(found "")
foreach(library ${libraries})
  execute_process(COMMAND ${OBJDUMP} -t -C ${library} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${table}")
  foreach(line ${lines})
    # An object symbol: "<address> <flags> O <section>\t<size> <name>"
    if(line MATCHES " O (\\.(bss|data|tbss|tdata)(\\.[^ \t]*)?)[ \t]+[0-9a-f]+ (.*)$")
      set(section "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_4}")
      # Read-only after relocation, or the compiler's own (the references of exception handling and the
      # sanitizers' records).
      if(section MATCHES "^\\.data\\.rel\\.ro" OR name MATCHES "DW\\.ref\\." OR name MATCHES "__asan|__ubsan|___asan")
        continue()
      endif()
      get_filename_component(shown ${library} NAME)
      list(APPEND found "${shown}: ${name} (${section})")
    endif()
  endforeach()
endforeach()
if(found)
  string(REPLACE ";" "\n  " text "${found}")
  message(FATAL_ERROR "State kept outside the run's objects:\n  ${text}")
endif()
message(STATUS "The game's libraries keep no state of their own.")
