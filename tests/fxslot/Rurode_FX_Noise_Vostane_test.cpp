#include "Chain_Stand_In.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Engine_Noise_Vostane.h"
#include "fxslot/Rurode_FX_Noise_Vostane.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using velq_test::Chain_Stand_In;

namespace
{

// Index of the slot under test. It goes into the slot's ID_FX attribute and into the requests, and
// a request with another index is not served by this slot.
constexpr int SLOT_FX = 4;
constexpr int P_LR_LINK = 16;
constexpr int P_GATE = 17;
constexpr int P_CLEAN = 18;
constexpr int P_VOSTANE = 19;
constexpr int P_GENERAL = 20;
constexpr int P_DRY_WET = 32;
constexpr int P_ON = 33;

// The eight bands take parameters 0 to 15 in pairs, the threshold on the even index and the solo
// switch on the odd one: band 3 has 6 and 7, band 7 has 14 and 15. A band of 8 would already hit
// P_LR_LINK.
int sub (int band) { return 2 * band; }
int solo (int band) { return 2 * band + 1; }

// A main noise slot with its stand-in chain and access to its engine.
class Noise_Slot
{
public:
   explicit Noise_Slot (int latency = 0, double sample_rate = 44100.0)
   {
      // The attributes must be in place before Engine_FX is built, because its constructor reads
      // the slot's identity from this element. The element itself is gone once this constructor
      // returns.
      juce::XmlElement e ("FX");
      e.setAttribute ("ID_FX", SLOT_FX);
      e.setAttribute ("ID_SG", 12);
      slot = std::make_unique <Engine_FX> (&e, sample_rate, latency, false, Chain_Stand_In::bezier ());
      slot->compute_Waveforms = true;
      // The chain works on the finished slot and is prepared with the rate and latency the slot
      // was built with, so both agree from the first slice.
      chain = std::make_unique <Chain_Stand_In> (*slot);
      chain->prepare (sample_rate, latency);
   }

   Rurode_FX_Noise_Vostane &engine ()
   {
      // A cast to a reference throws std::bad_cast if the slot holds another engine type, so a
      // wrong ID_SG ends the test instead of yielding a bad reference.
      return dynamic_cast <FX_Engine_Noise_Vostane &> (*slot->get_Engine ()).get_Engine ();
   }

   void set (int param, float value) { chain->set (param, value); }

   // Processes a signal in slices of the given length, in place.
   void run (std::vector <float> &l, std::vector <float> &r, int slice = 64)
   {
      // The last slice takes what is left: 640 samples in slices of 13 give 49 full slices and one
      // of 3. The slice length must be above 0 or pos would not advance, and r must be at least as
      // long as l.
      for (size_t pos = 0; pos < l.size (); pos += slice)
      {
         const int n = static_cast <int> (std::min <size_t> (slice, l.size () - pos));
         chain->process (l.data () + pos, r.data () + pos, n);
      }
   }

   void run_silence (int slices)
   {
      float l [64] = {};
      float r [64] = {};
      for (int i = 0; i < slices; ++i)
      {
         chain->process (l, r, 64);
      }
   }

   // Members are destroyed in reverse order, so the chain, which was built on the slot, goes
   // first. Swapping the two declarations would leave it referring to a dead slot.
   std::unique_ptr <Engine_FX> slot;
   std::unique_ptr <Chain_Stand_In> chain;
};

void open_gates (Noise_Slot &s)
{
   // A threshold of 0 on each band lets the signal through, so that tests comparing outputs or
   // curves have something to compare.
   for (int b = 0; b < 8; ++b)
   {
      s.set (sub (b), 0.0f);
   }
}

// Keeps the control block of every module call as the module gets it; the
// module then runs as usual.
class Block_Recorder : public Rurode_FX_Noise_Vostane::Module_Probe
{
public:
   void process (mfx::piapi::PluginInterface &module, mfx::piapi::ProcInfo &proc) override
   {
      // The module writes its results into the same block it reads its settings from, so the copy
      // has to be taken before process_block runs. Output 20 follows the sixteen band taps at
      // outputs 4 to 19.
      const float *block = proc.dst_arr [20];
      blocks.emplace_back (block, block + 64);
      module.process_block (proc);
   }

