# Run by ctest: the include directories a part of the program compiles with find its own headers
# and the core's, but not the headers of a part it must not use. One header is compiled on its own
# with -fsyntax-only for each name:
#   cmake -DCOMPILER=c++ -DINCLUDES="DIR|DIR..." -DWORK=DIR -DFOUND="HEADER|..."
#         -DREFUSED="HEADER|..." -P include_roots.cmake
# WORK is an empty folder of its own, so that no header is found beside the compiled file.

string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" found "${FOUND}")
string(REPLACE "|" ";" refused "${REFUSED}")
set(flags)
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Sets `errors` to what compiling `#include "header"` said, and `code` to the compiler's status.
function(compile header)
  file(WRITE "${WORK}/check.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${flags} "${WORK}/check.cpp"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  set(code "${status}" PARENT_SCOPE)
  set(errors "${said}" PARENT_SCOPE)
endfunction()

foreach(header IN LISTS found)
  compile("${header}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${header} should be found, but:\n${errors}")
  endif()
endforeach()
foreach(header IN LISTS refused)
  compile("${header}")
  # Refused for the right reason: not found, rather than failing to compile for another one.
  if(code EQUAL 0 OR NOT errors MATCHES "${header}: No such file or directory")
    message(FATAL_ERROR "${header} should not be found, but compiling it said:\n${errors}")
  endif()
endforeach()
message(STATUS "found: ${found}; not found: ${refused}")
