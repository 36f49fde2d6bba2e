# Run by CPack on the packages it made (CPACK_POST_BUILD_SCRIPTS): the .deb's own members
# (debian-binary, control.tar.gz, data.tar.gz) get dpkg-deb's mode rather than the builder's
# umask, so that builders with different umasks make the same bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_QUORVEL_PYTHON}" "${CPACK_QUORVEL_SOURCE_DIR}/cmake/ar_member_modes.py"
                          "${package}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
