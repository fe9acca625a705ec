# Flags shared by every target of the project. Warnings are errors only where
# asked (the developers' presets and CI), so a user's plain build does not
# depend on the warning set of one compiler version; exactness never depends
# on the build: floating-point contraction is off everywhere.
option(VREL_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -ffp-contract=off)
if(VREL_WERROR)
  add_compile_options(-Werror)
endif()

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  # SIMDe maps the NEON fused multiply-add onto FMA3 only when it is available.
  add_compile_options(-march=x86-64-v3)
  set(VREL_NEON_NATIVE OFF)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(VREL_NEON_NATIVE ON)
else()
  message(FATAL_ERROR "Unsupported processor: ${CMAKE_SYSTEM_PROCESSOR}")
endif()

if(VREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# vrel_subsystem_library(<target> SOURCE_DIRS <dirs...> [INCLUDE_DIRS <dirs...>]
#                        [LIBS <targets...>])
#
# A static archive made of every .cpp file below the given folders (new files are
# picked up at the next build), later folded whole into the shared product.
function(vrel_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "SOURCE_DIRS;INCLUDE_DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_SOURCE_DIRS)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty_archive.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
