# Checks the module library as a phone app gets it: an ELF shared object for PROCESSOR
# (x86_64 or aarch64) whose dynamic symbol table defines JNI_OnLoad and nothing else.
# cmake -DNM=nm -DLIBRARY=libvelvet_module.so -DPROCESSOR=aarch64 -P CheckExports.cmake
foreach(var NM LIBRARY PROCESSOR)
  if(NOT ${var})
    message(FATAL_ERROR "CheckExports.cmake needs -D${var}=")
  endif()
endforeach()

# e_machine, the two bytes at offset 18 of the ELF header (little-endian on both processors).
set(machines_x86_64 "3e00")
set(machines_aarch64 "b700")
file(READ ${LIBRARY} header LIMIT 20 HEX)
string(SUBSTRING "${header}" 0 8 magic)
string(SUBSTRING "${header}" 36 4 machine)
if(NOT magic STREQUAL "7f454c46")
  message(FATAL_ERROR "${LIBRARY} is not an ELF file")
endif()
if(NOT DEFINED machines_${PROCESSOR})
  message(FATAL_ERROR "no ELF machine known for ${PROCESSOR}")
endif()
if(NOT machine STREQUAL machines_${PROCESSOR})
  message(FATAL_ERROR "${LIBRARY} is for ELF machine 0x${machine}, not ${PROCESSOR}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
# Lines are "ADDRESS TYPE NAME"; the names alone, sorted.
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "JNI_OnLoad")
  message(FATAL_ERROR "${LIBRARY} exports [${names}], not JNI_OnLoad alone")
endif()
message(STATUS "${LIBRARY}: ${PROCESSOR}, exports JNI_OnLoad alone")
