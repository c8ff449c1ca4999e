#include "Core_Test_Tree.h"
#include "support/engine/Processor_Stand_In.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_PREFERENCES.h"
#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Engine_Noise_Vostane.h"
#include "fxslot/Rurode_FX_Noise_Vostane.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"
#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "support/TestSignals.h"
#include "support/Within_Seconds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::TempUserFolder;
using velq_test::bursts_over_hiss;

namespace
{

constexpr unsigned int FTZ_DAZ = 0x8040;
constexpr int PARAM_NOISE_GATE = 18;
constexpr int NBR_BANDS = 8;

juce::AudioBuffer <float> stereo (int n, float value)
{
   juce::AudioBuffer <float> b (2, n);
   for (int ch = 0; ch < 2; ++ch)
      juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);
   return b;
}

// A design of the given slot types, in order, and nothing else: without
// slots the tree leaves the audio as it is.
void write_slot_design (const std::vector <int> &types)
{
   juce::XmlElement design ("DFX");
   juce::XmlElement *body = design.createNewChildElement ("BODY");
   body->createNewChildElement ("PGUI")->setAttribute ("SHO", 1);
   juce::XmlElement *chain = body->createNewChildElement ("FXC")->createNewChildElement ("FXCHAIN");
   chain->setAttribute ("A", int (types.size ()));
   for (int i = 0; i < int (types.size ()); ++i)
   {
      juce::XmlElement *fx = chain->createNewChildElement ("FX" + juce::String (i));
      fx->setAttribute ("A", 0);
      fx->setAttribute ("B", -1);
      fx->setAttribute ("C", i);
      fx->setAttribute ("D", types [size_t (i)]);
   }
   velq_test::write_update ("150", velq_test::design_text (design));
}

// The echo of an impulse at the end of block A reaches into block B unless
// the slot's buffers were cleared in between.
constexpr int TYPE_DELAY = 0;

// Takes every record waiting for the editor, as the editor's exchange
// would, and counts them by code.
std::map <int, int> harvest (Processor_Stand_In &p)
{
   std::vector <COMMAND_POST *> out;
   p.COMMAND_get_ENGINE_POST_to_GUI (&out);
   std::map <int, int> codes;
   for (const COMMAND_POST *r : out)
      ++codes [r->code];
   COMMAND_POST_delete_list (out);
   return codes;
}

// Every record the engine keeps for the editor, on every list.
size_t records_waiting (const Processor_Stand_In &p)
{
   size_t n = p.POST_list.size () + p.root_node->POST_list.size ();
   for (const Engine_FX_Chain *child : p.root_node->FX_CHAIN)
      n += child->POST_list.size ();
   return n;
}

} // namespace

TEST (TAVO_Engine_Block, SlicesOf64SamplesWithDenormalsFlushed)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   p.record_slices = true;

   using Slices = std::vector <std::pair <long, long>>;
   const std::vector <std::pair <int, Slices>> cases =
   {
      { 150, { { 0, 64 }, { 64, 64 }, { 128, 22 } } },
      { 128, { { 0, 64 }, { 64, 64 } } },
      { 64, { { 0, 64 } } },
      { 1, { { 0, 1 } } },
      { 0, {} },
   };
   const unsigned int host_csr = _mm_getcsr () & ~FTZ_DAZ;
   for (const auto &c : cases)
   {
      p.slices.clear ();
      juce::AudioBuffer <float> b = stereo (c.first, 0.1f);
      _mm_setcsr (host_csr);
      p.run (b);
      EXPECT_EQ (_mm_getcsr (), host_csr) << c.first;
      Slices seen;
      for (const auto &s : p.slices)
      {
         seen.emplace_back (s.start, s.count);
         EXPECT_EQ (s.csr & FTZ_DAZ, FTZ_DAZ) << c.first;
      }
      EXPECT_EQ (seen, c.second) << c.first;
   }

   // A suspended processor returns at once with silence, never its input,
   // and also puts the word back.
   p.slices.clear ();
   p.suspended.store (true);
   juce::AudioBuffer <float> b = stereo (64, 0.1f);
   p.run (b);
   EXPECT_EQ (_mm_getcsr (), host_csr);
   EXPECT_TRUE (p.slices.empty ());
   EXPECT_TRUE (p.resync_pending.load ());
   EXPECT_EQ (b.getMagnitude (0, 64), 0.f);
}

// A restore holds the engine when the block comes: the block waits for it
// only until processing is suspended, then gives silence, and the next
// block restarts.
TEST (TAVO_Engine_Block, ABlockThatMeetsARestoreGivesSilenceWithoutWaitingForIt)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> first = stereo (64, 0.1f);
   p.run (first);
   ASSERT_FALSE (p.resync_pending.load ());
   ASSERT_EQ (p.audio_claim_sleeps_max.load (), 0u);

   p.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   juce::AudioBuffer <float> b = stereo (64, 0.1f);
   std::atomic <bool> returned { false };
   std::thread audio ([&] { p.run (b); returned.store (true); });
   // The restore suspends once the block has slept at least once for the
   // claim, that is while it waits for it.
   const bool waiting = velq_test::within_seconds (60, [&] { return p.audio_claim_sleeps_max.load () > 0; });
   p.suspended.store (true);
   const bool gave_up = velq_test::within_seconds (30, [&] { return returned.load (); });
   p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   audio.join ();
   EXPECT_TRUE (waiting);
   EXPECT_TRUE (gave_up);
   EXPECT_EQ (b.getMagnitude (0, 64), 0.f);
   EXPECT_TRUE (p.resync_pending.load ());
}

TEST (TAVO_Engine_Block, AnEmptyBlockTouchesNothing)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> one = stereo (64, 0.f);
   p.run (one);

   auto *height = new COMMAND_POST;
   height->sender = true;
   height->code = CMD_ENGINE_EDITOR_HEIGHT;
   height->i1 = 77;
   p.inbound_list.push_back (height);
   const uint32_t last_block = p.last_block_time.load ();
   Processor_Stand_In::clock_ms += 5000;

   juce::AudioBuffer <float> empty (2, 0);
   p.run (empty);
   EXPECT_EQ (p.editor_height, 0);
   EXPECT_TRUE (height->pending);
   EXPECT_EQ (p.last_block_time.load (), last_block);
   EXPECT_EQ (p.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);

   juce::AudioBuffer <float> single = stereo (1, 0.f);
   p.run (single);
   EXPECT_EQ (p.editor_height, 77);
   EXPECT_FALSE (height->pending);
}

