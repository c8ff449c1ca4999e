# Debian's VST 2.4 headers declare two structs shorter than hosts expect
# (VstSpeakerArrangement with an empty speakers[] and VstPinProperties without
# its trailing reserved bytes). A JUCE host sizes its buffers from them and
# writes past the end, so build against a copy with the full-size structs.
set(VELQ_FST_SOURCE_DIR "/usr/include/pluginterfaces/fst")
set(VELQ_VST2_SDK_DIR "${CMAKE_BINARY_DIR}/vst2sdk")
set(_vst2_out "${VELQ_VST2_SDK_DIR}/pluginterfaces/vst2.x")

if(NOT EXISTS "${VELQ_FST_SOURCE_DIR}/fst.h")
  message(FATAL_ERROR "VST 2.4 interface headers not found; install the Debian package fst-dev")
endif()

file(READ "${VELQ_FST_SOURCE_DIR}/fst.h" _fst)
string(REPLACE "t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];" _fst "${_fst}")
string(REPLACE "  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
               "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);" _fst "${_fst}")
if(NOT _fst MATCHES "speakers\\[8\\]" OR NOT _fst MATCHES "future\\[48\\]")
  message(FATAL_ERROR "Could not patch the VST 2.4 headers to their full struct sizes")
endif()
# Constants whose values are not known are marked deprecated there, and
# notes to the header's authors are #warnings; every host translation unit
# would repeat them.
string(PREPEND _fst "#define FST_DONT_DEPRECATE_UNKNOWN 1\n")
string(REGEX REPLACE "#[ ]*warning[^\n]*" "" _fst "${_fst}")
file(MAKE_DIRECTORY "${_vst2_out}")
# Written through a staging copy so that an unchanged header keeps its time
# stamp and a reconfigure does not rebuild every host translation unit.
file(WRITE "${CMAKE_BINARY_DIR}/vst2sdk-staging/fst.h" "${_fst}")
configure_file("${CMAKE_BINARY_DIR}/vst2sdk-staging/fst.h" "${_vst2_out}/fst.h" COPYONLY)
file(COPY "${VELQ_FST_SOURCE_DIR}/aeffect.h" "${VELQ_FST_SOURCE_DIR}/aeffectx.h" DESTINATION "${_vst2_out}")

juce_set_vst2_sdk_path("${VELQ_VST2_SDK_DIR}")
