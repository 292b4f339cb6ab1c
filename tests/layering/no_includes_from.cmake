# Fails when a source file under one of ROOTS (folders, or single files) has an include whose path
# matches FORBIDDEN from the start of one of its segments: FORBIDDEN "presentation/" catches
# "presentation/x.h", "app/presentation/x.h" and "../../presentation/x.h", not "representation/x.h".
include(${CMAKE_CURRENT_LIST_DIR}/sources_under.cmake)
quillet_sources_under("${ROOTS}" entries)
set(offences "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 source)
  list(GET entry 1 name)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(${FORBIDDEN})")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND offences "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "Forbidden includes under ${ROOTS}:${offences}")
endif()