TEST (TAVO_Engine_Block, StereoIsClippedMonoLeftAlone)
{
   TempUserFolder user;
   write_slot_design ({});
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);

   const std::vector <std::pair <float, float>> samples = { { 1.5f, 1.f }, { -2.f, -1.f }, { 0.25f, 0.25f }, { 1.f, 1.f } };
   juce::AudioBuffer <float> b (3, int (samples.size ()));
   for (int i = 0; i < int (samples.size ()); ++i)
   {
      for (int ch = 0; ch < 3; ++ch)
         b.setSample (ch, i, samples [size_t (i)].first);
   }
   juce::MidiBuffer midi;
   p.TAVO_processBlock (b, midi, 2);
   for (int i = 0; i < int (samples.size ()); ++i)
   {
      EXPECT_EQ (b.getSample (0, i), samples [size_t (i)].second) << i;
      EXPECT_EQ (b.getSample (1, i), samples [size_t (i)].second) << i;
      // An output without input starts silent.
      EXPECT_EQ (b.getSample (2, i), 0.f) << i;
   }

   juce::AudioBuffer <float> mono (1, 4);
   juce::FloatVectorOperations::fill (mono.getWritePointer (0), 1.5f, 4);
   p.TAVO_processBlock (mono, midi, 1);
   for (int i = 0; i < 4; ++i)
      EXPECT_EQ (mono.getSample (0, i), 1.5f);
}

TEST (TAVO_Engine_Block, ResynchronisationRestartsLfosAndClearsOnlyWhenItShould)
{
   struct Case
   {
      const char *what;
      uint32_t gap_ms;
      int64_t step;            // samples the transport moves from block A to B
      double bpm_b;
      bool playing_a;
      bool resync;
      bool cleared;
   };
   const std::vector <Case> cases =
   {
      { "steady", 5, 256, 120.0, true, false, false },
      { "1000 ms without a block", 1000, 256, 120.0, true, false, false },
      { "1001 ms without a block", 1001, 256, 120.0, true, true, true },
      { "transport moved back", 5, -512, 120.0, true, true, false },
      { "tempo changed", 5, 256, 121.0, true, true, false },
      { "playback started", 5, 256, 120.0, false, true, false },
   };
   for (const Case &c : cases)
   {
      TempUserFolder user;
      write_slot_design ({ TYPE_DELAY });
      Processor_Stand_In p;
      velq_test::Test_Play_Head head;
      p.play_head = &head;
      p.TAVO_prepareToPlay (48000.0);
      // Not part of the processing tree: its request stays to be seen.
      SG *probe = velq_test::add_generator (*p.root_node, 511, 0, SG_MODE_LFO);

      int64_t position = 0;
      auto block = [&] (juce::AudioBuffer <float> &b, bool playing)
      {
         head.info.setTimeInSamples (position);
         head.info.setTimeInSeconds (double (position) / 48000.0);
         head.info.setIsPlaying (playing);
         p.run (b);
      };
      for (int k = 0; k < 8; ++k)
      {
         juce::AudioBuffer <float> silence = stereo (256, 0.f);
         block (silence, c.playing_a);
         position += 256;
         Processor_Stand_In::clock_ms += 5;
      }
      juce::AudioBuffer <float> a = stereo (256, 0.f);
      a.setSample (0, 255, 1.f);
      a.setSample (1, 255, 1.f);
      block (a, c.playing_a);

      position += c.step;
      Processor_Stand_In::clock_ms += c.gap_ms;
      head.info.setBpm (c.bpm_b);
      probe->data->SG_RESYNC = false;
      juce::AudioBuffer <float> b = stereo (1024, 0.f);
      block (b, true);

      EXPECT_EQ (probe->data->SG_RESYNC, c.resync) << c.what;
      if (c.cleared)
         EXPECT_EQ (b.getMagnitude (0, 1024), 0.f) << c.what;
      else
         EXPECT_GT (b.getMagnitude (0, 1024), 0.2f) << c.what;
   }
}

TEST (TAVO_Engine_Block, EveryResynchronisationSourceClearsTheSlots)
{
   struct Case
   {
      const char *what;
      void (*before_b) (Processor_Stand_In &);
   };
   const std::vector <Case> cases =
   {
      { "the editor found audio idle", [] (Processor_Stand_In &p) { p.audio_idle_flag.store (true); } },
      { "prepared again", [] (Processor_Stand_In &p) { p.TAVO_prepareToPlay (48000.0); } },
      { "the tree asked", [] (Processor_Stand_In &p) { p.root_node->resync_request = true; } },
      { "a block came while suspended", [] (Processor_Stand_In &p)
        {
           p.suspended.store (true);
           juce::AudioBuffer <float> skipped = stereo (64, 0.f);
           p.run (skipped);
           p.suspended.store (false);
        } },
   };
   for (const Case &c : cases)
   {
      TempUserFolder user;
      write_slot_design ({ TYPE_DELAY });
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (48000.0);
      for (int k = 0; k < 8; ++k)
      {
         juce::AudioBuffer <float> silence = stereo (256, 0.f);
         p.run (silence);
         Processor_Stand_In::clock_ms += 5;
      }
      juce::AudioBuffer <float> a = stereo (256, 0.f);
      a.setSample (0, 255, 1.f);
      p.run (a);
      c.before_b (p);
      juce::AudioBuffer <float> b = stereo (1024, 0.f);
      p.run (b);
      EXPECT_EQ (b.getMagnitude (0, 1024), 0.f) << c.what;
   }
}

TEST (TAVO_Engine_Block, MetersOncePer100msOfAudio)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (44100.0);
   const std::vector <float> sine = velq_test::make_sine (64 * 690, 440.0, 44100.0, 0.5);
   std::vector <int> input_meter_slices;
   int output_meters = 0;
   for (int s = 0; s < 690; ++s)
   {
      juce::AudioBuffer <float> b (2, 64);
      for (int ch = 0; ch < 2; ++ch)
         b.copyFrom (ch, 0, sine.data () + 64 * s, 64);
      // Slices of 64 samples last 1.45 ms: the first meter after the 69th.
      p.run (b);
      for (const COMMAND_POST *r : p.POST_list)
      {
         if (r->code == CMD_GUI_INPUT_METER)
         {
            input_meter_slices.push_back (s);
            EXPECT_NEAR (r->f1, velq_test::peak (std::vector <float> (sine.begin () + 64 * s, sine.begin () + 64 * (s + 1))),
                         1e-6);
         }
      }
      output_meters += harvest (p) [CMD_GUI_OUTPUT_METER];
   }
   ASSERT_EQ (input_meter_slices.size (), 10u);
   EXPECT_EQ (input_meter_slices.front (), 68);
   EXPECT_EQ (output_meters, 10);

   // Not taken by an editor, the meters wait as one record each.
   for (int s = 0; s < 300; ++s)
   {
      juce::AudioBuffer <float> b = stereo (64, 0.25f);
      p.run (b);
   }
   EXPECT_EQ (std::count_if (p.POST_list.begin (), p.POST_list.end (),
                             [] (const COMMAND_POST *r) { return r->code == CMD_GUI_INPUT_METER; }), 1);
}

