# Builds the web page with Emscripten: asks the installed emcc where Emscripten lives (Debian puts
# it in /usr/share/emscripten, emsdk elsewhere) and hands over to Emscripten's own toolchain file.
# Used by the "web" preset.
if(NOT QUORVEL_EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT
                  OUTPUT_VARIABLE QUORVEL_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE emConfigResult)
  if(NOT emConfigResult EQUAL 0 OR NOT QUORVEL_EMSCRIPTEN_ROOT)
    message(FATAL_ERROR "em-config EMSCRIPTEN_ROOT failed: is Emscripten installed?")
  endif()
  set(QUORVEL_EMSCRIPTEN_ROOT "${QUORVEL_EMSCRIPTEN_ROOT}" CACHE PATH "Emscripten's installation")
endif()
include("${QUORVEL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
