# Debian's hardening flags (dpkg-buildflags with hardening=+all) on the native programs, and
# its path mapping for reproducible builds.
# Included by the top CMakeLists.txt before any target is made. The Windows build gets the
# stack protector, its MinGW equivalent.
#
# The packager's flags win: a distribution builds with its own CFLAGS, CXXFLAGS, CPPFLAGS and
# LDFLAGS, so each of these protections is added only where those flags say nothing of it, in
# either sense (-fstack-protector-all or -fno-stack-protector alike), and _FORTIFY_SOURCE is
# left at whatever level the packager or the compiler chose. None of it is an optimisation
# flag: a CMAKE_BUILD_TYPE=None build is optimised as its CXXFLAGS say and no further.
option(QUORVEL_HARDENING "Build the native programs with Debian's hardening flags" ON)

string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" "-fsanitize" sanitizer_at)
if(NOT QUORVEL_HARDENING OR EMSCRIPTEN OR NOT sanitizer_at EQUAL -1
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

# The packager's compile flags (C++ and C: the icons' resource is C) and link flags, as given.
set(packager_compile_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS} ")
set(packager_link_flags " ${CMAKE_EXE_LINKER_FLAGS} ")

# quorvel_harden_compile(PATTERN FLAG...): FLAG... for every compile unless the packager's
# flags already match PATTERN.
function(quorvel_harden_compile pattern)
  if(NOT packager_compile_flags MATCHES "${pattern}")
    add_compile_options(${ARGN})
  endif()
endfunction()
function(quorvel_harden_link pattern)
  if(NOT packager_link_flags MATCHES "${pattern}")
    add_link_options(${ARGN})
  endif()
endfunction()

# MinGW: the stack protector, whose runtime (libssp) the driver links statically when it sees
# the flag at link time. ASLR, high-entropy ASLR and DEP are the linker's defaults there.
if(WIN32)
  quorvel_harden_compile("[ ]-f(no-)?stack-protector" -fstack-protector-strong)
  quorvel_harden_link("[ ]-f(no-)?stack-protector" -fstack-protector-strong)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

quorvel_harden_compile("[ ]-f(no-)?stack-protector" -fstack-protector-strong)
quorvel_harden_compile("[ ]-f(no-)?stack-clash-protection" -fstack-clash-protection)
# Indirect branch tracking and shadow stacks (CET) where the compiler targets x86.
check_cxx_compiler_flag(-fcf-protection QUORVEL_HAS_CF_PROTECTION)
if(QUORVEL_HAS_CF_PROTECTION)
  quorvel_harden_compile("[ ]-f(no-)?cf-protection" -fcf-protection)
endif()
# _FORTIFY_SOURCE: level 2 only where neither the packager's flags (-D or -U, any level) nor
# the compiler itself (some distributions' compilers define it when optimising) set it. Its
# checks need the optimiser; an unoptimised debug build would only warn.
if(NOT packager_compile_flags MATCHES "[ ]-[DU] ?_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("#include <cstdio>
    #ifndef _FORTIFY_SOURCE
    #error not fortified
    #endif
    int main() { return 0; }" QUORVEL_COMPILER_FORTIFIES)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT QUORVEL_COMPILER_FORTIFIES)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
endif()
quorvel_harden_link("-z,?(no)?relro" -Wl,-z,relro)
quorvel_harden_link("-z,?(now|lazy)" -Wl,-z,now)
# As Debian builds: no path of the build machine in a program (its debug information, its
# build id, any __FILE__), so that builds of one commit in two places give the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