   std::vector <std::vector <float>> blocks;
};

// Compares bit patterns, so 0 and -0 differ although == would call them equal. Offsets and count
// are in values, not bytes, and both ranges must lie inside their vectors.
bool same_bits (const std::vector <float> &a, const std::vector <float> &b, size_t from_a, size_t from_b, size_t count)
{
   return std::memcmp (a.data () + from_a, b.data () + from_b, count * sizeof (float)) == 0;
}

} // namespace

TEST (Rurode_FX_Noise_Vostane, thresholds_are_sent_once_per_change)
{
   Noise_Slot s;
   s.run_silence (1);
   // The global level and the eight band levels.
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 9);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);

   s.set (sub (3), 0.25f);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 1);
   // The count covers the last slice alone, so three more slices are enough to show that the
   // single event is not repeated.
   s.run_silence (3);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);

   // One value per sample: sent every slice, with its first value.
   s.chain->set_per_sample (sub (5), std::vector <float> (64, 0.5f));
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 1);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 1);
   // The value equals the one last sent from the per-sample input, so going back to a constant is
   // no change and sends nothing.
   s.set (sub (5), 0.5f);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);

   // A re-rate sends nothing again.
   s.chain->prepare (48000.0, 0);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);
   s.chain->prepare (48000.0, 912);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);
}

TEST (Rurode_FX_Noise_Vostane, look_ahead_follows_the_plugin_latency)
{
   // The look-ahead equals the latency in samples as given, both at construction and at each later
   // prepare, and it can also go back to 0.
   Noise_Slot without;
   EXPECT_EQ (without.engine ().get_Look_Ahead (), 0);
   Noise_Slot with (837);
   EXPECT_EQ (with.engine ().get_Look_Ahead (), 837);
   with.chain->prepare (48000.0, 912);
   EXPECT_EQ (with.engine ().get_Look_Ahead (), 912);
   with.chain->prepare (48000.0, 0);
   EXPECT_EQ (with.engine ().get_Look_Ahead (), 0);
}

