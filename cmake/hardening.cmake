# Debian's hardening flags (dpkg-buildflags with hardening=+all) on the native programs, and
# its path mapping for reproducible builds.
# Included by the top CMakeLists.txt before any target is made. The Windows build gets the
# stack protector, its MinGW equivalent.
option(QUORVEL_HARDENING "Build the native programs with Debian's hardening flags" ON)

string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" "-fsanitize" sanitizer_at)
if(NOT QUORVEL_HARDENING OR EMSCRIPTEN OR NOT sanitizer_at EQUAL -1
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

# MinGW: the stack protector, whose runtime (libssp) the driver links statically when it sees
# the flag at link time. ASLR, high-entropy ASLR and DEP are the linker's defaults there.
if(WIN32)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection)
# Indirect branch tracking and shadow stacks (CET) where the compiler targets x86.
check_cxx_compiler_flag(-fcf-protection QUORVEL_HAS_CF_PROTECTION)
if(QUORVEL_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# _FORTIFY_SOURCE checks need the optimiser; an unoptimised debug build would only warn.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
# As Debian builds: no path of the build machine in a program (its debug information, its
# build id, any __FILE__), so that builds of one commit in two places give the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