TEST (TAVO_Engine_Block, TimedFeedAfter16Or100msOrTheShapeEditorEveryBlock)
{
   struct Case
   {
      bool fast;
      uint32_t too_soon;
      uint32_t due;
   };
   for (const Case &c : { Case { true, 15, 16 }, Case { false, 99, 100 } })
   {
      TempUserFolder user;
      ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_OpenGLFast, c.fast));
      Processor_Stand_In p;
      p.editor.store (true);
      p.get_VELQ_Preference (VELQ_PREFERENCE_OpenGLFast);
      p.TAVO_prepareToPlay (48000.0);

      Processor_Stand_In::clock_ms += 200;
      juce::AudioBuffer <float> b = stereo (256, 0.1f);
      p.run (b);
      EXPECT_GT (harvest (p) [CMD_GUI_MASTER_VALUE], 0) << c.fast;
      const uint32_t fed = Processor_Stand_In::clock_ms.load ();

      Processor_Stand_In::clock_ms = fed + c.too_soon;
      p.run (b);
      EXPECT_EQ (harvest (p) [CMD_GUI_MASTER_VALUE], 0) << c.fast;
      Processor_Stand_In::clock_ms = fed + c.due;
      p.run (b);
      EXPECT_GT (harvest (p) [CMD_GUI_MASTER_VALUE], 0) << c.fast;
   }

   // With the shape editor open on a generator, its update goes at every
   // block and nothing of the timed feed.
   TempUserFolder user;
   Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (48000.0);
   const SG &edited = *p.root_node->SG_CHAIN.front ();
   auto *open = new COMMAND_POST;
   open->sender = true;
   open->code = CMD_ENGINE_OPEN_EDITOR;
   open->a = edited.data->ID_RK;
   open->b = edited.data->ID_LV;
   open->c = 0;
   open->d = edited.data->ID_SG;
   p.inbound_list.push_back (open);
   juce::AudioBuffer <float> b = stereo (256, 0.1f);
   p.run (b);
   harvest (p);
   for (int k = 0; k < 5; ++k)
   {
      Processor_Stand_In::clock_ms += 200;
      p.run (b);
      std::map <int, int> codes = harvest (p);
      EXPECT_EQ (codes [CMD_GUI_EDITOR_CONTROLS], 1) << k;
      EXPECT_EQ (codes [CMD_GUI_MASTER_VALUE], 0) << k;
      EXPECT_EQ (codes [CMD_GUI_VALUE_LABEL], 0) << k;
   }
}

// A curve drag: with the shape editor open, each block handles one 1024
// carrying the dragged curve, sends it back as 504 and 527, and allocates
// nothing (it frees the record's payload, as a handler does).
TEST (TAVO_Engine_Block, CurveDragBlocksAllocateNothing)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (48000.0);
   const SG &edited = *p.root_node->SG_CHAIN.front ();
   const auto post = [&] (int code, TAVO_SHAPE_Store *payload)
   {
      auto *r = new COMMAND_POST;
      r->sender = true;
      r->code = code;
      r->a = edited.data->ID_RK;
      r->b = edited.data->ID_LV;
      r->c = edited.data->ID_FX;
      r->d = edited.data->ID_SG;
      r->payload = payload;
      p.inbound_list.push_back (r);
   };
   juce::AudioBuffer <float> b = stereo (512, 0.1f);
   post (CMD_ENGINE_OPEN_EDITOR, nullptr);
   p.run (b);
   harvest (p);

   constexpr int SEGMENTS = 16;
   TAVO_SHAPE_Store curve;
   size_t allocations = 0;
   for (int k = 0; k < 20; ++k)
   {
      curve.clear_segments ();
      for (int s = 0; s < SEGMENTS; ++s)
         curve.add_segment (float (s) / SEGMENTS, 0.5f, 0.5f, 0.5f, float (s + 1) / SEGMENTS, 0.05f * float (k % 10));
      COMMAND_POST_delete_list (p.inbound_list);
      post (CMD_ENGINE_OVERWRITE_SHAPE_2, new TAVO_SHAPE_Store (&curve));
      Processor_Stand_In::clock_ms += 11;
      {
         const velq_test::AllocationCounter counter;
         p.run (b);
         // The first drag steps may still grow what the engine keeps.
         if (k >= 2)
            allocations += counter.count ();
      }
      std::vector <COMMAND_POST *> out;
      p.COMMAND_get_ENGINE_POST_to_GUI (&out);
      int echoes = 0;
      for (const COMMAND_POST *r : out)
         if (r->code == CMD_GUI_SHAPE_PREVIEW || r->code == CMD_GUI_EDITOR_SHAPE)
         {
            ++echoes;
            const auto *shape = static_cast <const TAVO_SHAPE_Store *> (r->payload);
            ASSERT_NE (shape, nullptr);
            ASSERT_EQ (shape->segments.size (), size_t (SEGMENTS));
            EXPECT_EQ (shape->segments [SEGMENTS - 1]->Y2, 0.05f * float (k % 10)) << k;
         }
      EXPECT_EQ (echoes, 2) << k;
      COMMAND_POST_delete_list (out);
   }
   EXPECT_EQ (allocations, 0u);
}

TEST (TAVO_Engine_Block, MidiNotesDriveTheNoteParameter)
{
   TempUserFolder user;
   // The first band's solo becomes a "Note" choice of 128 notes.
   auto design = velq_test::built_in_design ();
   juce::XmlElement *solo = velq_test::find_design_generator (*design, "F", "SOLO::SUB Solo");
   ASSERT_NE (solo, nullptr);
   solo->setAttribute ("F", "Note::The note played");
   solo->setAttribute ("PV", 3);
   velq_test::write_update ("150", velq_test::design_text (*design));
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_use_MIDIINNOTE, true));

   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   // As the editor's creation reads it.
   p.get_VELQ_Preference (VELQ_PREFERENCE_use_MIDIINNOTE);
   juce::AudioProcessorParameter &note = p.param (1);
   ASSERT_EQ (note.getName (64), "Note");
   ASSERT_EQ (note.getNumSteps (), 128);

   struct Case
   {
      juce::MidiMessage message;
      std::vector <float> values;
   };
   const std::vector <Case> cases =
   {
      { juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)), { 60.f * 0.007874016f } },
      { juce::MidiMessage::noteOn (16, 127, juce::uint8 (1)), { 1.f } },
      { juce::MidiMessage::noteOn (3, 0, juce::uint8 (64)), { 0.f } },
      { juce::MidiMessage::noteOn (1, 60, juce::uint8 (0)), {} },
      { juce::MidiMessage::noteOff (1, 60, juce::uint8 (64)), {} },
      { juce::MidiMessage::controllerEvent (1, 7, 100), {} },
   };
   for (const Case &c : cases)
   {
      p.host_calls.clear ();
      juce::MidiBuffer midi;
      midi.addEvent (c.message, 3);
      juce::AudioBuffer <float> b = stereo (64, 0.f);
      p.run (b, midi);
      // The block only queues what the host hears; the notice thread
      // tells it.
      EXPECT_TRUE (p.host_calls.taken ().empty ());
      p.Host_Notices_Send ();
      EXPECT_EQ (p.host_calls.values (note), c.values) << c.message.getDescription ();
      EXPECT_EQ (p.host_calls.events (note), c.values.empty () ? "" : "bve");
      // Thru is off: the host gets none of its events back.
      EXPECT_TRUE (midi.isEmpty ());
   }

   // Before the preference is read, or with it off, notes do nothing.
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_use_MIDIINNOTE, false));
   p.get_VELQ_Preference (VELQ_PREFERENCE_use_MIDIINNOTE);
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_use_MIDITHRU, true));
   p.get_VELQ_Preference (VELQ_PREFERENCE_use_MIDITHRU);
   p.host_calls.clear ();
   juce::MidiBuffer midi;
   midi.addEvent (juce::MidiMessage::noteOn (1, 64, juce::uint8 (90)), 0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   p.run (b, midi);
   p.Host_Notices_Send ();
   EXPECT_TRUE (p.host_calls.values (note).empty ());
   EXPECT_EQ (midi.getNumEvents (), 1);
}

