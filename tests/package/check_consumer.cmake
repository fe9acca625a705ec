# Installs the build tree into a fresh prefix under WORK, builds the consumer
# programs against it (MODE cmake: find_package; MODE pkg-config: the compiler
# with pkg-config's flags) and runs them (through EMULATOR when set): the
# first must print the library's version; the host example, run with the
# stand-in runtime installed beside and the stand-in models of MODELS, must
# restore and paste its face.
#
#   cmake -DMODE=cmake|pkg-config -DBUILD_TREE=... -DWORK=... -DCONSUMER=...
#         -DMODELS=... -DCXX=... [-DTOOLCHAIN=...] [-DEMULATOR=...]
#         [-DEXTRA_FLAGS=...] [-DTARGET_FLAG=--target=...]   (for the compiler
#         driven by hand) -P check_consumer.cmake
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
set(programs ${WORK})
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
  set(programs ${WORK}/build)
else()
  file(GLOB_RECURSE pc_file ${prefix}/*/vrelface.pc)
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
  run(pkg-config --variable=libdir vrelface)
  string(STRIP "${run_output}" libdir)
  run(pkg-config --cflags --libs vrelface)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  foreach(name IN ITEMS consumer host_example)
    run(${CXX} ${TARGET_FLAG} -std=c++17 -pthread ${extra} ${CONSUMER}/${name}.cpp ${flags}
        -Wl,-rpath,${libdir} -o ${programs}/${name})
  endforeach()
endif()

set(emulator "")
if(EMULATOR)
  set(emulator ${EMULATOR})
endif()
run(${emulator} ${programs}/consumer)
if(NOT run_output MATCHES "vrelface [0-9.]+")
  message(FATAL_ERROR "the consumer printed no version: ${run_output}")
endif()
message(STATUS "${run_output}")

# The host example opens libZNET.so by its bare name, as on the device: the
# stand-in runtime's folder goes on the library path, and the stand-in finds
# the models by their base names in MODELS (the restore tool's, whose
# restoration maps each byte x to 1.6 x - 77: the grey 100 becomes 83).
run(${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${prefix} --component standin)
file(GLOB_RECURSE runtime ${prefix}/*/libZNET.so)
get_filename_component(runtime_dir "${runtime}" DIRECTORY)
set(ENV{LD_LIBRARY_PATH} ${runtime_dir})
set(ENV{ZNET_STANDIN_MODEL_DIR} ${MODELS})
run(${emulator} ${programs}/host_example)
if(NOT run_output MATCHES "status 0: 1 faces detected, 1 chosen, 1 restored in [0-9]+ process calls"
   OR NOT run_output MATCHES "face 7: centre red 100 -> 83")
  message(FATAL_ERROR "the host example restored no face: ${run_output}")
endif()
message(STATUS "${run_output}")
