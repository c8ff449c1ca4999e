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

# The headers leave many constants without their interface value (a
# placeholder of 100000 + line, or 0), so a plug-in would send and answer
# messages under numbers no host knows. Each gets its standard VST 2.4 value.
# Entries: macro family, name, value (a bit number for the flag families).
set(_vst2_values
  HOST_OPCODE Idle 3
  HOST_OPCODE PinConnected 4
  HOST_OPCODE SetTime 9
  HOST_OPCODE GetNumAutomatableParameters 11
  HOST_OPCODE GetParameterQuantization 12
  HOST_OPCODE IOChanged 13
  HOST_OPCODE NeedIdle 14
  HOST_OPCODE GetInputLatency 18
  HOST_OPCODE GetOutputLatency 19
  HOST_OPCODE GetPreviousPlug 20
  HOST_OPCODE GetNextPlug 21
  HOST_OPCODE WillReplaceOrAccumulate 22
  HOST_OPCODE GetAutomationState 24
  HOST_OPCODE OfflineStart 25
  HOST_OPCODE OfflineRead 26
  HOST_OPCODE OfflineWrite 27
  HOST_OPCODE OfflineGetCurrentPass 28
  HOST_OPCODE OfflineGetCurrentMetaPass 29
  HOST_OPCODE SetOutputSampleRate 30
  HOST_OPCODE GetOutputSpeakerArrangement 31
  HOST_OPCODE VendorSpecific 35
  HOST_OPCODE SetIcon 36
  HOST_OPCODE GetLanguage 38
  HOST_OPCODE OpenWindow 39
  HOST_OPCODE CloseWindow 40
  HOST_OPCODE GetDirectory 41
  HOST_OPCODE UpdateDisplay 42
  HOST_OPCODE OpenFileSelector 45
  HOST_OPCODE CloseFileSelector 46
  HOST_OPCODE EditFile 47
  HOST_OPCODE GetChunkFile 48
  HOST_OPCODE GetInputSpeakerArrangement 49
  EFFECT_OPCODE EditDraw 16
  EFFECT_OPCODE EditMouse 17
  EFFECT_OPCODE EditTop 20
  EFFECT_OPCODE EditSleep 21
  EFFECT_OPCODE ConnectInput 31
  EFFECT_OPCODE ConnectOutput 32
  EFFECT_OPCODE SetBypass 44
  EFFECT_OPCODE GetTailSize 52
  EFFECT_OPCODE Idle 53
  EFFECT_OPCODE KeysRequired 57
  EFFECT_OPCODE BeginSetProgram 67
  EFFECT_OPCODE EndSetProgram 68
  EFFECT_OPCODE GetNumMidiInputChannels 78
  EFFECT_OPCODE GetNumMidiOutputChannels 79
  SPEAKER ArrStereoSurround 2
  SPEAKER ArrStereoCenter 3
  SPEAKER ArrStereoSide 4
  SPEAKER ArrStereoCLfe 5
  SPEAKER Arr30Cine 6
  SPEAKER Arr30Music 7
  SPEAKER Arr31Cine 8
  SPEAKER Arr31Music 9
  SPEAKER Arr40Cine 10
  SPEAKER Arr40Music 11
  SPEAKER Arr41Cine 12
  SPEAKER Arr41Music 13
  SPEAKER Arr50 14
  SPEAKER Arr51 15
  SPEAKER Arr60Cine 16
  SPEAKER Arr60Music 17
  SPEAKER Arr61Cine 18
  SPEAKER Arr61Music 19
  SPEAKER Arr70Cine 20
  SPEAKER Arr70Music 21
  SPEAKER Arr71Cine 22
  SPEAKER Arr71Music 23
  SPEAKER Arr80Cine 24
  SPEAKER Arr80Music 25
  SPEAKER Arr81Cine 26
  SPEAKER Arr81Music 27
  SPEAKER C 3
  SPEAKER Lfe 4
  SPEAKER Ls 5
  SPEAKER Rs 6
  SPEAKER Lc 7
  SPEAKER Rc 8
  SPEAKER S 9
  SPEAKER Sl 10
  SPEAKER Sr 11
  SPEAKER Tm 12
  SPEAKER Tfl 13
  SPEAKER Tfc 14
  SPEAKER Tfr 15
  SPEAKER Trl 16
  SPEAKER Trc 17
  SPEAKER Trr 18
  SPEAKER Lfe2 19
  SPEAKER Undefined 0x7fffffff
  FLAG AutomationWriting 6
  FLAG AutomationReading 7
  FLAG PinIsActive 0
  FLAG PinIsStereo 1
  FLAG PinUseSpeaker 2
  CONSTANT AutomationUnsupported 0
  CONSTANT Smpte24fps 0
  CONSTANT Smpte25fps 1
  CONSTANT Smpte2997fps 2
  CONSTANT Smpte30fps 3
  CONSTANT Smpte2997dfps 4
  CONSTANT Smpte30dfps 5
  CONSTANT SmpteFilm16mm 6
  CONSTANT SmpteFilm35mm 7
  CONSTANT Smpte239fps 10
  CONSTANT Smpte249fps 11
  CONSTANT Smpte599fps 12
  CONSTANT Smpte60fps 13
  CONSTANT ProcessLevelUser 1
  CONSTANT LangEnglish 1)