// Feeds the same sine to a slot without look-ahead and to one with 837 samples of it, changes both
// in step, and compares sample t of the delayed output with sample t - 837 of the direct one. A
// setting applied at the wrong time in the delayed slot would show up as a difference.
TEST (Rurode_FX_Noise_Vostane, with_look_ahead_every_setting_gives_the_same_output_delayed)
{
   constexpr int delay = 837;
   Noise_Slot direct (0);
   Noise_Slot ahead (delay);
   open_gates (direct);
   open_gates (ahead);

   struct Step
   {
      int slices;
      float dry_wet;   // below 0: a per-sample ramp over the slice
      bool on;
   };
   // The steps add up to 962 slices, which must stay within the 1000 slices of sine made below.
   // The first off step lasts 2 slices, 128 samples, less than the 200 of a fade, so the module
   // keeps running through it; the later ones are long enough to stop it.
   const Step script[] = {
      { 700, 1.0f,  true },    // settle
      { 30,  0.25f, true },
      { 30,  0.5f,  true },
      { 30,  -1.0f, true },
      { 30,  0.0f,  true },    // bypass
      { 30,  0.75f, true },
      { 2,   1.0f,  false },   // part of a fade out, and back in
      { 10,  1.0f,  true },
      { 10,  1.0f,  false },   // fade out, then off
      { 10,  1.0f,  true },    // fade in
      { 20,  0.6f,  false },
      { 30,  0.0f,  true },
      { 30,  1.0f,  true },
   };
   const std::vector <float> sine = velq_test::make_sine (64 * 1000, 997.0, 44100.0, 0.25);
   std::vector <float> out_direct;
   std::vector <float> out_ahead;
   // Slices whose output is compared: every passing slice, and processed
   // slices once the module has run for 16 slices. The module is not run
   // while the slot is bypassed or off, so for some milliseconds after it
   // resumes both slots settle from filter states of different times.
   std::vector <bool> settled;
   size_t pos = 0;
   int running = 0;   // processed slices since the module last resumed
   // One value more than a slice has samples: index 64 is the end point of the ramp and is exactly
   // 1. The same ramp is used again for each slice, so the mix jumps back to 0 at every slice
   // start.
   std::vector <float> ramp (65);
   for (int k = 0; k < 65; ++k)
   {
      ramp [k] = k / 64.0f;
   }
   for (const Step &step : script)
   {
      for (Noise_Slot *s : { &direct, &ahead })
      {
         if (step.dry_wet < 0.0f)
         {
            s->chain->set_per_sample (P_DRY_WET, ramp);
         }
         else
         {
            s->set (P_DRY_WET, step.dry_wet);
         }
         s->set (P_ON, step.on ? 1.0f : 0.0f);
      }
      for (int i = 0; i < step.slices; ++i, pos += 64)
      {
         std::vector <float> l (sine.begin () + pos, sine.begin () + pos + 64);
         std::vector <float> r = l;
         std::vector <float> l2 = l;
         std::vector <float> r2 = l;
         // Has to be worked out before the slots run, since the fade at the start of the slice
         // decides whether a switched-off slot still processes it. The ramp's -1 counts as
         // processed because it is not a constant 0.
         const bool processed = step.dry_wet != 0.0f && (step.on || direct.engine ().get_Fade () > 0.0f);
         running = processed ? running + 1 : 0;
         direct.run (l, r);
         ahead.run (l2, r2);
         out_direct.insert (out_direct.end (), l.begin (), l.end ());
         out_ahead.insert (out_ahead.end (), l2.begin (), l2.end ());
         // The output of this slice is already appended, so the first slice that can count is
         // number 700, just after the settling step. After a bypass, running restarts at 1 and the
         // 17th processed slice is the first one compared.
         settled.push_back (out_direct.size () > 700 * 64 && (! processed || running > 16));
      }
   }
   double worst = 0.0;
   size_t compared = 0;
   // Starting at the delay keeps the unsigned t - delay from wrapping. The flags belong to the
   // direct slot's slices, hence the lookup by the undelayed position.
   for (size_t t = delay; t < out_ahead.size (); ++t)
   {
      if (settled [(t - delay) / 64])
      {
         worst = std::max (worst, std::fabs (double (out_ahead [t]) - double (out_direct [t - delay])));
         ++compared;
      }
   }
   // Guards against a comparison that passes because it skipped nearly everything. With fades of
   // four slices the script gives 216 settled slices, 13824 samples, of which the last 837 have
   // not left the delay; the remaining 12987 exceed the bound of 12160.
   EXPECT_GT (compared, 190u * 64);
   EXPECT_LT (worst, 5e-5);
}

TEST (Rurode_FX_Noise_Vostane, a_constant_zero_dry_wet_passes_the_input_without_the_module)
{
   Noise_Slot s;
   s.run_silence (2);
   const float fade = s.engine ().get_Fade ();
   s.set (P_DRY_WET, 0.0f);
   s.set (sub (2), 0.3f);   // would be sent if the module ran

   std::vector <float> l = velq_test::make_noise (640, 11u);
   std::vector <float> r = velq_test::make_noise (640, 12u);
   const std::vector <float> l0 = l;
   const std::vector <float> r0 = r;
   // The second length does not divide 640, so the bypass is also checked on odd slices and on a
   // short last one.
   for (int slice : { 64, 13 })
   {
      l = l0;
      r = r0;
      s.run (l, r, slice);
      EXPECT_TRUE (same_bits (l, l0, 0, 0, l.size ()));
      EXPECT_TRUE (same_bits (r, r0, 0, 0, r.size ()));
      EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);
      // The bypass is separate from the On switch: it leaves the fade where it was, so the effect
      // does not have to fade in when the mix is raised again.
      EXPECT_EQ (s.engine ().get_Fade (), fade);
   }
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_EQ (s.engine ().get_Final_Gain (b), 0.0f);
      EXPECT_EQ (s.engine ().get_Pre_Gain (b), 0.0f);
      EXPECT_EQ (s.engine ().get_Meter (b), 0.0f);
      EXPECT_EQ (s.engine ().get_Statistics ().get_peak_hold (b), 0.0f);
      for (int k = 0; k < 64; ++k)
      {
         ASSERT_EQ (s.engine ().get_Band_Curve (b) [k], 0.0f);
      }
   }
}

