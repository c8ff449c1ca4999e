/*
 * Runs the engine without a real plugin processor and records what it does: notices to the host go
 * to host_calls, and the slices it processes go to slices on request. Construction sets the engine
 * up and starts its notices; after that the run functions feed it audio, and run_signal also moves
 * the test clock on. The free functions prepare input for it: audio, a design with long curves,
 * and command records.
 */
#include "support/engine/Processor_Stand_In.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "modulation/SG.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace velq_test
{

std::atomic <uint32_t> Processor_Stand_In::clock_ms { 1000 };

Test_Play_Head::Test_Play_Head ()
{
   info.setBpm (120.0);
   info.setTimeSignature (TimeSignature { 4, 4 });
   info.setTimeInSamples (0);
   info.setTimeInSeconds (0.0);
   info.setPpqPosition (0.0);
   info.setIsPlaying (true);
}

Processor_Stand_In::Processor_Stand_In ()
{
   // The clock is put in place before the engine is constructed, and notices start last; the
   // destructor stops them before it closes the engine.
   block_clock = &read_clock;
   Engine_Construct ();
   Engine_Start_Notices ();
}

Processor_Stand_In::~Processor_Stand_In ()
{
   Engine_Stop_Notices ();
   Engine_Close ();
}

void Processor_Stand_In::Host_Add_Parameter (juce::AudioProcessorParameter *parameter)
{
   parameters.emplace_back (parameter);
}

bool Processor_Stand_In::Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                                        std::optional <float> carried)
{
   bool free = true;
   // The probe shows whether the exchange is held while the host is being told. It retries for a
   // limited time, since another thread may hold the claim only briefly, and gives a claim it wins
   // straight back.
   if (probe_claim.load ())
   {
      const auto end = std::chrono::steady_clock::now () + std::chrono::seconds (CLAIM_PROBE_SECONDS);
      for (;;)
      {
         free = Exchange_Try_Claim (EXCHANGE_EDITOR);
         if (free)
         {
            Exchange_Release (EXCHANGE_EDITOR);
            break;
         }
         if (claim_found_held.load () || std::chrono::steady_clock::now () > end)
         {
            // Remembered for later notices: they then try only once, so a claim that stays held
            // costs the full wait just once.
            claim_found_held.store (true);
            break;
         }
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
   }
   // As the processor tells it: the value carried, then the value held if
   // that differs.
   const float holds = parameter.getValue ();
   // A carried 0.3 with 0.5 held records two calls, 0.3 and then 0.5; equal values, or nothing
   // carried, record one.
   if (carried.has_value () && *carried != holds)
      host_calls.add ({ &parameter, kind, *carried, juce::Thread::getCurrentThreadId (), free });
   host_calls.add ({ &parameter, kind, holds, juce::Thread::getCurrentThreadId (), free });
   return true;
}

void Processor_Stand_In::TAVO_processBlock_SUB (juce::AudioPlayHead::CurrentPositionInfo *position,
                                                juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi,
                                                long start, long count)
{
   // The control register is read on the processing thread before the engine's own work, so it
   // shows the floating-point mode in force as the slice begins.
   if (record_slices)
      slices.push_back ({ start, count, _mm_getcsr () });
   TAVO_Engine_Block::TAVO_processBlock_SUB (position, buffer, midi, start, count);
}

void Processor_Stand_In::run (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi)
{
   TAVO_processBlock (buffer, midi, 2, host_bypass);
}

void Processor_Stand_In::run (juce::AudioBuffer <float> &buffer)
{
   juce::MidiBuffer midi;
   run (buffer, midi);
}

void Processor_Stand_In::run_signal (juce::AudioBuffer <float> &signal, int block)
{
   juce::MidiBuffer midi;
   double ms = 0.0;
   // block must be positive, or the position would never advance. The last block may be shorter.
   for (int pos = 0; pos < signal.getNumSamples (); pos += block)
   {
      const int n = std::min (block, signal.getNumSamples () - pos);
      // The view refers to the signal's own samples, so output replaces input in place; the signal
      // needs at least two channels.
      juce::AudioBuffer <float> view (signal.getArrayOfWritePointers (), 2, pos, n);
      midi.clear ();
      run (view, midi);
      ms += double (n) * ms_per_sample;
      // The clock counts whole milliseconds, and the remainder is carried on so that rounding does
      // not add up: blocks of 1.5 ms move it by 1, then by 2.
      const auto whole = uint32_t (ms);
      clock_ms += whole;
      ms -= double (whole);
   }
}

void Processor_Stand_In::set_param (int index, float value)
{
   param (index).setValueNotifyingHost (value);
}

bool Processor_Stand_In::commands_waiting ()
{
   // The list is walked only between claim and release, and the release must follow on every path.
   Exchange_Claim (EXCHANGE_EDITOR, false);
   bool waiting = false;
   for (const COMMAND_POST *r : inbound_list)
      waiting = waiting || (r->pending && COMMAND_is_for_Engine (r->code));
   Exchange_Release (EXCHANGE_EDITOR);
   return waiting;
}

juce::AudioBuffer <float> bursts_over_hiss (double seconds, double rate)
{
   const int n = int (seconds * rate);
   const std::vector <float> hiss = make_noise (n, 7, 0.005f);
   const std::vector <float> tone = make_sine (n, 220.0, rate, 0.3);
   juce::AudioBuffer <float> b (2, n);
   for (int i = 0; i < n; ++i)
   {
      // The tone sounds in the first half of each second, while the hiss runs on through the gaps.
      // Both channels get the same samples.
      const bool on = std::fmod (double (i) / rate, 1.0) < 0.5;
      const float x = (on ? tone [size_t (i)] : 0.f) + hiss [size_t (i)];
      b.setSample (0, i, x);
      b.setSample (1, i, x);
   }
   return b;
}

namespace
{

juce::XmlElement *zig_zag (size_t segments)
{
   auto *shape = new juce::XmlElement ("SH0");
   shape->setAttribute ("nos", int (segments));
   shape->setAttribute ("ST", 0);
   shape->setAttribute ("SP", 1);
   shape->setAttribute ("LI", 0);
   // Segments join end to end over a width of 64 and alternate in direction: with 4 segments, the
   // second runs from 16 to 32 and falls from 100000 to 0. The caller takes over the returned
   // element.
   for (size_t k = 0; k < segments; ++k)
   {
      auto *s = shape->createNewChildElement ("S" + juce::String (int (k)));
      const bool up = (k % 2 == 0);
      s->setAttribute ("a", double (k) * 64.0 / double (segments));
      s->setAttribute ("b", up ? 0 : 100000);
      s->setAttribute ("e", double (k + 1) * 64.0 / double (segments));
      s->setAttribute ("f", up ? 100000 : 0);
   }
   return shape;
}

// Walks the tree depth first. left is shared by reference through the recursion, so it counts the
// replacements still to make in the whole design, and the walk ends once it reaches 0.
void make_curves (juce::XmlElement &design, int &left, size_t segments)
{
   for (juce::XmlElement *child : design.getChildIterator ())
   {
      if (left == 0)
         return;
      // Display kinds 2 and 3 are buttons.
      const int kind = child->getIntAttribute ("PN", -1);
      if (   child->getStringAttribute ("L") == "1" && child->getIntAttribute ("GJ", -1) != -1
          && kind != 2 && kind != 3)
      {
         child->setAttribute ("O", SG_MODE_LFO);
         // Old shapes go first, so that the zig-zag is the only one left. The children of a
         // changed element are not searched further.
         child->deleteAllChildElementsWithTagName ("all_shapes");
         auto *shapes = child->createNewChildElement ("all_shapes");
         shapes->setAttribute ("HS", 1);
         shapes->addChildElement (zig_zag (segments));
         -- left;
         continue;
      }
      make_curves (*child, left, segments);
   }
}

} // namespace

bool is_trigger (const Engine_FX_Chain &root, const TAVO_HOST_PARAM &record)
{
   const int k = record.master_index;
   // An index outside the master chain counts as no trigger.
   if (k < 0 || size_t (k) >= root.MASTER_SG_CHAIN.size ())
      return false;
   const SG_DATA &copy = *root.MASTER_SG_CHAIN [size_t (k)]->data;
   return FFX_is_Momentary_Button (Engine_FX_Chain::FFX_Element_Type (copy), copy.FFX_PARAM);
}

void write_long_curve_design (int curves, size_t segments)
{
   const std::unique_ptr <juce::XmlElement> design = built_in_design ();
   int left = curves;
   make_curves (*design, left, segments);
   // Fails the test when the design has fewer suitable elements than curves asked for; the design
   // is still written.
   EXPECT_EQ (left, 0);
   write_update ("150", design_text (*design));
}

COMMAND_POST *editor_record (int code, const juce::String &text)
{
   auto *r = new COMMAND_POST;
   r->sender = true;
   r->code = code;
   r->i1 = (code == CMD_ENGINE_SAVE_PRESET) ? 1 : 0;
   // The length is in bytes, not characters, plus one for the closing zero. The caller receives
   // the record as a raw pointer from new.
   r->text = COMMAND_new_Text (text.toRawUTF8 (), text.getNumBytesAsUTF8 () + 1);
   return r;
}

} // namespace velq_test
