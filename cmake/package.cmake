# The project's own .deb: cpack -G DEB in the build tree (or cpack --config CPackConfig.cmake).
# A native package: its version has no Debian revision, its changelog is changelog.gz.
# Included by the top CMakeLists.txt after every install rule, so that CPack sees every
# component (cmake/install_components.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "${QUORVEL_VENDOR}")
# The whole project version: CPack's default keeps only its first three numbers.
set(CPACK_PACKAGE_VERSION "${QUORVEL_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
# The synopsis, and the long description in lines of at most 80 columns; CPack indents them
# and writes the empty line between paragraphs as " .".
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated glow of random discs, in a window, as a screen saver and in clips")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${QUORVEL_WRAPPED_METAINFO_WINDOW}
The window also runs full screen.

The package also carries the same animation as quorvel-saver, a hack for
XScreenSaver and a live wallpaper and screen saver on Wayland desktops, and
quorvel-render, which renders it without a display as PNG pictures, video
clips (H.264, VP9, lossless FFV1) and animated WebP.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "yelp, xscreensaver")
set(CPACK_STRIP_FILES ON)
# The staged files finished as Debian's tools would, and dated by the last commit
# (SOURCE_DATE_EPOCH), so that one commit gives one package; directories with Debian's modes.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_files.cmake)
set(CPACK_QUORVEL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_QUORVEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QUORVEL_RELEASE_DATE "${QUORVEL_RELEASE_DATE}")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVEL_DIRECTORY_PERMISSIONS})
# ... and the archive's own members with dpkg-deb's mode, whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_archive.cmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_QUORVEL_PYTHON ${Python3_EXECUTABLE})
# One package of every component: the distribution's part and the package's own documents,
# which a plain install leaves out and so must be asked for by name.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
include(CPack)
