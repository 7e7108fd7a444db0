# `cmake --install` of the library: the public headers, libkelvra.a and the
# CMake package kelvra::kelvra (kelvraConfig.cmake finds glog for its users).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KELVRA_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/kelvra")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/kelvra" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(TARGETS kelvra EXPORT kelvraTargets ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(EXPORT kelvraTargets NAMESPACE kelvra:: DESTINATION "${KELVRA_PACKAGE_DIR}")

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/kelvraConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/kelvraConfig.cmake"
                              INSTALL_DESTINATION "${KELVRA_PACKAGE_DIR}")
# While the version is 0.x a new minor version may break the interface.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/kelvraConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/kelvraConfig.cmake"
              "${PROJECT_BINARY_DIR}/kelvraConfigVersion.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/kelvraGlog.cmake"
        DESTINATION "${KELVRA_PACKAGE_DIR}")
