# Run by CPack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS), to finish
# them as Debian's own tools would.
#
# Programs lose the compilers' .comment notes, as dh_strip removes them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(NOT IS_SYMLINK "${path}")
    file(READ "${path}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_QUORVEL_OBJCOPY}" --remove-section=.comment "${path}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
endforeach()

# The same commit gives the same package, byte for byte: every file, and the archives' own
# entries, are dated SOURCE_DATE_EPOCH: the environment's when set, else the last commit's
# time, else noon of the release date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${CPACK_QUORVEL_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(
      COMMAND date -u -d "${CPACK_QUORVEL_RELEASE_DATE} 12:00:00" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
message(STATUS "Dating the package's files SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
