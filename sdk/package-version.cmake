# cmake -DOUT=<file> -DVERSION=<x.y.z> -P sdk/package-version.cmake
# The SDK package's version file: same major version, either architecture.
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${OUT} VERSION ${VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
