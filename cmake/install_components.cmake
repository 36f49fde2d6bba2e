# What `cmake --install` installs, in two parts. Every install rule without a COMPONENT is the
# distribution's part (CMake's default component): the programs, their manual pages, the
# desktop file, the metainfo, the icons, the catalogs and the hack's settings, all that a
# distribution's package of Quorvel holds. The project's own package (cmake/package.cmake)
# adds its copyright and changelog, component QUORVEL_PACKAGE_DOCS, left out of a plain
# install (EXCLUDE_FROM_ALL): a distribution writes its own. CPack takes both.
#
# Included by the top CMakeLists.txt before any install rule.
set(QUORVEL_PACKAGE_DOCS package_docs)

# Folders an install creates get Debian's mode whatever the installer's umask, so that the
# same tree comes out of every machine (a umask of 0002 would leave them group-writable).
set(QUORVEL_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVEL_DIRECTORY_PERMISSIONS})