TEST (TAVO_Engine_Block, NoiseGateWritesTheAnalysisIntoTheThresholds)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);

   // The statistics need 2048 slices (2.7 s at 48 kHz) before they count.
   juce::AudioBuffer <float> before = bursts_over_hiss (3.0, 48000.0);
   p.run_signal (before, 256);
   p.Host_Notices_Send ();
   for (int b = 0; b < NBR_BANDS; ++b)
      EXPECT_TRUE (p.host_calls.values (p.param (2 * b)).empty ()) << b;

   p.set_param (PARAM_NOISE_GATE, 1.f);
   juce::AudioBuffer <float> after = bursts_over_hiss (0.5, 48000.0);
   p.run_signal (after, 256);
   p.Host_Notices_Send ();

   const WTS_Structure *analysed = nullptr;
   for (const WTS_Structure *q : p.display_requests)
   {
      if (std::any_of (std::begin (q->analysis_values), std::end (q->analysis_values), [] (float v) { return v != 0.f; }))
         analysed = q;
   }
   ASSERT_NE (analysed, nullptr);
   float sum = 0.f;
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      const float v = analysed->analysis_values [b];
      sum += v;
      const std::vector <float> told = p.host_calls.values (p.param (2 * b));
      ASSERT_EQ (told.size (), 1u) << b;
      // The host hears the value as the parameter keeps it, to its step.
      EXPECT_NEAR (told.front (), v, 1e-4f) << b;
      EXPECT_NEAR (p.param (2 * b).getValue (), v, 1e-4f) << b;
   }
   EXPECT_GT (sum, 0.f);
}

TEST (TAVO_Engine_Block, TenMinutesOfAutomationWithoutEditorStayBounded)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (256, 0.f);
   const std::vector <float> hiss = velq_test::make_noise (256, 3, 0.01f);

   size_t after_one_minute = 0;
   constexpr int BLOCKS_PER_MINUTE = 60 * 48000 / 256;
   for (int k = 0; k < 10 * BLOCKS_PER_MINUTE; ++k)
   {
      for (int t = 0; t < NBR_BANDS; ++t)
         p.set_param (2 * t, 0.5f + 0.4f * std::sin (0.001f * float (k) + float (t)));
      for (int ch = 0; ch < 2; ++ch)
         b.copyFrom (ch, 0, hiss.data (), 256);
      p.run (b);
      Processor_Stand_In::clock_ms += (k % 3 == 0) ? 6 : 5;
      if (k == BLOCKS_PER_MINUTE)
         after_one_minute = records_waiting (p);
   }
   EXPECT_EQ (records_waiting (p), after_one_minute);
   EXPECT_LT (after_one_minute, 100u);

   // Automation reaches the generators.
   const TAVO_HOST_PARAM &first = *p.host_params->front ();
   EXPECT_EQ (p.root_node->MASTER_SG_CHAIN [size_t (first.master_index)]->data->SG_GUI_POS_CURRENT_IN,
              p.param (0).getValue ());

   // Steady parameters: once the records exist, blocks allocate nothing.
   for (int k = 0; k < 400; ++k)
   {
      p.run (b);
      Processor_Stand_In::clock_ms += 5;
   }
   const velq_test::AllocationCounter counter;
   for (int k = 0; k < 400; ++k)
   {
      for (int ch = 0; ch < 2; ++ch)
         b.copyFrom (ch, 0, hiss.data (), 256);
      p.run (b);
      Processor_Stand_In::clock_ms += 5;
   }
   EXPECT_EQ (counter.count (), 0u);
}

// Without an editor no value label is made for a host's move: the next
// editor's opening would withdraw it unseen. An editor gets the label of
// every move, and so does one that is opening before any block saw it.
TEST (TAVO_Engine_Block, HostMovesMakeValueLabelsOnlyForAnEditor)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   const TAVO_HOST_PARAM &band = *p.host_params->front ();
   // An editor's opening rebuilds the master control copies.
   const auto copy = [&] () -> const SG_DATA & { return *p.root_node->MASTER_SG_CHAIN.at (size_t (band.master_index))->data; };
   const auto label = [&]
   {
      const SG_DATA &c = copy ();
      return p.root_node->find_pending (CMD_GUI_VALUE_LABEL, c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG);
   };
   // An editor came, took what waited and went.
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> sending;
   const auto clock = [] { return Processor_Stand_In::clock_ms.load (); };
   p.run (b);
   p.editor = true;
   p.Editor_Create_Engine_Part ();
   ASSERT_TRUE (p.COMMAND_Exchange_with_GUI (incoming, sending, +clock));
   for (COMMAND_POST *r : incoming)
      r->pending = false;
   TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
   p.editor = false;
   p.run (b);
   ASSERT_EQ (label (), nullptr);

   p.set_param (0, 0.6f);
   p.run (b);
   EXPECT_EQ (label (), nullptr);
   EXPECT_EQ (copy ().SG_GUI_POS_CURRENT_IN, 0.6f);

   p.editor = true;
   p.set_param (0, 0.7f);
   p.run (b);
   ASSERT_NE (label (), nullptr);
   ASSERT_NE (label ()->text, nullptr);
   const std::string at_70 = label ()->text;

   // The editor goes; a waiting label stays as it was. The next editor's
   // opening withdraws it and sends the scene's labels anew, at the value
   // of now.
   p.editor = false;
   p.set_param (0, 0.8f);
   p.run (b);
   ASSERT_NE (label (), nullptr);
   EXPECT_EQ (std::string (label ()->text), at_70);
   p.Editor_Create_Engine_Part ();
   ASSERT_NE (label (), nullptr);
   ASSERT_NE (label ()->text, nullptr);
   const std::string at_80 = label ()->text;
   EXPECT_NE (at_80, at_70);

   // The new editor sees the next move's label at once.
   p.editor = true;
   p.set_param (0, 0.9f);
   p.run (b);
   ASSERT_NE (label (), nullptr);
   EXPECT_NE (std::string (label ()->text), at_80);
   COMMAND_POST_delete_list (incoming);
}

