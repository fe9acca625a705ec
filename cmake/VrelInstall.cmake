# Installation: libvrelface.so, the headers a host or a test program includes,
# an exported CMake package (find_package(vrelface CONFIG), target
# vrelface::vrelface) and a pkg-config file. The stand-in network runtime is
# installed only with its own component ("standin"); tests and benchmarks are
# never installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VREL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vrelface)
set(VREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vrelface)

# What a consumer compiles: the headers' own folder, and for the kernels'
# inline code the NEON emulation's aliases and the instruction set the
# library was built for (so that it computes the same bytes), and no
# contracted floating-point arithmetic.
target_include_directories(vrelface INTERFACE $<INSTALL_INTERFACE:${VREL_INSTALL_INCLUDEDIR}>)
set(VREL_CONSUMER_FLAGS -ffp-contract=off)
if(NOT VREL_NEON_NATIVE)
  target_compile_definitions(vrelface INTERFACE
    $<INSTALL_INTERFACE:SIMDE_ENABLE_NATIVE_ALIASES>)
  list(APPEND VREL_CONSUMER_FLAGS -march=x86-64-v3)
endif()
target_compile_options(vrelface INTERFACE $<INSTALL_INTERFACE:${VREL_CONSUMER_FLAGS}>)

install(TARGETS vrelface EXPORT vrelfaceTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)

# The public headers, laid out as the library's own code includes them: the
# base library's and the NEON layer's by bare name, the rest by their path.
function(vrel_install_headers destination)
  install(FILES ${ARGN} DESTINATION ${VREL_INSTALL_INCLUDEDIR}/${destination}
          COMPONENT library)
endfunction()

file(GLOB vrel_base_headers ${PROJECT_SOURCE_DIR}/algocore/*/inc/*.h)
vrel_install_headers("" ${vrel_base_headers}
  ${PROJECT_SOURCE_DIR}/platform/neon/qel_neon.h
  ${PROJECT_SOURCE_DIR}/platform/neon/qel_neon_compat.h)
vrel_install_headers(features ${PROJECT_SOURCE_DIR}/features/harnVrelFaceGallery.h)
set(vrel_host_utilities
  BoxAdjustment ColourHelpers DebugDrawing FaceList FaceSelection GalleryHostRecords
  GreyPlanePaste NoiseUtilities PlaneTurns RawFiles VrelFaceUtil YuvBuffers)
list(TRANSFORM vrel_host_utilities PREPEND ${PROJECT_SOURCE_DIR}/common/utils/)
list(TRANSFORM vrel_host_utilities APPEND .h)
vrel_install_headers(common/utils ${vrel_host_utilities})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/qel DESTINATION ${VREL_INSTALL_INCLUDEDIR}
        COMPONENT library FILES_MATCHING PATTERN "*.h")

install(EXPORT vrelfaceTargets NAMESPACE vrelface:: DESTINATION ${VREL_INSTALL_CMAKEDIR}
        COMPONENT library)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vrelfaceConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vrelfaceConfig.cmake INSTALL_DESTINATION ${VREL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vrelfaceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vrelfaceConfig.cmake
              ${PROJECT_BINARY_DIR}/vrelfaceConfigVersion.cmake
        DESTINATION ${VREL_INSTALL_CMAKEDIR} COMPONENT library)

list(JOIN VREL_CONSUMER_FLAGS " " VREL_PC_CFLAGS)
if(NOT VREL_NEON_NATIVE)
  string(APPEND VREL_PC_CFLAGS " -DSIMDE_ENABLE_NATIVE_ALIASES")
endif()
# The file locates the prefix from its own folder, so an installation moved
# elsewhere (or made with cmake --install --prefix) stays usable.
file(RELATIVE_PATH VREL_PC_PREFIX_FROM_FILE /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vrelface.pc.in ${PROJECT_BINARY_DIR}/vrelface.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vrelface.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT library)

# The stand-in runtime, for hosts that test with it: libZNET.so in a folder of
# its own (put on the library search path of such a host), and its control
# header.
if(TARGET vrel_znet_runtime)
  install(TARGETS vrel_znet_runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vrelface-standin COMPONENT standin
    EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/znet/include/znet_standin.h
    DESTINATION ${VREL_INSTALL_INCLUDEDIR}/standin COMPONENT standin EXCLUDE_FROM_ALL)
endif()