TEST (Rurode_FX_Noise_Vostane, with_look_ahead_the_bypass_gives_the_input_delayed)
{
   Noise_Slot s (837);
   s.run_silence (30);
   s.set (P_DRY_WET, 0.0f);
   std::vector <float> l = velq_test::make_noise (64 * 40, 5u);
   std::vector <float> r = l;
   const std::vector <float> in = l;
   s.run (l, r);
   // After the processed samples have left the delay, the input comes out
   // bit for bit, 837 samples late.
   const size_t from = 837 + 64 * 14;
   EXPECT_TRUE (same_bits (l, in, from, from - 837, l.size () - from));
}

TEST (Rurode_FX_Noise_Vostane, per_sample_zero_dry_wet_runs_the_module_and_keeps_the_input)
{
   Noise_Slot s;
   s.run_silence (4);
   // Zeros given per sample do not count as the constant 0 that skips the module. The output is
   // the input in both cases, so the one event sent for the changed threshold is what tells the
   // two paths apart.
   s.chain->set_per_sample (P_DRY_WET, std::vector <float> (65, 0.0f));
   s.set (sub (2), 0.3f);
   std::vector <float> l = velq_test::make_noise (64, 3u);
   std::vector <float> r = velq_test::make_noise (64, 4u);
   const std::vector <float> l0 = l;
   const std::vector <float> r0 = r;
   s.run (l, r);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 1);
   EXPECT_TRUE (same_bits (l, l0, 0, 0, 64));
   EXPECT_TRUE (same_bits (r, r0, 0, 0, 64));
}

TEST (Rurode_FX_Noise_Vostane, switching_off_restores_the_input_after_200_samples)
{
   Noise_Slot s;
   s.run_silence (10);
   ASSERT_EQ (s.engine ().get_Fade (), 1.0f);
   s.set (P_ON, 0.0f);
   std::vector <float> l = velq_test::make_noise (64 * 5, 21u);
   std::vector <float> r = l;
   const std::vector <float> in = l;
   s.run (l, r);
   // The first slice must still differ from the input; otherwise the check below would also pass
   // for a slot that never processed anything.
   EXPECT_FALSE (same_bits (l, in, 0, 0, 64));
   EXPECT_TRUE (same_bits (l, in, 201, 201, l.size () - 201));
   EXPECT_EQ (s.engine ().get_Fade (), 0.0f);

   // The next slice skips the module and shows an empty band display.
   s.set (sub (1), 0.7f);
   s.run_silence (1);
   EXPECT_EQ (s.engine ().get_Last_Event_Count (), 0);
   EXPECT_EQ (s.engine ().get_Meter (0), 0.0f);
}