TEST (TAVO_Engine_Block, ParameterPollAppliesWhatChangedOrMustBeResent)
{
   TempUserFolder user;
   // The first band's solo becomes a choice of three, the second's a unit
   // kind without choices.
   auto design = velq_test::built_in_design ();
   velq_test::find_design_generator (*design, "F", "SOLO::SUB Solo")->setAttribute ("PV", 24);
   velq_test::find_design_generator (*design, "F", "SOLO::LOW Solo")->setAttribute ("PV", 99);
   velq_test::write_update ("150", velq_test::design_text (*design));
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   p.run (b);

   // What the poll writes: the generator's "In" control and label flag.
   const auto generator_of = [&] (int index) -> SG_DATA &
   {
      const TAVO_HOST_PARAM &r = *p.host_params->at (size_t (index));
      const SG_DATA &c = *p.root_node->MASTER_SG_CHAIN.at (size_t (r.master_index))->data;
      return *p.root_node->find_SG (c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG)->data;
   };
   SG_DATA &threshold = generator_of (0);
   const auto mark = [&] { threshold.SGC_GUI_CURRENT_IN [SGC_IN] = 0.77f; };
   const auto block = [&] (uint32_t ms)
   {
      Processor_Stand_In::clock_ms += ms;
      p.run (b);
      return threshold.SGC_GUI_CURRENT_IN [SGC_IN];
   };

   p.set_param (0, 0.25f);
   EXPECT_EQ (block (5), 0.25f);
   EXPECT_FALSE (threshold.SG_LABEL_FLAG);
   // An unchanged value is skipped...
   mark ();
   EXPECT_EQ (block (5), 0.77f);
   EXPECT_EQ (block (1000), 0.77f);
   // ... unless the editor drags the control, which also flags its label,
   // or more than 1000 ms passed since the last block.
   p.host_params->front ()->editor_gesture.store (true);
   EXPECT_EQ (block (5), 0.25f);
   EXPECT_TRUE (threshold.SG_LABEL_FLAG);
   p.host_params->front ()->editor_gesture.store (false);
   mark ();
   EXPECT_EQ (block (5), 0.77f);
   EXPECT_EQ (block (1001), 0.25f);
   EXPECT_FALSE (threshold.SG_LABEL_FLAG);

   // Choices read as index / (choices - 1); without choices as 0.
   ASSERT_EQ (p.host_params->at (1)->choice_count, 3);
   ASSERT_EQ (p.host_params->at (3)->choice_count, -1);
   const std::vector <std::pair <float, float>> three = { { 0.5f, 0.5f }, { 1.f, 1.f }, { 0.f, 0.f } };
   for (const auto &c : three)
   {
      p.set_param (1, c.first);
      block (5);
      EXPECT_EQ (generator_of (1).SGC_GUI_CURRENT_IN [SGC_IN], c.second) << c.first;
   }
   generator_of (3).SGC_GUI_CURRENT_IN [SGC_IN] = 0.77f;
   p.set_param (3, 1.f);
   block (1001);
   EXPECT_EQ (generator_of (3).SGC_GUI_CURRENT_IN [SGC_IN], 0.f);
}

TEST (TAVO_Engine_Block, ParameterPollBetweenResyncsReadsTheWrittenAndTheHeldRecords)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   const auto block = [&]
   {
      Processor_Stand_In::clock_ms += 5;
      p.run (b);
   };
   block ();
   // The "In" control of the threshold generator behind a record.
   const auto in_of = [&] (int index) -> float &
   {
      const TAVO_HOST_PARAM &r = *p.host_params->at (size_t (index));
      const SG_DATA &c = *p.root_node->MASTER_SG_CHAIN.at (size_t (r.master_index))->data;
      return p.root_node->find_SG (c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG)->data->SGC_GUI_CURRENT_IN [SGC_IN];
   };

   // Every object written for the block arrives.
   p.set_param (0, 0.25f);
   p.set_param (2, 0.35f);
   block ();
   EXPECT_EQ (in_of (0), 0.25f);
   EXPECT_EQ (in_of (2), 0.35f);

   // Another object written: a record the editor holds is sent again, one
   // neither written nor held keeps what its generator was given since.
   in_of (0) = 0.77f;
   in_of (2) = 0.77f;
   p.host_params->at (2)->editor_gesture.store (true);
   p.set_param (4, 0.45f);
   block ();
   EXPECT_EQ (in_of (4), 0.45f);
   EXPECT_EQ (in_of (2), 0.35f);
   EXPECT_EQ (in_of (0), 0.77f);
   p.host_params->at (2)->editor_gesture.store (false);

   // Written twice between two blocks, the object gives its last value.
   p.set_param (0, 0.5f);
   p.set_param (0, 0.55f);
   block ();
   EXPECT_EQ (in_of (0), 0.55f);
}

