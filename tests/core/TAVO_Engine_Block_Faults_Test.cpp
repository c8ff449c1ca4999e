#include "support/engine/Processor_Stand_In.h"

#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "core/VELQ_PREFERENCES.h"
#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Engine_Noise_Vostane.h"
#include "fxslot/Rurode_FX_Noise_Vostane.h"
#include "support/AllocationCounter.h"
#include "support/LogCatcher.h"
#include "support/TempUserFolder.h"
#include "support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::TempUserFolder;

namespace
{

constexpr int HOST_BLOCK = 256;
constexpr double TONE_S = 0.1;
constexpr double PAUSE_S = 0.2;
// Faults come this far into the pause, where the tone's tail has gone.
constexpr double FAULT_S = TONE_S + 0.03;
constexpr float NaN = std::numeric_limits <float>::quiet_NaN ();
constexpr float INF = std::numeric_limits <float>::infinity ();

// A tone over hiss, then the hiss alone, as many times as asked: the pause
// is where a gate that lost its state would show, the later tones where
// one that stays shut would.
juce::AudioBuffer <float> tone_then_pause (double rate, int periods = 1)
{
   const int tone = int (TONE_S * rate);
   const int period = tone + int (PAUSE_S * rate);
   const int n = period * periods;
   const std::vector <float> hiss = velq_test::make_noise (n, 11, 0.005f);
   const std::vector <float> sine = velq_test::make_sine (n, 330.0, rate, 0.3);
   juce::AudioBuffer <float> b (2, n);
   for (int i = 0; i < n; ++i)
   {
      const float x = ((i % period < tone) ? sine [size_t (i)] : 0.f) + hiss [size_t (i)];
      b.setSample (0, i, x);
      b.setSample (1, i, x);
   }
   return b;
}

// A processor with the built-in design at that rate, the look-ahead on or
// off; the user folder must outlive it.
std::unique_ptr <Processor_Stand_In> shipped (double rate, bool look_ahead)
{
   EXPECT_TRUE (_write_VELQ_Preference_file (VELQ_PREFERENCE_Latency, look_ahead));
   auto p = std::make_unique <Processor_Stand_In> ();
   p->TAVO_prepareToPlay (rate);
   return p;
}

// Every band threshold at 30 %, as the file mode is run.
void gate (Processor_Stand_In &p)
{
   for (int band = 0; band < 8; ++band)
      p.set_param (2 * band, 0.3f);
}

bool all_finite (const juce::AudioBuffer <float> &b)
{
   for (int ch = 0; ch < b.getNumChannels (); ++ch)
   {
      const float *x = b.getReadPointer (ch);
      if (! std::all_of (x, x + b.getNumSamples (), [] (float v) { return std::isfinite (v); }))
         return false;
   }
   return true;
}

// Level in dB of both channels from sample beg to the end.
double level_db (const juce::AudioBuffer <float> &b, int beg)
{
   const int n = b.getNumSamples () - beg;
   const double l = velq_test::rms (b.getReadPointer (0, beg), n);
   const double r = velq_test::rms (b.getReadPointer (1, beg), n);
   return velq_test::to_db (std::sqrt (0.5 * (l * l + r * r)));
}

// Feeds the noise module one NaN input sample at its nth run, as a fault
// inside the chain would; the module's own state then holds it.
class Nan_Into_Module : public Rurode_FX_Noise_Vostane::Module_Probe
{
public:
   explicit Nan_Into_Module (int run) : _countdown (run) {}

   void process (mfx::piapi::PluginInterface &module, mfx::piapi::ProcInfo &proc) override
   {
      if (_countdown-- != 0)
      {
         module.process_block (proc);
         return;
      }
      std::copy (proc.src_arr [0], proc.src_arr [0] + proc.nbr_spl, _left);
      _left [proc.nbr_spl / 2] = NaN;
      const float *src [2] = { _left, proc.src_arr [1] };
      const float * const *saved = proc.src_arr;
      proc.src_arr = src;
      module.process_block (proc);
      proc.src_arr = saved;
   }

private:
   int _countdown;
   float _left [Rurode_FX_Noise_Vostane::MAX_BLOCK] {};
};


} // namespace

