# Fails when a source file under ROOT has an include whose path matches FORBIDDEN from the start
# of one of its segments: FORBIDDEN "presentation/" catches "presentation/x.h",
# "app/presentation/x.h" and "../../presentation/x.h", not "representation/x.h".
file(GLOB_RECURSE sources "${ROOT}/*.h" "${ROOT}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "No sources under ${ROOT}")
endif()
set(offences "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(${FORBIDDEN})")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    string(STRIP "${line}" line)
    string(APPEND offences "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "Forbidden includes under ${ROOT}:${offences}")
endif()