TEST (TAVO_Engine_Block, TimedFeedPostsEachChangedGeneratorOnce)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   p.run (b);
   harvest (p);

   // The first band's threshold: master control copy 21, identity (0, 59, 0, 0).
   const TAVO_HOST_PARAM &record = *p.host_params->front ();
   const SG_DATA &copy = *p.root_node->MASTER_SG_CHAIN.at (size_t (record.master_index))->data;
   SG &g = *p.root_node->find_SG (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
   SG_DATA &d = *g.data;
   d.SG_GUI_POS_CURRENT_IN = 0.3f;
   d.SG_GUI_POS_CURRENT_OUT = 0.4f;
   d.SG_GUI_POS_FOLLOW_OUT = 0.6f;
   d.SG_GRID_X = 5;
   d.SG_GRID_Y = 7;
   d.SG_VALUE_WRITTEN = true;
   d.SG_SHAPE_CHANGED = true;
   d.SG_HISTORY_PENDING = true;
   d.SG_HISTORY_INDEX = 2;
   for (int k = 0; k < SG_DATA::NBR_HISTORY; ++k)
      d.SG_HISTORY_VALUE [k] = 0.1f * float (k);
   Processor_Stand_In::clock_ms += 200;
   p.run (b);

   const COMMAND_POST *r = p.root_node->find_pending (CMD_GUI_MASTER_VALUE, 0, 59, 0, 0);
   ASSERT_NE (r, nullptr);
   EXPECT_EQ (record.master_index, 21);
   EXPECT_FALSE (r->sender);
   EXPECT_EQ (r->f1, 0.3f);
   EXPECT_EQ (r->f2, 0.4f);
   EXPECT_EQ (r->f3, 0.6f);
   EXPECT_EQ (r->i1, 21);
   EXPECT_EQ (r->i2, 5);
   EXPECT_EQ (r->i3, 7);
   EXPECT_EQ (r->shape_count, 1);
   ASSERT_NE (r->payload, nullptr);
   EXPECT_NE (r->payload, g.SG_LFO_SHAPE_MORPHED);
   ASSERT_NE (r->extra, nullptr);
   EXPECT_EQ (r->extra->FFX_RUN_D, 2);
   EXPECT_EQ (r->extra->FFX_RUN_B [7], 0.7f);
   EXPECT_TRUE (r->extra->FFX_HOST_PLAYING);

   // Not taken yet, the record takes the next values in place; while the
   // history records, the follow value is its newest entry.
   const void *shape = r->payload;
   d.SG_GUI_POS_CURRENT_IN = 0.35f;
   d.SG_VALUE_WRITTEN = true;
   d.SG_HISTORY_RECORDING = true;
   Processor_Stand_In::clock_ms += 200;
   p.run (b);
   EXPECT_EQ (p.root_node->find_pending (CMD_GUI_MASTER_VALUE, 0, 59, 0, 0), r);
   EXPECT_EQ (r->f1, 0.35f);
   EXPECT_EQ (r->f3, 0.1f);
   EXPECT_EQ (r->payload, shape);
   EXPECT_EQ (std::count_if (p.root_node->POST_list.begin (), p.root_node->POST_list.end (), [] (const COMMAND_POST *q)
                             { return q->code == CMD_GUI_MASTER_VALUE && q->b == 59 && q->d == 0; }), 1);

   // A generator with a value label and its label flag set sends the label
   // of the generator it names, as 512.
   const TAVO_HOST_PARAM &invert = *p.host_params->at (16);
   const SG_DATA &invert_copy = *p.root_node->MASTER_SG_CHAIN.at (size_t (invert.master_index))->data;
   SG_DATA &labelled = *p.root_node->find_SG (0, invert_copy.ID_LV, 0, invert_copy.ID_SG)->data;
   SG_DATA &named = *p.root_node->find_SG (0, 34, 0, 0)->data;
   named.SG_UNIT = 14;
   named.SG_SYNC = 0;
   named.SG_GUI_POS_CURRENT_IN = 0.5f;
   labelled.CONNECTED_TO_CHILD_FX_LABEL_LV = 34;
   labelled.CONNECTED_TO_CHILD_FX_LABEL_FX = 0;
   labelled.CONNECTED_TO_CHILD_FX_LABEL_SG = 0;
   labelled.SG_LABEL_FLAG = true;
   Processor_Stand_In::clock_ms += 200;
   p.run (b);
   const COMMAND_POST *label = p.root_node->find_pending (CMD_GUI_VALUE_LABEL, 0, invert_copy.ID_LV, 0, invert_copy.ID_SG);
   ASSERT_NE (label, nullptr);
   ASSERT_NE (label->text, nullptr);
   EXPECT_STREQ (label->text, "-6.0 dB");
   EXPECT_EQ (label->i1, invert.master_index);
}

// With no shape room free the feed posts the value without its curve; the
// curve stays due and goes at the next feed, so the editor never keeps a
// stale one.
TEST (TAVO_Engine_Block, ACurveADryPoolDroppedGoesAtTheNextFeed)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   p.run (b);
   harvest (p);

   // The first band's threshold, identity (0, 59, 0, 0).
   SG &g = *p.root_node->find_SG (0, 59, 0, 0);
   ASSERT_NE (g.SG_LFO_SHAPE_MORPHED, nullptr);
   // Records that hold every shape room.
   std::vector <COMMAND_POST *> held;
   for (COMMAND_POST *r = p.record_pool.take (); r != nullptr; r = p.record_pool.take ())
   {
      held.push_back (r);
      r->code = CMD_GUI_MASTER_VALUE;
      r->set_shape_copy (g.SG_LFO_SHAPE_MORPHED);
      if (r->payload == nullptr)
         break;
   }
   ASSERT_EQ (held.back ()->payload, nullptr);

   g.data->SG_SHAPE_CHANGED = true;
   Processor_Stand_In::clock_ms += 200;
   p.run (b);
   const COMMAND_POST *without = p.root_node->find_pending (CMD_GUI_MASTER_VALUE, 0, 59, 0, 0);
   ASSERT_NE (without, nullptr);
   EXPECT_EQ (without->payload, nullptr);
   harvest (p);
   COMMAND_POST_delete_list (held);

   Processor_Stand_In::clock_ms += 200;
   p.run (b);
   const COMMAND_POST *with = p.root_node->find_pending (CMD_GUI_MASTER_VALUE, 0, 59, 0, 0);
   ASSERT_NE (with, nullptr);
   EXPECT_NE (with->payload, nullptr);
   EXPECT_FALSE (g.data->SG_SHAPE_CHANGED);
}

TEST (TAVO_Engine_Block, DisplayDataWaitsOnePerRequest)
{
   TempUserFolder user;
   ASSERT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Waveform, true));
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> signal = bursts_over_hiss (0.3, 48000.0);
   p.run_signal (signal, 256);
   ASSERT_FALSE (p.display_requests.empty ());

   // One 511 per request waits, carrying the position of the master
   // control copy with the requester's identity.
   const auto waiting = [&] () -> std::map <std::pair <int, int>, int>
   {
      std::map <std::pair <int, int>, int> count;
      for (const COMMAND_POST *r : p.root_node->POST_list)
      {
         if (r->code != CMD_GUI_DISPLAY_DATA)
            continue;
         ++count [{ r->b, r->d }];
         EXPECT_EQ (r->a, 0);
         EXPECT_EQ (r->c, -1);
         EXPECT_NE (r->payload, nullptr);
         if (r->i1 < 0)
         {
            ADD_FAILURE () << "no master index";
            continue;
         }
         const SG_DATA &copy = *p.root_node->MASTER_SG_CHAIN.at (size_t (r->i1))->data;
         EXPECT_EQ (copy.ID_LV, r->b);
         EXPECT_EQ (copy.ID_SG, r->d);
      }
      return count;
   };
   std::map <std::pair <int, int>, int> first = waiting ();
   EXPECT_EQ (first.size (), p.display_requests.size ());
   for (const auto &c : first)
      EXPECT_EQ (c.second, 1);

   // Meanwhile newer data stays with its request; once the editor took the
   // records, it follows.
   harvest (p);
   juce::AudioBuffer <float> more = bursts_over_hiss (0.05, 48000.0);
   p.run_signal (more, 256);
   EXPECT_EQ (waiting (), first);
}

