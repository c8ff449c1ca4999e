# Definitions shared by every target that sees JUCE headers.
set(VELQ_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_INCLUDE_ZLIB_CODE=0
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0)

# JUCE's module targets would compile a module's sources into every target
# that links them, again per program. Their sources are taken off here, so
# that linking a module target gives its headers, definitions and system
# libraries only, and each module compiles once, in the libraries below.
get_target_property(_juce_module_root juce::juce_core INTERFACE_JUCE_MODULE_PATH)
file(GLOB _juce_module_dirs LIST_DIRECTORIES true "${_juce_module_root}/juce_*")
foreach(_dir IN LISTS _juce_module_dirs)
  get_filename_component(_module "${_dir}" NAME)
  if(TARGET ${_module})
    get_target_property(_sources ${_module} INTERFACE_SOURCES)
    if(_sources)
      set_property(GLOBAL PROPERTY VELQ_JUCE_SOURCES_${_module} "${_sources}")
      set_property(TARGET ${_module} PROPERTY INTERFACE_SOURCES "")
    endif()
  endif()
endforeach()

# velq_add_juce_library(name MODULES modules... [DEPENDS libs...] [DEFINITIONS defs...] [CHECK_ADDRESSES])
# One static library of compiled JUCE modules. Undefined-behaviour checks are
# left out (they are for the project's own code, through velq_build_flags);
# with CHECK_ADDRESSES the sanitizer build checks the library's memory
# accesses too, so that an overflow inside the framework's string, file and
# archive code that our readers reach is seen where it happens. Symbols are
# hidden so that the plug-in never exports JUCE's to its host.
function(velq_add_juce_library name)
  cmake_parse_arguments(ARG "CHECK_ADDRESSES" "" "MODULES;DEPENDS;DEFINITIONS" ${ARGN})
  set(_sources)
  set(_targets)
  foreach(_module IN LISTS ARG_MODULES)
    get_property(_module_sources GLOBAL PROPERTY VELQ_JUCE_SOURCES_${_module})
    list(APPEND _sources ${_module_sources})
    list(APPEND _targets juce::${_module})
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${_targets} PRIVATE juce::juce_recommended_config_flags)
  target_compile_definitions(${name} PUBLIC ${VELQ_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(VELQ_SANITIZE)
    # The sanitizer build checks the project's code; JUCE's modules there need
    # neither full optimisation nor debug information, which double their
    # compile time.
    target_compile_options(${name} PRIVATE -O1 -g0)
    if(ARG_CHECK_ADDRESSES)
      target_compile_options(${name} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    endif()
  endif()
endfunction()

# The modules without a window, shared by every program: the strings, files
# and archives that outside input goes through, checked in the sanitizer
# build.
velq_add_juce_library(velq_juce_base
  MODULES juce_core juce_events juce_data_structures juce_audio_basics
  DEPENDS ZLIB::ZLIB
  CHECK_ADDRESSES)

# The windowing modules, shared by the plug-in, the host and the engine's
# programs (the audio-processor module needs them).
velq_add_juce_library(velq_juce_gui
  MODULES juce_graphics juce_gui_basics juce_gui_extra
  DEPENDS velq_juce_base juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
# Screen readers name a plug-in's windows after the product.
target_compile_definitions(velq_juce_gui PRIVATE JucePlugin_Name="${VELQ_PRODUCT_NAME}")

# OpenGL for the editor's surfaces, on the windowing modules.
velq_add_juce_library(velq_juce_opengl
  MODULES juce_opengl
  DEPENDS velq_juce_gui)

# The engine runtime: the audio-processor module as the plug-in uses it (the
# host parameters are its parameter objects), for the engine libraries, the
# plug-in, the tests and the benchmarks.
velq_add_juce_library(velq_juce_engine_rt
  MODULES juce_audio_processors
  DEPENDS velq_juce_gui)

# The headless host's runtime instead: the audio-processor module hosting
# VST 2.4 plug-ins (built against the full-size copy of the interface
# headers), and the audio file formats.
velq_add_juce_library(velq_juce_host_rt
  MODULES juce_audio_processors juce_audio_formats
  DEPENDS velq_juce_gui juce_vst2_sdk
  DEFINITIONS
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0)
# The hosting code's notes ("Attempting to load VST: ...") go to the logger,
# which writes to stderr: the host keeps stderr for warnings and errors.
target_compile_definitions(velq_juce_host_rt PRIVATE VST_LOGGING=0)
