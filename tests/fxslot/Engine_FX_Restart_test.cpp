#include "Classic_Slot.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// A slot that the host stopped (a suspension, a new preparation) starts
// again as a newly built one: for the same input, every effect type gives
// what a fresh slot of the same settings gives, to the bit.

namespace
{

using velq_test::Classic_Slot;
using velq_test::engine_types;

constexpr int N = Classic_Slot::N;

// The look-ahead latency the plug-in gives every slot.
int latency_at (double fs)
{
   return int (std::floor (fs * 19.0 * 0.001));
}

// Every parameter at its default, or at a value of its own drawn from the
// seed; "On" on and "Dry/Wet" wet enough to hear the effect.
void set_params (Classic_Slot &s, int type, uint32_t seed)
{
   const FX_Type_Info &info = *FX_get_Type_Info (type);
   juce::Random rng (seed);
   for (int p = 0; p < info.param_count; ++p)
   {
      s.set (p, seed == 0 ? FX_get_Param_Row (type, p)->def : rng.nextFloat ());
   }
   s.set (info.on_index, 1.0f);
   s.set (info.dry_wet_index, seed == 0 ? FX_get_Param_Row (type, info.dry_wet_index)->def : 0.8f);
}

// Bursts of noise and tone with pauses between them, 100 ms each: gates
// open and close, followers rise and fall.
struct Stereo
{
   std::vector <float> left;
   std::vector <float> right;
};

Stereo bursts (int len, double fs, uint32_t seed)
{
   Stereo x { velq_test::make_noise (len, seed, 0.4f), velq_test::make_noise (len, seed + 1, 0.4f) };
   const std::vector <float> tone = velq_test::make_sine (len, 440.0, fs, 0.3);
   const int period = int (fs * 0.1);
   for (int i = 0; i < len; ++i)
   {
      const bool on = (i / period) % 2 == 0;
      x.left [i] = on ? x.left [i] + tone [i] : 0.01f * x.left [i];
      x.right [i] = on ? x.right [i] + tone [i] : 0.01f * x.right [i];
   }
   return x;
}

struct Output
{
   Stereo audio;
   std::vector <juce::MidiMessage> midi;
};

// Runs the signal from its start in slices of N, with a trigger of every
// kind now and then for the loop types; the MIDI the slot sends is taken
// after each slice.
Output play (Classic_Slot &s, const Stereo &in)
{
   Output out { in, {} };
   const int len = int (in.left.size ());
   for (int pos = 0; pos < len; pos += N)
   {
      if ((pos / N) % 97 == 2)
      {
         s.trigger (5, 0x3FFD);
      }
      s.chain ().midi.clear ();
      s.chain ().process (out.audio.left.data () + pos, out.audio.right.data () + pos, std::min (N, len - pos));
      for (const juce::MidiMessageMetadata m : s.chain ().midi)
      {
         out.midi.push_back (m.getMessage ().withTimeStamp (pos + m.samplePosition));
      }
   }
   return out;
}

// The first sample where the two differ, or -1.
int first_difference (const Output &a, const Output &b)
{
   for (size_t i = 0; i < a.audio.left.size (); ++i)
   {
      if (std::memcmp (&a.audio.left [i], &b.audio.left [i], sizeof (float)) != 0
          || std::memcmp (&a.audio.right [i], &b.audio.right [i], sizeof (float)) != 0)
      {
         return int (i);
      }
   }
   return -1;
}

bool same_midi (const Output &a, const Output &b)
{
   if (a.midi.size () != b.midi.size ())
   {
      return false;
   }
   for (size_t i = 0; i < a.midi.size (); ++i)
   {
      if (a.midi [i].getTimeStamp () != b.midi [i].getTimeStamp ()
          || a.midi [i].getDescription () != b.midi [i].getDescription ())
      {
         return false;
      }
   }
   return true;
}

struct Restart_Case
{
   const char *what;
   double rate_before;
   double rate_after;
   uint32_t param_seed;   // 0: the defaults
};

} // namespace

TEST (Engine_FX_Restart, every_type_plays_as_a_new_slot_after_a_restart)
{
   const Restart_Case cases [] =
   {
      { "defaults", 48000.0, 48000.0, 0 },
      { "other settings", 48000.0, 48000.0, 7 },
      { "new rate", 44100.0, 96000.0, 0 },
      { "other settings, new rate", 96000.0, 44100.0, 3 },
   };
   for (const Restart_Case &c : cases)
   {
      const Stereo before = bursts (int (c.rate_before) / 2, c.rate_before, 11u);
      const Stereo after = bursts (int (c.rate_after), c.rate_after, 21u);
      for (const int type : engine_types ())
      {
         // Built as the plug-in builds its slots, prepared by the host, and
         // cleared by the first block.
         Classic_Slot fresh (type);
         fresh.chain ().prepare (c.rate_after, latency_at (c.rate_after));
         fresh.slot ().Clear_Buffers ();
         set_params (fresh, type, c.param_seed);
         const Output expected = play (fresh, after);

         Classic_Slot used (type);
         used.chain ().prepare (c.rate_before, latency_at (c.rate_before));
         set_params (used, type, c.param_seed);
         play (used, before);
         used.chain ().prepare (c.rate_after, latency_at (c.rate_after));
         {
            const velq_test::AllocationCounter counter;
            used.slot ().Reset_As_New ();
            EXPECT_EQ (counter.count (), 0u) << c.what << ", type " << type;
         }
         const Output got = play (used, after);

         const int k = first_difference (got, expected);
         EXPECT_EQ (k, -1) << c.what << ", type " << type << ": first differing sample " << k << ": " << got.audio.left [std::max (k, 0)]
                           << " where a new slot gives " << expected.audio.left [std::max (k, 0)];
         EXPECT_TRUE (same_midi (got, expected)) << c.what << ", type " << type;
      }
   }
}