TEST (TAVO_Engine_Block, TransportWithoutAPlayHeadOrWithAnEmptyOne)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);

   // A host clock first: its values are taken.
   velq_test::Test_Play_Head head;
   head.info.setBpm (90.0);
   head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
   head.info.setTimeInSamples (96000);
   head.info.setTimeInSeconds (2.0);
   head.info.setPpqPosition (3.0);
   head.info.setIsPlaying (false);
   p.play_head = &head;
   p.run (b);
   const juce::AudioPlayHead::CurrentPositionInfo &cur = p.current_position;
   EXPECT_EQ (cur.bpm, 90.0);
   EXPECT_EQ (cur.timeSigNumerator, 3);
   EXPECT_EQ (cur.timeInSamples, 96000);
   // Every block plays unless a slot follows the transport.
   EXPECT_TRUE (cur.isPlaying);

   // A host that delivers nothing leaves every value where it was.
   head.info = juce::AudioPlayHead::PositionInfo ();
   p.run (b);
   EXPECT_EQ (cur.bpm, 90.0);
   EXPECT_EQ (cur.timeSigNumerator, 3);
   EXPECT_EQ (cur.timeSigDenominator, 8);
   EXPECT_EQ (cur.timeInSamples, 96000);
   EXPECT_EQ (cur.timeInSeconds, 2.0);
   EXPECT_EQ (cur.ppqPosition, 3.0);

   // Without a play head: 120 beats per minute in 4/4, standing at the last
   // known position.
   p.play_head = nullptr;
   for (int k = 0; k < 2; ++k)
   {
      p.run (b);
      EXPECT_EQ (cur.bpm, 120.0);
      EXPECT_EQ (cur.timeSigNumerator, 4);
      EXPECT_EQ (cur.timeSigDenominator, 4);
      EXPECT_EQ (cur.timeInSamples, 96000);
      EXPECT_EQ (cur.timeInSeconds, 2.0);
      EXPECT_EQ (cur.ppqPosition, 4.0);
      EXPECT_TRUE (cur.isPlaying);
   }

   // The host prepares again: the transport starts as a new processor's,
   // what the host does not deliver reads 120 in 4/4 at 0.
   p.play_head = &head;
   p.TAVO_prepareToPlay (48000.0);
   p.run (b);
   EXPECT_EQ (cur.bpm, 120.0);
   EXPECT_EQ (cur.timeSigNumerator, 4);
   EXPECT_EQ (cur.timeSigDenominator, 4);
   EXPECT_EQ (cur.timeInSamples, 0);
   EXPECT_EQ (cur.timeInSeconds, 0.0);
   EXPECT_EQ (cur.ppqPosition, 0.0);
}

TEST (TAVO_Engine_Block, ResynchronisingLeavesTheShippedGateRunning)
{
   // Clearing the slots' buffers does nothing to the noise type: a gap of
   // more than 1000 ms before a block, or audio found idle by the editor,
   // neither clicks nor restarts the gate as a host's restart does.
   juce::AudioBuffer <float> out [3];
   for (const int gap : { 0, 1, 2 })
   {
      TempUserFolder user;
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (48000.0);
      for (int band = 0; band < NBR_BANDS; ++band)
         p.set_param (2 * band, 0.3f);
      out [gap] = bursts_over_hiss (0.6, 48000.0);
      const int half = 256 * 94;
      juce::AudioBuffer <float> first (out [gap].getArrayOfWritePointers (), 2, 0, half);
      juce::AudioBuffer <float> second (out [gap].getArrayOfWritePointers (), 2, half, out [gap].getNumSamples () - half);
      // Not part of the processing tree: its request stays to be seen.
      SG *probe = velq_test::add_generator (*p.root_node, 511, 0, SG_MODE_LFO);
      p.run_signal (first, 256);
      probe->data->SG_RESYNC = false;
      Processor_Stand_In::clock_ms += gap == 1 ? 1001 : 5;
      if (gap == 2)
         p.audio_idle_flag.store (true);
      p.run_signal (second, 256);
      EXPECT_EQ (probe->data->SG_RESYNC, gap != 0);
   }
   for (int k = 1; k < 3; ++k)
   {
      for (int ch = 0; ch < 2; ++ch)
      {
         for (int i = 0; i < out [0].getNumSamples (); ++i)
            ASSERT_EQ (out [k].getSample (ch, i), out [0].getSample (ch, i)) << k << " " << ch << " " << i;
      }
   }
}

TEST (TAVO_Engine_Block, AfterASuspensionOrANewPreparationTheGatePlaysAsAFreshOne)
{
   // The host stopped the audio: nothing of what came before, not the 19 ms
   // in the look-ahead nor the filters' and followers' state, may be heard
   // after it. A fresh instance with the same parameters gives the output.
   struct Case
   {
      const char *what;
      void (*between) (Processor_Stand_In &);
   };
   const std::vector <Case> cases =
   {
      { "prepared again", [] (Processor_Stand_In &p) { p.TAVO_prepareToPlay (48000.0); } },
      { "a block came while suspended", [] (Processor_Stand_In &p)
        {
           p.suspended.store (true);
           juce::AudioBuffer <float> skipped = stereo (256, 0.f);
           p.run (skipped);
           p.suspended.store (false);
        } },
   };
   // Silence first, then the tone and hiss: any earlier sample shows.
   const auto after = []
   {
      juce::AudioBuffer <float> b = bursts_over_hiss (0.3, 48000.0);
      b.clear (0, 4096);
      return b;
   };
   const auto gate = [] (Processor_Stand_In &p)
   {
      p.TAVO_prepareToPlay (48000.0);
      for (int band = 0; band < NBR_BANDS; ++band)
         p.set_param (2 * band, 0.3f);
   };
   for (const Case &c : cases)
   {
      TempUserFolder user;
      juce::AudioBuffer <float> fresh = after ();
      {
         Processor_Stand_In p;
         gate (p);
         p.run_signal (fresh, 256);
      }
      Processor_Stand_In p;
      gate (p);
      ASSERT_EQ (p.latency, 912);
      juce::AudioBuffer <float> before = bursts_over_hiss (0.6, 48000.0);
      before.applyGain (2.f);
      p.run_signal (before, 256);
      c.between (p);
      Processor_Stand_In::clock_ms += 5;
      juce::AudioBuffer <float> resumed = after ();
      p.run_signal (resumed, 256);
      for (int ch = 0; ch < 2; ++ch)
      {
         for (int i = 0; i < resumed.getNumSamples (); ++i)
            ASSERT_EQ (resumed.getSample (ch, i), fresh.getSample (ch, i)) << c.what << ", channel " << ch << " sample " << i;
      }
   }
}

TEST (TAVO_Engine_Block, ANewPreparationRestartsBeforeTheFirstBlock)
{
   // The host's resume comes through prepareToPlay, which restarts while it
   // holds the claim: the first block after it finds the slots and the
   // modulation as new ones and is left nothing of the restart to do.
   TempUserFolder user;
   const velq_test::Update_File update (velq_test::free_running_design ());
   ASSERT_TRUE (update.written ());
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   for (int band = 0; band < NBR_BANDS; ++band)
      p.set_param (2 * band, 0.3f);
   const SG *mix = p.root_node->find_SG (0, 0, 0, 0);
   ASSERT_NE (mix, nullptr);
   ASSERT_EQ (mix->data->SG_MODE, SG_MODE_LFO);
   auto *noise = dynamic_cast <FX_Engine_Noise_Vostane *> (p.root_node->FX_CHAIN.at (0)->FX->get_Engine ());
   ASSERT_NE (noise, nullptr);
   juce::AudioBuffer <float> played = bursts_over_hiss (0.3, 48000.0);
   p.run_signal (played, 256);
   // A new instance's: the slot fades in from 0, the phase starts at 0.
   ASSERT_EQ (noise->get_Engine ().get_Fade (), 1.f);
   ASSERT_GT (mix->data->SG_PHASE, 0.0);
   ASSERT_GT (p.input_meter_time, 0.0);

   p.TAVO_prepareToPlay (48000.0);
   EXPECT_EQ (noise->get_Engine ().get_Fade (), 0.f);
   EXPECT_EQ (mix->data->SG_PHASE, 0.0);
   EXPECT_EQ (mix->data->SG_PHASE_RAW, 0.0);
   EXPECT_EQ (p.input_meter_time, 0.0);
}

