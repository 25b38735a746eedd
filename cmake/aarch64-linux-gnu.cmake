# Toolchain for 64-bit ARM Linux (what phones run) with Debian's cross compiler
# (crossbuild-essential-arm64) and the :arm64 libraries installed beside the native ones
# (scripts/setup-arm64.sh). The programs it builds run under qemu-aarch64: CTest starts every test
# through the emulator, and the art set comes from a native build (VP_NATIVE_ASSETS).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and pkg-config files from the multiarch folders, headers from /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(VP_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VP_QEMU_AARCH64})