list(LENGTH _vst2_values _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 3)
  math(EXPR _j "${_i} + 1")
  math(EXPR _k "${_i} + 2")
  list(GET _vst2_values ${_i} _family)
  list(GET _vst2_values ${_j} _name)
  list(GET _vst2_values ${_k} _value)
  # An automation state is a number, but the headers declare it a flag.
  if(_family STREQUAL "FLAG" OR _name STREQUAL "AutomationUnsupported")
    set(_from "FST_FLAG_UNKNOWN(${_name})")
  else()
    set(_from "FST_${_family}_UNKNOWN(${_name})")
  endif()
  string(FIND "${_fst}" "${_from}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "VST 2.4 headers: no placeholder ${_from} to give its value")
  endif()
  string(REPLACE "${_from}" "FST_${_family}(${_name}, ${_value})" _fst "${_fst}")
endforeach()

# The time record in the interface's own layout: SMPTE offset and frame rate
# follow the time signature, and the record ends with the flags. The copy
# from Debian places both beyond the host's record, so reading them would
# read past it.
set(_time_from "  int FST_UNKNOWN(currentBar), FST_UNKNOWN(magic); /* we just made these fields up, as their values seem to be neither flags nor smtp* */")
set(_time_tail "  FST_UNKNOWN(int) smpteFrameRate; /* int32 // ? */\n  FST_UNKNOWN(int) smpteOffset; /* int32 // ? */\n")
string(FIND "${_fst}" "${_time_from}" _at1)
string(FIND "${_fst}" "${_time_tail}" _at2)
if(_at1 EQUAL -1 OR _at2 EQUAL -1)
  message(FATAL_ERROR "Could not patch the VST 2.4 time record to its interface layout")
endif()
string(REPLACE "${_time_from}" "  int smpteOffset;\n  int smpteFrameRate;" _fst "${_fst}")
string(REPLACE "${_time_tail}" "" _fst "${_fst}")

# No enumerator may keep a placeholder.
string(REGEX REPLACE "#[ ]*define[^\n]*" "" _uses "${_fst}")
set(_placeholder "FST_(HOST_OPCODE|EFFECT_OPCODE|EFFECT_CATEGORY|SPEAKER|CONSTANT|FLAG|ENUM)_UNKNOWN\\(")
if(_uses MATCHES "${_placeholder}")
  string(REGEX MATCH "${_placeholder}[A-Za-z0-9_]*\\)" _left "${_uses}")
  message(FATAL_ERROR "VST 2.4 headers: ${_left} has no interface value")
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
