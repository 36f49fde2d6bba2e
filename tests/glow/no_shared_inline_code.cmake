# Fails when an object file built for one instruction set defines a weak or COMDAT symbol: the
# linker could pick that copy, built with wider instructions, for code that runs anywhere.
# Called with -DNM=<nm> -DOBJECTS=<objects, separated by |>.
string(REPLACE "|" ";" objects "${OBJECTS}")
set(checked 0)
foreach(object IN LISTS objects)
  if(NOT object MATCHES "(glow|blend)_row_(sse2|avx2[a-z_]*|avx512[a-z_]*)\\.cpp\\.o(bj)?$")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND "${NM}" -C "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]* [WVu] [^\n]*" shared "${symbols}")
  # DW.ref.* are the compiler's pointers to the exception personality routine (instrumented
  # builds emit them): data that is the same everywhere, not code built for an instruction set.
  list(FILTER shared EXCLUDE REGEX " DW\\.ref\\.")
  if(shared)
    message(FATAL_ERROR "${object} defines symbols another file may take:\n${shared}")
  endif()
endforeach()
if(checked LESS 4)
  message(FATAL_ERROR "found ${checked} instruction-set objects, expected 4 or more")
endif()
message(STATUS "${checked} instruction-set objects define only their own entry points")
