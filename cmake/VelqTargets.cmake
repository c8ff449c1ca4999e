# Warnings and floating-point rules for the project's own code. No fast-math:
# denormal flushing by adding and subtracting a tiny constant must stay as written.
add_library(velq_build_flags INTERFACE)
target_compile_options(velq_build_flags INTERFACE -Wall -Wextra -ffp-contract=off)
if(VELQ_SANITIZE)
  # Line tables are all a sanitizer's report needs; full debug information
  # would triple the build's size on disk.
  target_compile_options(velq_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
endif()

# velq_add_engine_library(name folder [INCLUDE_ROOT dir] [EXCLUDE regex] [DEPENDS libs...])
# Builds every .cpp under the folder into one static library. The repository
# root is always an include root; INCLUDE_ROOT adds one more.
function(velq_add_engine_library name folder)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT;EXCLUDE" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  if(ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(_includes "${CMAKE_SOURCE_DIR}")
  if(ARG_INCLUDE_ROOT)
    list(APPEND _includes "${CMAKE_SOURCE_DIR}/${ARG_INCLUDE_ROOT}")
  endif()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${_includes})
    target_link_libraries(${name} PUBLIC velq_juce_engine_rt ${ARG_DEPENDS} PRIVATE velq_build_flags)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_includes})
    target_link_libraries(${name} INTERFACE velq_juce_engine_rt ${ARG_DEPENDS})
  endif()
endfunction()

set(VELQ_ENGINE_LIBRARIES velq_core velq_fxslot velq_effects velq_modulation velq_dsp velq_files)