TEST (TAVO_Engine_Block_Faults, NonFiniteOrHugeInputLeavesNoTrace)
{
   struct Fault
   {
      const char *what;
      float value;
      int length;
      // A real sample, however loud: it is played, not taken out.
      bool kept;
   };
   const Fault faults [] =
   {
      { "one NaN", NaN, 1, false },
      { "one +Inf", INF, 1, false },
      { "one -Inf", -INF, 1, false },
      { "a block of NaN", NaN, HOST_BLOCK, false },
      // Finite, but the band followers' squares overflow on them.
      { "one 1e30", 1e30f, 1, false },
      { "one 3.4e38", 3.4e38f, 1, false },
      { "one -3.4e38", -3.4e38f, 1, false },
      // 96 dB above full scale is still a sample.
      { "one just under 65536", std::nextafter (65536.f, 0.f), 1, true },
   };
   struct Channels
   {
      const char *what;
      bool left;
      bool right;
   };
   const Channels sides [] = { { "left", true, false }, { "right", false, true }, { "both", true, true } };
   // The fault falls between the first tone and the next; one second after
   // it two more tones come.
   constexpr int PERIODS = 6;

   for (const double rate : { 44100.0, 96000.0 })
   {
      for (const bool look_ahead : { false, true })
      {
         const TempUserFolder user;
         const int look = look_ahead ? int (rate * 0.019) : 0;
         juce::AudioBuffer <float> clean = tone_then_pause (rate, PERIODS);
         {
            const std::unique_ptr <Processor_Stand_In> p = shipped (rate, look_ahead);
            gate (*p);
            p->run_signal (clean, HOST_BLOCK);
         }
         const int at = int (FAULT_S * rate);

         for (const Fault &f : faults)
         {
            for (const Channels &c : sides)
            {
               SCOPED_TRACE (testing::Message () << rate << " Hz, look-ahead " << look_ahead << ", " << f.what
                                                 << " on " << c.what);
               juce::AudioBuffer <float> b = tone_then_pause (rate, PERIODS);
               for (int i = at; i < at + f.length; ++i)
               {
                  if (c.left)
                     b.setSample (0, i, f.value);
                  if (c.right)
                     b.setSample (1, i, f.value);
               }
               const std::unique_ptr <Processor_Stand_In> p = shipped (rate, look_ahead);
               gate (*p);
               p->run_signal (b, HOST_BLOCK);

               EXPECT_TRUE (all_finite (b));
               // The signal peaks near 0.3: only a kept sample reaches 1.
               EXPECT_EQ (b.getMagnitude (0, b.getNumSamples ()) >= 0.9f, f.kept);
               // A sample taken out leaves the rest as it was from one host
               // block plus the look-ahead after it.
               if (! f.kept)
               {
                  const int from = at + f.length + HOST_BLOCK + look;
                  EXPECT_NEAR (level_db (b, from), level_db (clean, from), 1.0);
               }
               // Any sample has gone through the gate's release a second on.
               const int later = at + int (rate);
               EXPECT_NEAR (level_db (b, later), level_db (clean, later), 1.0);
            }
         }
      }
   }
}

TEST (TAVO_Engine_Block_Faults, ANonFiniteChainOutputSilencesItsSliceAndResetsTheSlots)
{
   for (const bool look_ahead : { false, true })
   {
      SCOPED_TRACE (look_ahead);
      const TempUserFolder user;
      const double rate = 48000.0;
      const int look = look_ahead ? 912 : 0;
      juce::AudioBuffer <float> clean = tone_then_pause (rate);
      shipped (rate, look_ahead)->run_signal (clean, HOST_BLOCK);

      const std::unique_ptr <Processor_Stand_In> p = shipped (rate, look_ahead);
      const velq_test::LogCatcher log;
      auto *slot = dynamic_cast <FX_Engine_Noise_Vostane *> (p->root_node->FX_CHAIN.at (0)->FX->get_Engine ());
      ASSERT_NE (slot, nullptr);
      // The module meets the fault in the pause, at this slice.
      const int fault_slice = int (FAULT_S * rate) / 64;
      Nan_Into_Module probe (fault_slice);
      slot->get_Engine ().set_Module_Probe (&probe);
      std::vector <float> params;
      for (const auto &param : p->parameters)
         params.push_back (param->getValue ());
      const std::vector <int> reports = p->latency_reports;

      juce::AudioBuffer <float> b = tone_then_pause (rate);
      p->run_signal (b, HOST_BLOCK);
      EXPECT_TRUE (p->non_finite_seen.load ());
      // The block road itself writes no log.
      EXPECT_TRUE (log.lines.isEmpty ());
      slot->get_Engine ().set_Module_Probe (nullptr);

      EXPECT_TRUE (all_finite (b));
      EXPECT_LT (b.getMagnitude (0, b.getNumSamples ()), 0.9f);
      // Without the look-ahead the faulty slice itself is silenced, where
      // the clean run has its hiss.
      const int at = 64 * fault_slice;
      if (! look_ahead)
      {
         EXPECT_EQ (b.getMagnitude (at, 64), 0.f);
         EXPECT_GT (clean.getMagnitude (at, 64), 0.001f);
      }
      const int from = at + 64 + HOST_BLOCK + look;
      EXPECT_NEAR (level_db (b, from), level_db (clean, from), 1.0);

      // Parameters and latency stay; the log line comes once, from a thread
      // that may write.
      for (size_t k = 0; k < params.size (); ++k)
         EXPECT_EQ (p->parameters [k]->getValue (), params [k]) << k;
      p->TAVO_prepareToPlay (rate);
      p->TAVO_prepareToPlay (rate);
      EXPECT_EQ (p->latency_reports, reports);
      EXPECT_EQ (log.lines.size (), 1);

      // The reset runs on the audio thread: it takes no memory.
      const velq_test::AllocationCounter counter;
      p->root_node->Reset_DSP_State ();
      EXPECT_EQ (counter.count (), 0u);
   }
}