TEST (Rurode_FX_Noise_Vostane, the_display_band_walks_the_bands_and_keeps_old_curve_values)
{
   Noise_Slot s;
   open_gates (s);
   const Noise_Band_Statistics &stats = s.engine ().get_Statistics ();
   const std::vector <float> noise = velq_test::make_noise (64 * 64, 8u, 0.5f);
   size_t pos = 0;
   // Captures pos by reference, so successive calls take successive stretches of noise and each
   // capture differs from the one before.
   auto slice = [&] (int n) {
      std::vector <float> l (noise.begin () + pos, noise.begin () + pos + n);
      std::vector <float> r = l;
      pos += n;
      s.run (l, r, n);
   };
   // Band and column are read before the slice runs, so they describe the slice to come. The
   // column advances once per round of eight bands: slice 16 is band 0 again, in column 2.
   for (int i = 0; i < 17; ++i)
   {
      EXPECT_EQ (stats.get_display_band (), i % 8);
      EXPECT_EQ (stats.get_history_column (), i / 8);
      slice (64);
   }
   // Band 1 was captured last at slice 9; its next capture is 40 long.
   const int band = stats.get_display_band ();
   ASSERT_EQ (band, 1);
   std::vector <float> before (s.engine ().get_Band_Curve (band), s.engine ().get_Band_Curve (band) + 64);
   // Makes sure the old tail is not zero; otherwise the check that values 40 to 63 are kept could
   // not tell them from cleared ones.
   EXPECT_NE (before [50], 0.0f);
   slice (40);
   const float *after = s.engine ().get_Band_Curve (band);
   for (int k = 40; k < 64; ++k)
   {
      EXPECT_EQ (after [k], before [k]);
   }
   EXPECT_NE (std::memcmp (after, before.data (), 40 * sizeof (float)), 0);
}

TEST (Rurode_FX_Noise_Vostane, a_rising_trigger_delivers_one_analysis_once_the_history_is_full)
{
   Noise_Slot s;
   auto first = std::make_unique <WTS_Structure> (SLOT_FX, 3, -1, 1);   // a solo parameter
   auto second = std::make_unique <WTS_Structure> (SLOT_FX, 0, -1, 2);
   auto foreign = std::make_unique <WTS_Structure> (SLOT_FX + 1, 0, -1, 3);
   // The list holds a request for another slot and a null entry ahead of the two that match, so
   // both must be skipped before the first match is found. Parameter 3 is the solo switch of band
   // 1.
   s.chain->requests = { foreign.get (), nullptr, first.get (), second.get () };

   // This first rising edge comes while the history is still filling, at one reading per slice,
   // and must deliver nothing.
   s.set (P_GATE, 1.0f);
   s.run_silence (2047);
   EXPECT_FALSE (first->analysis_present);
   // The trigger has to fall before it can rise again. The slice run here also adds the 2048th
   // reading, which fills the history.
   s.set (P_GATE, 0.0f);
   s.run_silence (1);
   s.set (P_GATE, 1.0f);
   // Requests are served on one slice in eight, so eight slices cover a full round and leave time
   // for the delivery.
   s.run_silence (8);
   // The history had 2048 readings at the edge: one analysis, to the first
   // request of the slot only.
   EXPECT_TRUE (first->analysis_present);
   EXPECT_FALSE (second->analysis_present);
   EXPECT_FALSE (foreign->analysis_present);
   // A solo parameter's request gets no window values; band 0's does.
   EXPECT_EQ (first->value_count, 0);

   // The trigger is still high. Another 64 slices, eight rounds, must deliver nothing, since only
   // a new rising edge starts an analysis.
   first->analysis_present = false;
   s.run_silence (64);
   EXPECT_FALSE (first->analysis_present);
   // The chain holds raw pointers and outlives the requests, because s was declared first.
   // Emptying the list keeps it from pointing at destroyed objects.
   s.chain->requests.clear ();
}

TEST (Rurode_FX_Noise_Vostane, requests_are_served_on_one_slice_in_eight)
{
   Noise_Slot s;
   auto band0 = std::make_unique <WTS_Structure> (SLOT_FX, 0, -1, 1);
   s.chain->requests = { band0.get () };
   float l [64] = {};
   float r [64] = {};
   s.chain->process (l, r, 16);   // counter 0: band 0 was reset at start
   EXPECT_EQ (band0->value_count, 16);
   for (int i = 0; i < 7; ++i)
   {
      s.chain->process (l, r, 16);
   }
   EXPECT_EQ (band0->value_count, 16);
   // The ninth slice is counter 8, where band 0 comes round again and its 16 samples are added to
   // the first 16.
   s.chain->process (l, r, 16);
   EXPECT_EQ (band0->value_count, 32);
   s.chain->requests.clear ();
}

