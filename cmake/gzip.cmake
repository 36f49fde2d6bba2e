# quorvel_gzip(TARGET INPUT OUTPUT): OUTPUT is INPUT compressed as Debian ships manual pages and
# changelogs (gzip -9n: best compression, no name or time stamp, so every build gives the same
# bytes), made by the target TARGET, which the default build runs.
function(quorvel_gzip target input output)
  find_program(QUORVEL_GZIP gzip REQUIRED)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${QUORVEL_GZIP} -9nc ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
