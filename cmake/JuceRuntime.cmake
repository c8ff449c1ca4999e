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

# The engine runtime: the JUCE modules the engine needs, compiled once, for
# programs (tests, benchmarks) that are not the plug-in. The plug-in and the
# host compile their own JUCE with their own settings. The host parameters
# are the framework's parameter objects, which need the audio-processor
# module and the modules it depends on (the image codecs of the graphics
# module come from the system).
add_library(velq_juce_engine_rt STATIC)
target_link_libraries(velq_juce_engine_rt
  PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_audio_basics
          juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_processors
  PUBLIC juce::juce_recommended_config_flags ZLIB::ZLIB juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(velq_juce_engine_rt PUBLIC ${VELQ_JUCE_DEFINITIONS} JUCE_STANDALONE_APPLICATION=1)
target_compile_definitions(velq_juce_engine_rt INTERFACE $<TARGET_PROPERTY:velq_juce_engine_rt,COMPILE_DEFINITIONS>)
target_include_directories(velq_juce_engine_rt INTERFACE $<TARGET_PROPERTY:velq_juce_engine_rt,INCLUDE_DIRECTORIES>)

# Headers and definitions only: engine libraries compile against these and
# take the compiled modules from whichever program links them.
add_library(velq_juce_headers INTERFACE)
target_include_directories(velq_juce_headers INTERFACE $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(velq_juce_headers INTERFACE
  ${VELQ_JUCE_DEFINITIONS}
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
  LINUX=1
  JUCE_MODULE_AVAILABLE_juce_core=1
  JUCE_MODULE_AVAILABLE_juce_events=1
  JUCE_MODULE_AVAILABLE_juce_data_structures=1
  JUCE_MODULE_AVAILABLE_juce_audio_basics=1
  JUCE_MODULE_AVAILABLE_juce_graphics=1
  JUCE_MODULE_AVAILABLE_juce_gui_basics=1
  JUCE_MODULE_AVAILABLE_juce_gui_extra=1
  JUCE_MODULE_AVAILABLE_juce_audio_processors=1)