TEST (Rurode_FX_Noise_Vostane, the_transient_rule_wins_when_triggers_rise_together)
{
   // Each call starts with a new slot and the same noise, so two results can differ only through
   // the triggers raised. The 2100 slices of noise are more than the 2048 readings the history
   // needs.
   auto analyse = [] (std::initializer_list <int> triggers) {
      Noise_Slot s;
      auto request = std::make_unique <WTS_Structure> (SLOT_FX, 0, -1, 1);
      s.chain->requests = { request.get () };
      std::vector <float> noise = velq_test::make_noise (64 * 2100, 2u, 0.3f);
      std::vector <float> r = noise;
      s.run (noise, r);
      for (int p : triggers)
      {
         s.set (p, 1.0f);
      }
      s.run_silence (8);
      s.chain->requests.clear ();
      EXPECT_TRUE (request->analysis_present);
      return std::vector <float> (request->analysis_values, request->analysis_values + 8);
   };
   const std::vector <float> transient = analyse ({ P_VOSTANE });
   EXPECT_EQ (analyse ({ P_GATE, P_VOSTANE }), transient);
   EXPECT_EQ (analyse ({ P_GATE, P_CLEAN, P_VOSTANE }), transient);
   // Shows that the gate trigger alone gives other values; without this, the equalities above
   // would hold even if the triggers made no difference.
   EXPECT_NE (analyse ({ P_GATE }), transient);
}

TEST (Rurode_FX_Noise_Vostane, slices_allocate_nothing)
{
   Noise_Slot s (837);
   auto request = std::make_unique <WTS_Structure> (SLOT_FX, 2, -1, 1);
   s.chain->requests = { request.get () };
   std::vector <float> l = velq_test::make_noise (64 * 50, 1u);
   std::vector <float> r = l;
   // Created after the slot, request and buffers, so that only the calls below are counted. They
   // cover normal processing, the fade to off and the switched-off slot in slices of 33, and the
   // bypass.
   velq_test::AllocationCounter counter;
   s.run (l, r);
   s.set (P_ON, 0.0f);
   s.run (l, r, 33);
   s.set (P_DRY_WET, 0.0f);
   s.run (l, r);
   EXPECT_EQ (counter.count (), 0u);
   s.chain->requests.clear ();
}

TEST (Rurode_FX_Noise_Vostane, a_completed_window_hands_over_one_shape_with_the_band_values)
{
   for (const bool waveforms : { true, false })
   {
      Noise_Slot s;
      s.slot->compute_Waveforms = waveforms;
      auto request = std::make_unique <WTS_Structure> (SLOT_FX, 0, -1, 1);
      s.chain->requests = { request.get () };
      s.run_silence (1);   // counter 0: band 0 was reset at start, 64 values complete the window

      ASSERT_NE (request->shape, nullptr);
      // The pointer leads into the request's own display storage, as the last check of this loop
      // shows. The reader takes a shape by setting the pointer to null, and the engine hands over
      // the next one only after that.
      TAVO_SHAPE_Store *first = request->shape;
      EXPECT_EQ (request->band_values [0], s.engine ().get_Final_Gain (0));
      EXPECT_EQ (request->band_values [1], s.engine ().get_Pre_Gain (0));
      EXPECT_EQ (first->values [0], request->band_values [0]);
      EXPECT_EQ (first->values [1], request->band_values [1]);
      EXPECT_EQ (first->values [2], request->band_values [2]);
      // Silence: every point sits at 0.5 — three retained points for the
      // waveform, one straight segment for the flat shape.
      ASSERT_EQ (first->segments.size (), waveforms ? 2u : 1u);
      for (const TAVO_SHAPE_SEGMENT_Store *seg : first->segments)
      {
         EXPECT_FLOAT_EQ (seg->Y1, 0.5f);
         EXPECT_FLOAT_EQ (seg->Y2, 0.5f);
      }

      // While the reader has not taken the shape, completed windows are dropped.
      s.run_silence (64);
      EXPECT_EQ (request->shape, first);

      // Once taken, the next completed window brings the next curve.
      request->shape = nullptr;
      // In 64 slices band 0 comes up eight times with 64 values each, so several windows complete
      // after the shape was taken.
      s.run_silence (64);
      EXPECT_EQ (request->shape, &request->display.shape);
      s.chain->requests.clear ();
   }
}