TEST (TAVO_Engine_Block, AfterARestartTheMetersCountTheirTimeAfresh)
{
   // The first level meter comes after 100 ms of audio, in a fresh instance
   // and after a host's restart alike: the 16 ms before it do not count.
   const auto first_meter_block = [] (Processor_Stand_In &p)
   {
      for (int b = 0; b < 40; ++b)
      {
         juce::AudioBuffer <float> block = stereo (256, 0.1f);
         p.run (block);
         if (harvest (p).count (CMD_GUI_INPUT_METER) > 0)
            return b;
      }
      return -1;
   };
   TempUserFolder user;
   Processor_Stand_In fresh;
   fresh.TAVO_prepareToPlay (48000.0);
   Processor_Stand_In used;
   used.TAVO_prepareToPlay (48000.0);
   for (int b = 0; b < 3; ++b)
   {
      juce::AudioBuffer <float> block = stereo (256, 0.1f);
      used.run (block);
   }
   harvest (used);
   used.TAVO_prepareToPlay (48000.0);
   const int expected = first_meter_block (fresh);
   EXPECT_EQ (expected, 100 * 48 / 256);
   EXPECT_EQ (first_meter_block (used), expected);
}

TEST (TAVO_Engine_Block, HostBypassKeepsTheLatencyAndFades)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   constexpr int LATENCY = 912;   // floor (48000 × 0.019), look-ahead on by default
   ASSERT_EQ (p.latency, LATENCY);
   // Every threshold at the top: the gate shuts the tone out, so that a
   // switch without a fade would jump by the tone's size.
   for (int b = 0; b < NBR_BANDS; ++b)
      p.set_param (2 * b, 1.f);

   constexpr int BLOCK = 256;
   constexpr int SECOND = 48000 / BLOCK * BLOCK;
   const int n = 3 * SECOND;
   const std::vector <float> tone = velq_test::make_sine (n, 440.0, 48000.0, 0.5);
   juce::AudioBuffer <float> signal (2, n);
   for (int ch = 0; ch < 2; ++ch)
      signal.copyFrom (ch, 0, tone.data (), n);

   juce::MidiBuffer midi;
   for (int pos = 0; pos < n; pos += BLOCK)
   {
      // Bypassed by the host during the middle second.
      p.host_bypass = (pos >= SECOND && pos < 2 * SECOND);
      juce::AudioBuffer <float> view (signal.getArrayOfWritePointers (), 2, pos, BLOCK);
      p.run (view, midi);
      Processor_Stand_In::clock_ms += 5;
   }

   const float *out = signal.getReadPointer (0);
   // A 440 Hz tone of 0.5 moves by at most 0.029 per sample; a cut would
   // jump by up to 0.5.
   float largest_step = 0.f;
   for (int i = 1; i < n; ++i)
      largest_step = std::max (largest_step, std::fabs (out [i] - out [i - 1]));
   EXPECT_LT (largest_step, 0.05f);

   // Once the fade has run, the bypassed output is the input exactly as late
   // as the latency the host was told.
   float deviation = 0.f;
   for (int i = SECOND + SECOND / 2; i < 2 * SECOND; ++i)
      deviation = std::max (deviation, std::fabs (out [i] - tone [size_t (i - LATENCY)]));
   EXPECT_LT (deviation, 1e-5f);
   EXPECT_LT (std::fabs (out [SECOND / 2]), 0.01f);
   EXPECT_LT (std::fabs (out [2 * SECOND + SECOND / 2]), 0.01f);
   // The host's value of the switch stays its own.
   EXPECT_EQ (p.param (17).getValue (), 0.f);
}

TEST (TAVO_Engine_Block, HostBypassMovesTheSwitchOnlyWhenItComesOrGoes)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   ASSERT_NE (p.bypass_param, nullptr);
   const SG_DATA &copy = *p.root_node->MASTER_SG_CHAIN.at (size_t (p.bypass_param->master_index))->data;
   SG_DATA &d = *p.root_node->find_SG (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG)->data;
   juce::AudioBuffer <float> b (2, 256);
   b.clear ();
   p.run (b);
   EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 0.f);

   p.host_bypass = true;
   p.run (b);
   EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 1.f);
   p.host_bypass = false;
   p.run (b);
   EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 0.f);

   // While neither the host's value nor its bypass moves, a write to the
   // switch's generator that did not come through the host stays.
   d.SG_GUI_POS_CURRENT_IN = 1.f;
   p.run (b);
   p.run (b);
   EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 1.f);
   p.host_bypass = true;
   p.run (b);
   p.host_bypass = false;
   p.run (b);
   EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, 0.f);
}

TEST (TAVO_Engine_Block, AButtonPressReleasedBeforeTheNextBlockStillReachesTheEngineForOneBlock)
{
   TempUserFolder user;
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> b = stereo (64, 0.f);
   p.run (b);
   // CLEANING GATE, a momentary trigger (a choice), and the lowest band's
   // threshold, a float.
   for (const int index : { 19, 0 })
   {
      TAVO_HOST_PARAM &r = *p.host_params->at (size_t (index));
      const SG_DATA &c = *p.root_node->MASTER_SG_CHAIN.at (size_t (r.master_index))->data;
      const SG_DATA &g = *p.root_node->find_SG (c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG)->data;
      const struct
      {
         bool pressed;
         float first_block;
      } cases [] = { { false, 0.f }, { true, 1.f } };
      for (const auto &c_ : cases)
      {
         SCOPED_TRACE (juce::String (index) + (c_.pressed ? " pressed" : " not pressed"));
         // Press and release both happened since the last block: the host
         // value is back at 0.
         r.press_pending.store (c_.pressed);
         Processor_Stand_In::clock_ms += 5;
         p.run (b);
         EXPECT_EQ (g.SGC_GUI_CURRENT_IN [SGC_IN], c_.first_block);
         Processor_Stand_In::clock_ms += 5;
         p.run (b);
         EXPECT_EQ (g.SGC_GUI_CURRENT_IN [SGC_IN], 0.f);
         EXPECT_FALSE (r.press_pending.load ());
      }
   }
}
