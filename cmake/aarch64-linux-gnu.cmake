# 64-bit Arm with Debian's cross compiler, against the arm64 multiarch libraries in
# /usr/lib/aarch64-linux-gnu; what the build runs, test discovery included, goes through user-mode
# emulation with the arm64 loader and libraries that multiarch installed in the host's own /.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Packages are found in the host's /usr, where multiarch keeps the arm64 ones beside the host's:
# CMAKE_LIBRARY_ARCHITECTURE steers the search to the arm64 libraries and their CMake files.
# Programs are the host's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The host's pkg-config reads the host's .pc files, and FindGLUT would take the amd64 libglut from
# them: point it at the arm64 ones (and at those that serve every architecture).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
