# vrel_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>]
#                [TIMEOUT <seconds>] [LABELS <labels...>])
#
# One GoogleTest executable registered as one CTest test. Process-wide state
# (log mask, memory trace, property store) is per executable, so tests that
# need a fresh process get an executable of their own. Under a cross build
# CTest runs the executable through CMAKE_CROSSCOMPILING_EMULATOR.
function(vrel_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vrel_gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENV}")
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# vrel_add_opencv_gtest(<name> COMPONENTS <OpenCV modules...> SOURCES <files...>
#                       [LIBS <targets...>] [TIMEOUT <seconds>])
#
# A test with OpenCV as an independent oracle. The cross build has no OpenCV,
# so the test exists only where the modules are installed.
function(vrel_add_opencv_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMPONENTS;SOURCES;LIBS" ${ARGN})
  find_package(OpenCV QUIET COMPONENTS ${ARG_COMPONENTS})
  if(NOT OpenCV_FOUND)
    return()
  endif()
  vrel_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} ${OpenCV_LIBS}
                 TIMEOUT ${ARG_TIMEOUT})
  target_include_directories(${name} SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
endfunction()

# vrel_add_runtime_gtest(<name> RUNTIME_DIR <folder> [RUNTIME <target>]
#                        SOURCES <files...> [LIBS <targets...>] [TIMEOUT <seconds>])
#
# A test of code that opens the network runtime libZNET.so by its bare name:
# the process gets <folder> as its library search path (the stand-in runtime's
# folder, or one without any runtime) and the test's own folder as an include
# path; <target> is built first.
function(vrel_add_runtime_gtest name)
  cmake_parse_arguments(ARG "" "RUNTIME_DIR;RUNTIME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  vrel_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS}
                 ENV "LD_LIBRARY_PATH=${ARG_RUNTIME_DIR}" TIMEOUT ${ARG_TIMEOUT})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_RUNTIME)
    add_dependencies(${name} ${ARG_RUNTIME})
  endif()
endfunction()
