# Installs the build tree into a fresh prefix under WORK, builds the consumer
# program against it (MODE cmake: find_package; MODE pkg-config: the compiler
# with pkg-config's flags), and runs it (through EMULATOR when set), which must
# print the library's version.
#
#   cmake -DMODE=cmake|pkg-config -DBUILD_TREE=... -DWORK=... -DCONSUMER=...
#         -DCXX=... [-DTOOLCHAIN=...] [-DEMULATOR=...] [-DEXTRA_FLAGS=...]
#         [-DTARGET_FLAG=--target=...]   (for the compiler driven by hand)
#         -P check_consumer.cmake
cmake_minimum_required(VERSION 3.16)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${prefix})
# Only the library, its headers and the package files are installed by default.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(FILTER installed EXCLUDE REGEX
     "^(lib/libvrelface\\.so|include/vrelface/.*\\.h|lib/cmake/vrelface/.*\\.cmake|lib/pkgconfig/vrelface\\.pc)$")
if(installed)
  message(FATAL_ERROR "installed by default though not asked for: ${installed}")
endif()

separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
set(program ${WORK}/consumer)
if(MODE STREQUAL "cmake")
  set(args -S ${CONSUMER} -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Release
           -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
           "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
  if(TOOLCHAIN)
    # The cross toolchain looks for packages under its sysroot only, so the
    # package's folder is named directly.
    file(GLOB_RECURSE config ${prefix}/*/vrelfaceConfig.cmake)
    get_filename_component(config_dir "${config}" DIRECTORY)
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Dvrelface_DIR=${config_dir})
  endif()
  run(${CMAKE_COMMAND} ${args})
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  set(program ${WORK}/build/consumer)
else()
  file(GLOB_RECURSE pc_file ${prefix}/*/vrelface.pc)
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
  run(pkg-config --variable=libdir vrelface)
  string(STRIP "${run_output}" libdir)
  run(pkg-config --cflags --libs vrelface)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  run(${CXX} ${TARGET_FLAG} -std=c++17 ${extra} ${CONSUMER}/consumer.cpp ${flags}
      -Wl,-rpath,${libdir} -o ${program})
endif()

set(emulator "")
if(EMULATOR)
  set(emulator ${EMULATOR})
endif()
run(${emulator} ${program})
if(NOT run_output MATCHES "vrelface [0-9.]+")
  message(FATAL_ERROR "the consumer printed no version: ${run_output}")
endif()
message(STATUS "${run_output}")
