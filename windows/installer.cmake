# The installer and the portable ZIP, both from one CPack run in the mingw build tree:
#   cpack --config CPackConfig.cmake   ->  quorvel-1.0.0.1-win64.exe and quorvel-1.0.0.1-win64.zip
# The installer is made by CPack's NSIS generator with Debian's makensis, as a 64-bit (amd64)
# installer: it runs where the programs run, and under a 64-bit-only Wine.

install(TARGETS quorvel quorvel_scr RUNTIME DESTINATION .)
# The satellites beside the programs, where their start-up looks for them.
install(TARGETS ${QUORVEL_SATELLITE_TARGETS} LIBRARY DESTINATION .)
# A short readme for users, not the developers' README.
install(FILES README.txt DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "${QUORVEL_NAME}")
set(CPACK_PACKAGE_VENDOR "${QUORVEL_VENDOR}")
set(CPACK_PACKAGE_VERSION "${QUORVEL_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "quorvel-${QUORVEL_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${QUORVEL_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${QUORVEL_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The licence, as the installer's licence page and a file beside the programs, and the notices
# of the runtime linked into them.
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES third_party_notices.txt DESTINATION . RENAME THIRD-PARTY-NOTICES.txt)
# The ZIP holds the programs, the user's readme and the licences at its top, with no folder around them.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The packaged programs without their debug information.
set(CPACK_STRIP_FILES ON)

# makensis takes the target from the script, ahead of the template's sections.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME "${QUORVEL_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${QUORVEL_NAME}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON "${CMAKE_CURRENT_SOURCE_DIR}/quorvel.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_CURRENT_SOURCE_DIR}/quorvel.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "quorvel.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start-menu shortcut to quorvel.exe (the programs sit at the top of the program folder).
set(CPACK_PACKAGE_EXECUTABLES "quorvel" "${QUORVEL_NAME}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# The screen saver also goes where the Screen Saver Settings list looks, the system folder, and
# its satellites with it; the uninstaller deletes each of them there by name.
set(system_folder_files quorvel.scr ${QUORVEL_SATELLITE_FILES})
set(install_commands)
set(uninstall_commands)
foreach(file ${system_folder_files})
  string(APPEND install_commands "CopyFiles /SILENT \\\"$INSTDIR\\\\${file}\\\" \\\"$SYSDIR\\\"\n")
  string(APPEND uninstall_commands "Delete \\\"$SYSDIR\\\\${file}\\\"\n")
endforeach()
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${install_commands}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${uninstall_commands}")

include(CPack)