TEST (Rurode_FX_Noise_Vostane, the_control_block_carries_the_matrix_the_switches_and_the_display_band)
{
   Noise_Slot s;
   Block_Recorder recorder;
   s.engine ().set_Module_Probe (&recorder);

   struct Setting
   {
      float solo [8];
      float lr_link;
      float general;
      bool waveforms;
      int slices;
   };
   // A comparison with NaN is false, so the expected value for band 4 below comes out as 0. In the
   // same row 0.5 is off and 0.51 is on.
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const Setting settings [] = {
      { { 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f }, 1.f, 0.375f, true, 10 },
      // A switch is on above 0.5; a value that is not a number reads 0.
      { { 0.6f, 0.5f, 0.f, 0.51f, nan, 0.f, 0.f, 1.f }, 0.4f, 1.f, false, 3 },
      { { 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f }, 0.6f, 0.f, true, 4 },
   };
   // Runs on across the settings, as the engine's own counter does: 10 + 3 + 4 slices make the
   // last one number 16, which is band 0.
   int slice = 0;
   for (const Setting &st : settings)
   {
      for (int b = 0; b < 8; ++b)
      {
         s.set (solo (b), st.solo [b]);
      }
      s.set (P_LR_LINK, st.lr_link);
      s.set (P_GENERAL, st.general);
      s.slot->compute_Waveforms = st.waveforms;
      recorder.blocks.clear ();
      s.run_silence (st.slices);
      ASSERT_EQ (recorder.blocks.size (), static_cast <size_t> (st.slices));
      for (const std::vector <float> &in : recorder.blocks)
      {
         // Sources -1, blends 1, no bypass, fourth row -1, fifth row 0.
         for (int b = 0; b < 8; ++b)
         {
            EXPECT_EQ (in [b], -1.0f) << b;
            EXPECT_EQ (in [8 + b], 1.0f) << b;
            EXPECT_EQ (in [16 + b], 0.0f) << b;
            EXPECT_EQ (in [24 + b], -1.0f) << b;
            EXPECT_EQ (in [32 + b], 0.0f) << b;
            EXPECT_EQ (in [40 + b], st.solo [b] > 0.5f ? 1.0f : 0.0f) << b;
         }
         // The link is turned into 0 or 1 like the solo switches, while the general level next to
         // it is passed on unchanged.
         EXPECT_EQ (in [48], st.lr_link > 0.5f ? 1.0f : 0.0f);
         EXPECT_EQ (in [49], st.general);
         EXPECT_EQ (in [50], 0.0f);
         EXPECT_EQ (in [51], static_cast <float> (slice % 8)) << slice;
         EXPECT_EQ (in [52], st.waveforms ? 1.0f : 0.0f);
         for (int i = 53; i < 64; ++i)
         {
            EXPECT_EQ (in [i], 0.0f) << i;
         }
         ++slice;
      }
   }
   // The recorder is destroyed before s, so the engine must let go of it first.
   s.engine ().set_Module_Probe (nullptr);
}

// In place of the module: taps and outputs of its control block chosen so
// that every band and every output reads differently.
class Module_Stand_In : public Rurode_FX_Noise_Vostane::Module_Probe
{
public:
   static constexpr int ROWS = 9;

