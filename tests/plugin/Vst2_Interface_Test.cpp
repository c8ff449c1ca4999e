// The VST 2.4 constants as the plug-in's wrapper compiles them: every name
// the wrapper uses must carry the interface's own value, or a host sees
// messages under numbers it does not know.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

namespace
{

// Compares what the two VST headers declare with numbers written out by hand here, in two ways.
// Constants go through a table, one row each, which a single loop checks; record layouts are
// checked directly by field offset and size. The headers are included inside namespace Vst2, so
// what they declare is reached as Vst2::name. The expected numbers must stay literals: taken from
// the headers, they would agree with any mistake in them. The two tests share no state and can run
// in either order.
struct Named_Value
{
   // Points at the string literal the macro makes from the constant's name, so it needs no
   // freeing; it is used just to label a failure.
   const char *name;
   // The value the headers gave the name, widened to long long so that constants of different enum
   // types fit one column, negative ones such as -2 included.
   long long compiled;
   long long standard;
};

// #name takes the spelling of the argument, while Vst2::name takes its value, so the label cannot
// drift from the constant checked. VST2_VALUE (effClose, 1) becomes { "effClose", the value of
// Vst2::effClose, 1 }. The order of the three initialisers must match the order of the fields in
// Named_Value.
#define VST2_VALUE(name, standard) Named_Value { #name, static_cast <long long> (Vst2::name), standard }

// A name the headers lack stops the build instead of failing the test. A constant the wrapper
// starts to use is checked only once it has a row here.
TEST (Vst2_Interface, every_constant_the_wrapper_uses_has_its_interface_value)
{
   // The same number may stand in several rows, since each group counts on its own:
   // audioMasterAutomate and effOpen are both 0. Flags are written as shifts to show their bit, so
   // 1 << 5 expects 32.
   const Named_Value table [] =
   {
      VST2_VALUE (audioMasterAutomate, 0),
      VST2_VALUE (audioMasterVersion, 1),
      VST2_VALUE (audioMasterWantMidi, 6),
      VST2_VALUE (audioMasterGetTime, 7),
      VST2_VALUE (audioMasterProcessEvents, 8),
      VST2_VALUE (audioMasterIOChanged, 13),
      VST2_VALUE (audioMasterSizeWindow, 15),
      VST2_VALUE (audioMasterGetCurrentProcessLevel, 23),
      VST2_VALUE (audioMasterVendorSpecific, 35),
      VST2_VALUE (audioMasterCanDo, 37),
      VST2_VALUE (audioMasterUpdateDisplay, 42),
      VST2_VALUE (audioMasterBeginEdit, 43),
      VST2_VALUE (audioMasterEndEdit, 44),

      VST2_VALUE (effOpen, 0),
      VST2_VALUE (effClose, 1),
      VST2_VALUE (effSetProgram, 2),
      VST2_VALUE (effGetProgram, 3),
      VST2_VALUE (effSetProgramName, 4),
      VST2_VALUE (effGetProgramName, 5),
      VST2_VALUE (effGetParamLabel, 6),
      VST2_VALUE (effGetParamDisplay, 7),
      VST2_VALUE (effGetParamName, 8),
      VST2_VALUE (effSetSampleRate, 10),
      VST2_VALUE (effSetBlockSize, 11),
      VST2_VALUE (effMainsChanged, 12),
      VST2_VALUE (effEditGetRect, 13),
      VST2_VALUE (effEditOpen, 14),
      VST2_VALUE (effEditClose, 15),
      VST2_VALUE (effEditIdle, 19),
      VST2_VALUE (effIdentify, 22),
      VST2_VALUE (effGetChunk, 23),
      VST2_VALUE (effSetChunk, 24),
      VST2_VALUE (effProcessEvents, 25),
      VST2_VALUE (effCanBeAutomated, 26),
      VST2_VALUE (effString2Parameter, 27),
      VST2_VALUE (effGetProgramNameIndexed, 29),
      VST2_VALUE (effGetInputProperties, 33),
      VST2_VALUE (effGetOutputProperties, 34),
      VST2_VALUE (effGetPlugCategory, 35),
      VST2_VALUE (effSetSpeakerArrangement, 42),
      VST2_VALUE (effSetBypass, 44),
      VST2_VALUE (effGetEffectName, 45),
      VST2_VALUE (effGetVendorString, 47),
      VST2_VALUE (effGetProductString, 48),
      VST2_VALUE (effGetVendorVersion, 49),
      VST2_VALUE (effVendorSpecific, 50),
      VST2_VALUE (effCanDo, 51),
      VST2_VALUE (effGetTailSize, 52),
      VST2_VALUE (effKeysRequired, 57),
      VST2_VALUE (effGetVstVersion, 58),
      VST2_VALUE (effGetCurrentMidiProgram, 63),
      VST2_VALUE (effGetSpeakerArrangement, 69),
      VST2_VALUE (effSetTotalSampleToProcess, 73),
      VST2_VALUE (effSetProcessPrecision, 77),
      VST2_VALUE (effGetNumMidiInputChannels, 78),
      VST2_VALUE (effGetNumMidiOutputChannels, 79),

      VST2_VALUE (effFlagsHasEditor, 1),
      VST2_VALUE (effFlagsCanReplacing, 1 << 4),
      VST2_VALUE (effFlagsProgramChunks, 1 << 5),
      VST2_VALUE (effFlagsIsSynth, 1 << 8),
      VST2_VALUE (effFlagsNoSoundInStop, 1 << 9),
      VST2_VALUE (effFlagsCanDoubleReplacing, 1 << 12),
      VST2_VALUE (kPlugCategEffect, 1),

      VST2_VALUE (kSpeakerArrUserDefined, -2),
      VST2_VALUE (kSpeakerArrEmpty, -1),
      VST2_VALUE (kSpeakerArrMono, 0),
      VST2_VALUE (kSpeakerArrStereo, 1),
      VST2_VALUE (kSpeakerArrStereoSurround, 2),
      VST2_VALUE (kSpeakerArrStereoCenter, 3),
      VST2_VALUE (kSpeakerArrStereoSide, 4),
      VST2_VALUE (kSpeakerArrStereoCLfe, 5),
      VST2_VALUE (kSpeakerArr30Cine, 6),
      VST2_VALUE (kSpeakerArr30Music, 7),
      VST2_VALUE (kSpeakerArr31Cine, 8),
      VST2_VALUE (kSpeakerArr31Music, 9),
      VST2_VALUE (kSpeakerArr40Cine, 10),
      VST2_VALUE (kSpeakerArr40Music, 11),
      VST2_VALUE (kSpeakerArr41Cine, 12),
      VST2_VALUE (kSpeakerArr41Music, 13),
      VST2_VALUE (kSpeakerArr50, 14),
      VST2_VALUE (kSpeakerArr51, 15),
      VST2_VALUE (kSpeakerArr60Cine, 16),
      VST2_VALUE (kSpeakerArr60Music, 17),
      VST2_VALUE (kSpeakerArr61Cine, 18),
      VST2_VALUE (kSpeakerArr61Music, 19),
      VST2_VALUE (kSpeakerArr70Cine, 20),
      VST2_VALUE (kSpeakerArr70Music, 21),
      VST2_VALUE (kSpeakerArr71Cine, 22),
      VST2_VALUE (kSpeakerArr71Music, 23),
      VST2_VALUE (kSpeakerArr80Cine, 24),
      VST2_VALUE (kSpeakerArr80Music, 25),
      VST2_VALUE (kSpeakerArr81Cine, 26),
      VST2_VALUE (kSpeakerArr81Music, 27),
      VST2_VALUE (kSpeakerArr102, 28),
      VST2_VALUE (kSpeakerL, 1),
      VST2_VALUE (kSpeakerR, 2),
      VST2_VALUE (kSpeakerC, 3),
      VST2_VALUE (kSpeakerLfe, 4),
      VST2_VALUE (kSpeakerLs, 5),
      VST2_VALUE (kSpeakerRs, 6),
      VST2_VALUE (kSpeakerLc, 7),
      VST2_VALUE (kSpeakerRc, 8),
      VST2_VALUE (kSpeakerS, 9),
      VST2_VALUE (kSpeakerSl, 10),
      VST2_VALUE (kSpeakerSr, 11),
      VST2_VALUE (kSpeakerTm, 12),
      VST2_VALUE (kSpeakerTfl, 13),
      VST2_VALUE (kSpeakerTfc, 14),
      VST2_VALUE (kSpeakerTfr, 15),
      VST2_VALUE (kSpeakerTrl, 16),
      VST2_VALUE (kSpeakerTrc, 17),
      VST2_VALUE (kSpeakerTrr, 18),
      VST2_VALUE (kSpeakerLfe2, 19),

      VST2_VALUE (kVstTransportPlaying, 1 << 1),
      VST2_VALUE (kVstTransportCycleActive, 1 << 2),
      VST2_VALUE (kVstTransportRecording, 1 << 3),
      VST2_VALUE (kVstNanosValid, 1 << 8),
      VST2_VALUE (kVstPpqPosValid, 1 << 9),
      VST2_VALUE (kVstTempoValid, 1 << 10),
      VST2_VALUE (kVstBarsValid, 1 << 11),
      VST2_VALUE (kVstCyclePosValid, 1 << 12),
      VST2_VALUE (kVstTimeSigValid, 1 << 13),
      VST2_VALUE (kVstSmpteValid, 1 << 14),
      VST2_VALUE (kVstClockValid, 1 << 15),

      VST2_VALUE (kVstSmpte24fps, 0),
      VST2_VALUE (kVstSmpte25fps, 1),
      VST2_VALUE (kVstSmpte2997fps, 2),
      VST2_VALUE (kVstSmpte30fps, 3),
      VST2_VALUE (kVstSmpte2997dfps, 4),
      VST2_VALUE (kVstSmpte30dfps, 5),
      VST2_VALUE (kVstSmpteFilm16mm, 6),
      VST2_VALUE (kVstSmpteFilm35mm, 7),
      VST2_VALUE (kVstSmpte239fps, 10),
      VST2_VALUE (kVstSmpte249fps, 11),
      VST2_VALUE (kVstSmpte599fps, 12),
      VST2_VALUE (kVstSmpte60fps, 13),

      VST2_VALUE (kVstPinIsActive, 1),
      VST2_VALUE (kVstPinIsStereo, 2),
      VST2_VALUE (kVstPinUseSpeaker, 4),
      VST2_VALUE (kVstMaxLabelLen, 64),
      VST2_VALUE (kVstMaxShortLabelLen, 8),
      VST2_VALUE (kVstMidiType, 1),
      VST2_VALUE (kVstSysExType, 6),
      VST2_VALUE (kVstProcessPrecision64, 1),
   };
   // EXPECT_EQ lets the loop go on after a mismatch, so one run names every constant that is off.
   for (const Named_Value &v : table)
      EXPECT_EQ (v.compiled, v.standard) << v.name;
   // Named without Vst2:: because it is a macro, which no namespace holds. In the table it would
   // expand to Vst2:: followed by a number, which does not compile.
   EXPECT_EQ (kVstVersion, 2400);
}

// Host and plug-in hand each other these records by address, so a field that moves is read from
// the wrong bytes without any error at the call.
TEST (Vst2_Interface, records_have_the_interface_layout)
{
   // The host's time record: SMPTE fields follow the time signature, flags
   // end it.
   EXPECT_EQ (offsetof (Vst2::VstTimeInfo, timeSigDenominator), size_t (68));
   // The denominator's four bytes end at 68 + 4 = 72, so no gap may lie between the two.
   EXPECT_EQ (offsetof (Vst2::VstTimeInfo, smpteOffset), size_t (72));
   EXPECT_EQ (offsetof (Vst2::VstTimeInfo, smpteFrameRate), size_t (76));
   EXPECT_EQ (offsetof (Vst2::VstTimeInfo, samplesToNextClock), size_t (80));
   EXPECT_EQ (offsetof (Vst2::VstTimeInfo, flags), size_t (84));
   // The four bytes of flags from 84 end the record at 88, with no padding after them.
   EXPECT_EQ (sizeof (Vst2::VstTimeInfo), size_t (88));

   // The label before it fills bytes 0 to 63, the 64 characters of kVstMaxLabelLen.
   EXPECT_EQ (offsetof (Vst2::VstPinProperties, flags), size_t (64));
   EXPECT_EQ (offsetof (Vst2::VstPinProperties, arrangementType), size_t (68));
   EXPECT_EQ (offsetof (Vst2::VstPinProperties, shortLabel), size_t (72));
   // The short label's 8 characters end at 72 + 8 = 80; the size also covers the 48 bytes after
   // them, which no offset above checks.
   EXPECT_EQ (sizeof (Vst2::VstPinProperties), size_t (128));
   EXPECT_EQ (sizeof (Vst2::VstSpeakerProperties), size_t (112));
   // Eight bytes ahead of the speakers, then room for eight of them at 112 bytes each: 8 + 896 =
   // 904.
   EXPECT_EQ (sizeof (Vst2::VstSpeakerArrangement), size_t (8 + 8 * 112));

   // Six four-byte fields come before the MIDI bytes, 6 * 4 = 24.
   EXPECT_EQ (offsetof (Vst2::VstMidiEvent, midiData), size_t (24));
   // This offset and the two below count on eight-byte pointers, as function pointers and reserved
   // fields of pointer size come first; a 32-bit build would give smaller numbers.
   EXPECT_EQ (offsetof (Vst2::AEffect, initialDelay), size_t (80));
   EXPECT_EQ (offsetof (Vst2::AEffect, uniqueID), size_t (112));
   EXPECT_EQ (offsetof (Vst2::AEffect, processReplacing), size_t (120));
}

} // namespace
