# Checks that the portable ZIP holds exactly the two programs, their satellites, the user's
# README.txt (not the developers' README.md) and the licences, at its top.
#   cmake -DZIP=quorvel-1.0.0.1-win64.zip -DSATELLITES=quorvelENU.dll,quorvelDEU.dll,... \
#     -P check_zip.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read ${ZIP}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" files "${listing}")
list(SORT files)
string(REPLACE "," ";" satellites "${SATELLITES}")
if(NOT satellites)
  message(FATAL_ERROR "no satellites named: give -DSATELLITES=...")
endif()
set(expected LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt quorvel.exe quorvel.scr ${satellites})
list(SORT expected)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds '${files}', expected '${expected}'")
endif()