TEST (TAVO_Engine_Block_Faults, RatesAbove768kHzPassTheAudioUntouched)
{
   const TempUserFolder user;
   const std::unique_ptr <Processor_Stand_In> p = shipped (48000.0, true);
   const velq_test::LogCatcher log;

   for (const double rate : { 1e6, 1e9, double (INF) })
   {
      SCOPED_TRACE (rate);
      p->TAVO_prepareToPlay (rate);
      EXPECT_EQ (p->latency_reports, (std::vector <int> { 912, 0 }));
      // The slots stay as they were prepared.
      EXPECT_EQ (p->root_node->sample_rate, 48000.0);
      EXPECT_EQ (p->root_node->FX_CHAIN.at (0)->FX->get_Sample_Rate (), 48000.0);

      juce::AudioBuffer <float> b = tone_then_pause (48000.0);
      b.setSample (0, 100, 1.5f);
      b.setSample (1, 200, NaN);
      const juce::AudioBuffer <float> in (b);
      p->run_signal (b, HOST_BLOCK);
      for (int ch = 0; ch < 2; ++ch)
      {
         EXPECT_EQ (std::memcmp (b.getReadPointer (ch), in.getReadPointer (ch), sizeof (float) * size_t (b.getNumSamples ())),
                    0);
      }
   }
   EXPECT_EQ (log.lines.size (), 1);

   // Back at a rate the slots take, everything runs again.
   p->TAVO_prepareToPlay (768000.0);
   EXPECT_EQ (p->latency, 14592);
   EXPECT_EQ (p->root_node->sample_rate, 768000.0);
   juce::AudioBuffer <float> b (2, 64);
   b.clear ();
   b.setSample (0, 0, 1.5f);
   p->run (b);
   EXPECT_LE (b.getMagnitude (0, 64), 1.f);
}

TEST (TAVO_Engine_Block_Faults, At384kHzTheGateWorks)
{
   // Up to 768 kHz the gate runs: thresholds at 30 % remove the hiss of
   // the pause and leave the tone.
   const double rate = 384000.0;
   const int look = 7296;
   double pause_db [2];
   double tone_db [2];
   for (const int gated : { 0, 1 })
   {
      const TempUserFolder user;
      const std::unique_ptr <Processor_Stand_In> p = shipped (rate, true);
      EXPECT_EQ (p->latency, look);
      for (int band = 0; band < 8; ++band)
         p->set_param (2 * band, gated ? 0.3f : 0.f);
      juce::AudioBuffer <float> b = tone_then_pause (rate);
      p->run_signal (b, HOST_BLOCK);
      const int tone_end = int (TONE_S * rate) + look;
      pause_db [gated] = level_db (b, tone_end + int (0.05 * rate));
      tone_db [gated] = level_db (juce::AudioBuffer <float> (b.getArrayOfWritePointers (), 2, tone_end - int (0.05 * rate),
                                                             int (0.04 * rate)), 0);
   }
   // Uniform hiss of 0.005 has an RMS level of -50.8 dB.
   EXPECT_NEAR (pause_db [0], -50.8, 1.0);
   EXPECT_LT (pause_db [1], pause_db [0] - 20.0);
   EXPECT_NEAR (tone_db [1], tone_db [0], 1.0);
}

TEST (TAVO_Engine_Block_Faults, ARestoredValueYieldsToTheNextHostWrite)
{
   enum Source { HOST_STATE, PRESET_FILE };
   for (const Source source : { HOST_STATE, PRESET_FILE })
   {
      SCOPED_TRACE (source == HOST_STATE ? "host state" : "preset file");
      const TempUserFolder user;
      const std::unique_ptr <Processor_Stand_In> p = shipped (48000.0, false);
      // The first band's threshold as the slot reads it.
      const auto slot_value = [&]
      {
         juce::AudioBuffer <float> b (2, HOST_BLOCK);
         for (int k = 0; k < 4; ++k)
         {
            b.clear ();
            p->run (b);
         }
         return p->root_node->FX_CHAIN.at (0)->FX->get_Param (0).first ();
      };

      p->set_param (0, 0.6f);
      const float at_06 = slot_value ();
      juce::MemoryBlock state;
      p->State_Save (state);
      const juce::File preset = juce::File (user.path ()).getChildFile ("Sixty.txt");
      ASSERT_TRUE (p->root_node->Save_VELQ_Preset (*velq_test::preset_document (*p->root_node),
                                                    preset.getFullPathName ()));
      const auto restore = [&]
      {
         if (source == HOST_STATE)
            p->State_Restore (state.getData (), int (state.getSize ()));
         else
            p->root_node->Load_VELQ_Preset (preset.getFullPathName ().toRawUTF8 (), nullptr);
      };

      p->set_param (0, 0.2f);
      const float at_02 = slot_value ();
      ASSERT_NE (at_02, at_06);

      // The host writes back its automation value before the next block.
      restore ();
      EXPECT_FLOAT_EQ (p->param (0).getValue (), 0.6f);
      p->set_param (0, 0.2f);
      EXPECT_EQ (slot_value (), at_02);

      // Without a later write the restored value stays.
      restore ();
      EXPECT_EQ (slot_value (), at_06);
   }
}