   // Taps of the display band: channel 0, channel 1 and what the band curve
   // must show (their mean, 0 when not finite, limited to -1..1).
   static constexpr float inf = std::numeric_limits <float>::infinity ();
   // Finiteness is tested before the limits apply: an infinite tap gives 0, not 1. The mean is
   // limited, not the single taps: 3 and 1 have a mean of 2, shown as 1, while 2 and 0 have a mean
   // of exactly 1 and pass unchanged.
   const float rows [ROWS] [3] = {
      { 0.2f, 0.4f, 0.3f },
      { 3.0f, 1.0f, 1.0f },
      { -5.0f, 1.0f, -1.0f },
      { std::numeric_limits <float>::quiet_NaN (), 0.0f, 0.0f },
      { inf, 0.5f, 0.0f },
      { 0.25f, -inf, 0.0f },
      { inf, -inf, 0.0f },
      { 2.0f, 0.0f, 1.0f },
      { -0.75f, -0.25f, -0.5f },
   };

   // The steps are powers of two, so the values are exact in float and can be tested for equality.
   // For a given band the three differ, so a mix-up of gains and meter is noticed.
   static float final_gain (int b) { return 0.125f + 0.0625f * b; }
   static float pre_gain (int b) { return 0.0625f + 0.03125f * b; }
   static float meter (int b) { return 0.5f + 0.03125f * b; }
   // Beyond the rows: a mean of k / 512.
   static float tap (int chn, int k) { return chn == 0 ? k / 128.0f : -k / 256.0f; }

   void process (mfx::piapi::PluginInterface &, mfx::piapi::ProcInfo &proc) override
   {
      for (int c = 0; c < 2; ++c)
      {
         std::copy (proc.src_arr [c], proc.src_arr [c] + proc.nbr_spl, proc.dst_arr [c]);
      }
      float *block = proc.dst_arr [20];
      const int d = static_cast <int> (block [51]);
      for (int t = 0; t < 16; ++t)
      {
         const int band = t % 8;
         const int chn = t / 8;
         for (int k = 0; k < proc.nbr_spl; ++k)
         {
            // Outputs 4 to 11 are channel 0 of the eight bands and 12 to 19 are channel 1, so band
            // 3 uses 7 and 15. The other bands get 0.875, which occurs in no expected curve, so
            // reading a wrong tap fails.
            proc.dst_arr [4 + t] [k] = (band != d) ? 0.875f : (k < ROWS) ? rows [k] [chn] : tap (chn, k);
         }
      }
      for (int b = 0; b < 8; ++b)
      {
         block [b] = final_gain (b);
         block [8 + b] = pre_gain (b);
         block [16 + b] = meter (b);
      }
   }
};

TEST (Rurode_FX_Noise_Vostane, the_display_band_takes_the_mean_of_its_taps_and_its_gains_and_meter)
{
   Noise_Slot s;
   Module_Stand_In stand_in;
   s.engine ().set_Module_Probe (&stand_in);
   const Rurode_FX_Noise_Vostane &e = s.engine ();
   // A new slot starts at band 0, so slice d shows band d and fills only its entries.
   for (int d = 0; d < 8; ++d)
   {
      s.run_silence (1);
      const float *curve = e.get_Band_Curve (d);
      for (int k = 0; k < 64; ++k)
      {
         // Past the rows the taps are k / 128 and -k / 256. For k = 64 - 1 = 63 that is 0.4921875
         // and -0.24609375, with a mean of 0.123046875, which is 63 / 512.
         const float expected = (k < Module_Stand_In::ROWS) ? stand_in.rows [k] [2] : k / 512.0f;
         EXPECT_EQ (curve [k], expected) << d << " " << k;
      }
      EXPECT_EQ (e.get_Final_Gain (d), Module_Stand_In::final_gain (d));
      EXPECT_EQ (e.get_Pre_Gain (d), Module_Stand_In::pre_gain (d));
      EXPECT_EQ (e.get_Meter (d), Module_Stand_In::meter (d));
      // Bands not yet displayed keep the zeros of the construction.
      for (int b = d + 1; b < 8; ++b)
      {
         EXPECT_EQ (e.get_Band_Curve (b) [5], 0.0f);
         EXPECT_EQ (e.get_Final_Gain (b), 0.0f);
         EXPECT_EQ (e.get_Meter (b), 0.0f);
      }
   }
   s.engine ().set_Module_Probe (nullptr);
}
