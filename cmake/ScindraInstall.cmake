# `cmake --install` installs the cutting core (scindra_cutting_core with the
# math and log code it links), its headers below include/scindra and a CMake
# package, so that another project can say
#   find_package(Scindra REQUIRED)
#   target_link_libraries(app PRIVATE Scindra::cutting_core)
# With the game built, the scindra program and its assets (share/scindra) are
# installed too (app/scindra/CMakeLists.txt); the engine's libraries are not.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SCINDRA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Scindra)
set_target_properties(scindra_cutting_core PROPERTIES EXPORT_NAME cutting_core)
set_target_properties(scindra_math PROPERTIES EXPORT_NAME math)
set_target_properties(scindra_log PROPERTIES EXPORT_NAME log)

install(TARGETS scindra_cutting_core scindra_math scindra_log
  EXPORT ScindraTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The core's headers: every header of cutting/core/, which holds the core
# alone. (The packaging test builds a consumer against them.)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/cutting/core/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scindra/cutting/core FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/math/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scindra/engine/math FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/engine/log/Debug.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scindra/engine/log)

install(EXPORT ScindraTargets NAMESPACE Scindra:: DESTINATION ${SCINDRA_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ScindraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ScindraConfig.cmake INSTALL_DESTINATION ${SCINDRA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ScindraConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ScindraConfig.cmake ${PROJECT_BINARY_DIR}/ScindraConfigVersion.cmake
  DESTINATION ${SCINDRA_CMAKE_DIR})
