# The Wayland protocols the Linux programs speak, as C code and headers that wayland-scanner writes
# at build time from the system's protocol descriptions. The code is compiled as C: compiled as
# C++, its interface symbols would not be visible to the other protocols' code that names them.
enable_language(C)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "Quorvel needs wayland-scanner (libwayland-bin) and wayland-protocols")
endif()
# The layer shell's description is in no Debian package of its own; Debian's Rust crate of the
# Wayland protocols ships it among the wlroots protocols.
file(GLOB QUORVEL_LAYER_SHELL_FOUND
     /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/wlr-layer-shell-unstable-v1.xml)
list(SORT QUORVEL_LAYER_SHELL_FOUND)
list(POP_BACK QUORVEL_LAYER_SHELL_FOUND QUORVEL_LAYER_SHELL_DEFAULT)
set(QUORVEL_LAYER_SHELL_XML "${QUORVEL_LAYER_SHELL_DEFAULT}" CACHE FILEPATH
    "wlr-layer-shell-unstable-v1.xml (Debian: librust-wayland-protocols-dev)")
if(NOT EXISTS "${QUORVEL_LAYER_SHELL_XML}")
  message(FATAL_ERROR "quorvel-saver needs wlr-layer-shell-unstable-v1.xml: install "
                      "librust-wayland-protocols-dev or set QUORVEL_LAYER_SHELL_XML")
endif()
set(WAYLAND_SCANNER "${WAYLAND_SCANNER}" CACHE INTERNAL "")
get_filename_component(QUORVEL_WLR_PROTOCOLS_DIR "${QUORVEL_LAYER_SHELL_XML}" DIRECTORY)
set(QUORVEL_WLR_PROTOCOLS_DIR "${QUORVEL_WLR_PROTOCOLS_DIR}" CACHE INTERNAL "")

# quorvel_wayland_protocol(NAME XML OUT_SOURCES): NAME-client-protocol.h and NAME-protocol.c in
# the build tree's wayland/ folder.
set(QUORVEL_WAYLAND_GENERATED ${CMAKE_BINARY_DIR}/wayland CACHE INTERNAL "")
function(quorvel_wayland_protocol name xml out_sources)
  set(header ${QUORVEL_WAYLAND_GENERATED}/${name}-client-protocol.h)
  set(code ${QUORVEL_WAYLAND_GENERATED}/${name}-protocol.c)
  add_custom_command(
    OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_WAYLAND_GENERATED}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${name} protocol code"
    VERBATIM)
  set(${out_sources} ${${out_sources}} ${header} ${code} PARENT_SCOPE)
endfunction()

set(protocol_sources)
quorvel_wayland_protocol(xdg-shell ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
                         protocol_sources)
quorvel_wayland_protocol(viewporter ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml
                         protocol_sources)
quorvel_wayland_protocol(
  fractional-scale-v1
  ${WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml protocol_sources)
quorvel_wayland_protocol(wlr-layer-shell-unstable-v1 ${QUORVEL_LAYER_SHELL_XML} protocol_sources)
add_library(quorvel_wayland_protocols STATIC ${protocol_sources})
target_include_directories(quorvel_wayland_protocols PUBLIC ${QUORVEL_WAYLAND_GENERATED})
target_link_libraries(quorvel_wayland_protocols PUBLIC PkgConfig::WAYLAND)
