// The built plug-in, loaded and driven through its VST 2.4 entry as a host
// drives it: a host that switches it off and on again (deactivate and
// activate), with or without a new rate, block size or state in between,
// and plays the same input from its start gets what a fresh instance gives
// for that input, to the bit, over the whole run.

#include "support/engine/Test_Designs.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

namespace
{

constexpr int NBR_BANDS = 8;
constexpr float THRESHOLD = 0.3f;
constexpr double RUN_SECONDS = 0.8;

intptr_t host_callback (Vst2::AEffect *, int opcode, int, intptr_t, void *, float)
{
   return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

using Entry = Vst2::AEffect *(*) (Vst2::AEffectDispatcherProc);

// The plug-in stays loaded for the whole program: the framework inside it
// keeps process-wide state.
Entry plugin_entry ()
{
   static void *const library = dlopen (VELQ_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
   return library != nullptr ? reinterpret_cast <Entry> (dlsym (library, "VSTPluginMain")) : nullptr;
}

struct Setting
{
   double rate;
   int block;
};

class Instance
{
public:
   explicit Instance (const Setting &s)
   {
      const Entry entry = plugin_entry ();
      _e = entry != nullptr ? entry (host_callback) : nullptr;
      if (_e == nullptr)
         return;
      dispatch (Vst2::effOpen, 0, 0, nullptr, 0.f);
      activate (s);
   }

   ~Instance ()
   {
      if (_e == nullptr)
         return;
      dispatch (Vst2::effMainsChanged, 0, 0, nullptr, 0.f);
      dispatch (Vst2::effClose, 0, 0, nullptr, 0.f);
   }

   Instance (const Instance &) = delete;
   Instance &operator = (const Instance &) = delete;

   bool loaded () const { return _e != nullptr; }

   // A host's activate: rate and block size first, then switched on.
   void activate (const Setting &s)
   {
      _setting = s;
      dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, float (s.rate));
      dispatch (Vst2::effSetBlockSize, 0, s.block, nullptr, 0.f);
      dispatch (Vst2::effMainsChanged, 0, 1, nullptr, 0.f);
   }

   void deactivate () { dispatch (Vst2::effMainsChanged, 0, 0, nullptr, 0.f); }

   void set_thresholds (float value)
   {
      for (int band = 0; band < NBR_BANDS; ++band)
         _e->setParameter (_e, 2 * band, value);
   }

   void set_parameter (int index, float value) { _e->setParameter (_e, index, value); }

   juce::MemoryBlock chunk ()
   {
      void *data = nullptr;
      const intptr_t size = dispatch (Vst2::effGetChunk, 0, 0, &data, 0.f);
      return (data != nullptr && size > 0) ? juce::MemoryBlock (data, size_t (size)) : juce::MemoryBlock ();
   }

   void set_chunk (juce::MemoryBlock &chunk)
   {
      dispatch (Vst2::effSetChunk, 0, intptr_t (chunk.getSize ()), chunk.getData (), 0.f);
   }

   // The bursts from position 0 for samples frames in host blocks; both
   // output channels, interleaved by block as they come.
   std::vector <float> play (int samples)
   {
      const int block = _setting.block;
      const size_t len = size_t (block);
      std::vector <float> in_l (len, 0.f), in_r (len, 0.f), out_l (len, 0.f), out_r (len, 0.f);
      float *ins [2] = { in_l.data (), in_r.data () };
      float *outs [2] = { out_l.data (), out_r.data () };
      std::vector <float> kept;
      kept.reserve (size_t (2 * samples + 2 * block));
      for (int pos = 0; pos < samples; pos += block)
      {
         bursts (in_l.data (), in_r.data (), block, pos, _setting.rate);
         _e->processReplacing (_e, ins, outs, block);
         kept.insert (kept.end (), out_l.begin (), out_l.end ());
         kept.insert (kept.end (), out_r.begin (), out_r.end ());
      }
      return kept;
   }

   int latency () const { return _e->initialDelay; }

   // 100 ms of tones over a steady hiss, then 100 ms of hiss alone: the
   // gate opens and closes again and again, from the first sample on.
   static void bursts (float *left, float *right, int n, int at, double rate)
   {
      const int period = int (rate / 10);
      for (int i = 0; i < n; ++i)
      {
         const int k = at + i;
         const double t = k / rate;
         uint32_t h = uint32_t (k) * 2654435761u;
         h ^= h >> 15;
         const float hiss_l = 0.005f * (float (h & 0xffffu) / 32768.f - 1.f);
         const float hiss_r = 0.005f * (float (h >> 16) / 32768.f - 1.f);
         const double two_pi = 2 * juce::MathConstants <double>::pi;
         const float tone = (k / period) % 2 == 0
                          ? float (0.3 * std::sin (two_pi * 220 * t) + 0.15 * std::sin (two_pi * 1760 * t)) : 0.f;
         left [i] = tone + hiss_l;
         right [i] = tone + hiss_r;
      }
   }

private:
   intptr_t dispatch (int opcode, int index, intptr_t value, void *ptr, float opt)
   {
      return _e->dispatcher (_e, opcode, index, value, ptr, opt);
   }

   Vst2::AEffect *_e = nullptr;
   Setting _setting {};
};

// The sample where the two runs first differ, or -1; how many differ.
int first_difference (const std::vector <float> &a, const std::vector <float> &b, int &count)
{
   count = 0;
   int first = -1;
   for (size_t i = 0; i < std::min (a.size (), b.size ()); ++i)
   {
      if (std::memcmp (&a [i], &b [i], sizeof (float)) != 0)
      {
         ++count;
         if (first < 0)
            first = int (i);
      }
   }
   return a.size () == b.size () ? first : int (std::min (a.size (), b.size ()));
}

// Where a sample of a run lies: block, channel, frame of the run.
std::string where (int k, int block)
{
   const int b = k / (2 * block);
   return "frame " + std::to_string (b * block + k % block) + ", channel " + std::to_string ((k / block) % 2 + 1);
}

// The restarted run against the fresh one, with what differs.
void expect_same (const std::vector <float> &restarted, const std::vector <float> &fresh, int block,
                  const std::string &what)
{
   int count = 0;
   const int k = first_difference (restarted, fresh, count);
   EXPECT_EQ (k, -1) << what << ": " << count << " samples differ, the first at " << where (k, block) << ": "
                     << restarted [size_t (std::max (k, 0))] << " where a fresh instance gives "
                     << fresh [size_t (std::max (k, 0))];
}

struct Restart_Case
{
   const char *what;
   enum { mid_stream, new_rate_and_block, foreign_state } kind;
};

const Setting settings [] = { { 48000.0, 256 }, { 96000.0, 64 } };

class Plugin_Restart : public ::testing::Test
{
protected:
   void SetUp () override
   {
      ASSERT_NE (plugin_entry (), nullptr) << dlerror ();
   }
};

TEST_F (Plugin_Restart, a_restarted_instance_plays_as_a_fresh_one)
{
   const Restart_Case cases [] =
   {
      { "suspend and resume mid-stream", Restart_Case::mid_stream },
      { "suspend, new rate and block size, resume", Restart_Case::new_rate_and_block },
      { "suspend, another instance's state, resume", Restart_Case::foreign_state },
   };
   for (const Setting &s : settings)
   {
      const int samples = int (s.rate * RUN_SECONDS);
      for (const Restart_Case &c : cases)
      {
         const std::string what = std::string (c.what) + " at " + std::to_string (int (s.rate)) + " Hz, block "
                                + std::to_string (s.block);
         // The fresh instance gives its state to the foreign-state case.
         Instance fresh (s);
         ASSERT_TRUE (fresh.loaded ());
         fresh.set_thresholds (THRESHOLD);
         juce::MemoryBlock state = fresh.chunk ();

         const Setting other = (s.block == 256) ? settings [1] : settings [0];
         Instance used (c.kind == Restart_Case::new_rate_and_block ? other : s);
         used.set_thresholds (c.kind == Restart_Case::foreign_state ? 0.6f : THRESHOLD);
         used.play (samples / 2);
         used.deactivate ();
         if (c.kind == Restart_Case::foreign_state)
            used.set_chunk (state);
         used.activate (s);
         const std::vector <float> restarted = used.play (samples);
         const std::vector <float> expected = fresh.play (samples);
         ASSERT_EQ (used.latency (), int (std::floor (s.rate * 0.019))) << what;
         expect_same (restarted, expected, s.block, what);

         if (c.kind == Restart_Case::mid_stream)
         {
            // Tones pass the gate and the hiss between them is gated, or
            // the comparison proves little.
            float loud = 0, quiet = 0;
            const int period = int (s.rate / 10);
            for (size_t k = 0; k < expected.size (); ++k)
            {
               const int frame = int (k / size_t (2 * s.block)) * s.block + int (k % size_t (s.block)) - used.latency ();
               const float x = std::fabs (expected [k]);
               if (frame > 0 && (frame / period) % 2 == 0 && frame % period > period / 10)
                  loud = std::max (loud, x);
               if (frame > 0 && (frame / period) % 2 == 1 && frame % period > period / 2)
                  quiet = std::max (quiet, x);
            }
            EXPECT_GT (loud, 0.2f) << what;
            EXPECT_LT (quiet, 0.002f) << what;
         }
      }
   }
}

// Plays a design from an update file fresh, and restarted mid-stream, at
// both settings; the output must differ from the built-in design's.
void expect_design_restarts_as_a_fresh_one (const juce::String &design, const std::string &name)
{
   // What the built-in design alone gives, to see the update taken.
   std::vector <float> built_in [2];
   for (int k = 0; k < 2; ++k)
   {
      Instance plain (settings [k]);
      plain.set_thresholds (THRESHOLD);
      built_in [k] = plain.play (int (settings [k].rate * RUN_SECONDS));
   }
   const velq_test::Update_File update (design);
   ASSERT_TRUE (update.written ()) << "XDG_CONFIG_HOME must name a folder for the user's files";
   for (int k = 0; k < 2; ++k)
   {
      const Setting &s = settings [k];
      const int samples = int (s.rate * RUN_SECONDS);
      const std::string what = name + " at " + std::to_string (int (s.rate)) + " Hz, block " + std::to_string (s.block);
      Instance fresh (s);
      Instance used (s);
      ASSERT_TRUE (fresh.loaded () && used.loaded ());
      fresh.set_thresholds (THRESHOLD);
      used.set_thresholds (THRESHOLD);
      used.play (samples / 2);
      used.deactivate ();
      used.activate (s);
      const std::vector <float> expected = fresh.play (samples);
      EXPECT_NE (expected, built_in [k]) << what << ": the design was not taken";
      expect_same (used.play (samples), expected, s.block, what);
   }
}

TEST_F (Plugin_Restart, a_design_with_every_effect_type_restarts_as_a_fresh_one)
{
   int slots = 0;
   const juce::String design = velq_test::every_type_design (&slots);
   EXPECT_EQ (slots, 41);
   expect_design_restarts_as_a_fresh_one (design, "every type");
}

TEST_F (Plugin_Restart, a_free_running_generator_starts_its_run_anew)
{
   expect_design_restarts_as_a_fresh_one (velq_test::free_running_design (), "free-running Dry/Wet");
}

// A switch the host set before the first block: a fresh instance goes into
// it over its first frames, and so must a restarted one, mid-stream, with
// the switch on all along.
TEST_F (Plugin_Restart, a_switch_set_before_the_first_block_is_entered_as_a_fresh_instance_enters_it)
{
   struct Switch { const char *name; int index; };
   const Switch switches [] =
   {
      { "BYPASS", 17 }, { "GATE INVERT", 16 },
      { "SUB SOLO", 1 }, { "LOW SOLO", 3 }, { "LOW MID SOLO", 5 }, { "MID LOW SOLO", 7 },
      { "MID SOLO", 9 }, { "MID HIGH SOLO", 11 }, { "HIGH SOLO", 13 }, { "HIGHER SOLO", 15 },
   };
   for (const Setting &s : settings)
   {
      const int samples = int (s.rate * RUN_SECONDS);
      for (const Switch &sw : switches)
      {
         const std::string what = std::string (sw.name) + " on at " + std::to_string (int (s.rate)) + " Hz, block "
                                + std::to_string (s.block);
         Instance fresh (s);
         Instance used (s);
         ASSERT_TRUE (fresh.loaded () && used.loaded ());
         for (Instance *i : { &fresh, &used })
         {
            i->set_thresholds (THRESHOLD);
            i->set_parameter (sw.index, 1.f);
         }
         used.play (samples / 2);
         used.deactivate ();
         used.activate (s);
         expect_same (used.play (samples), fresh.play (samples), s.block, what);
      }
   }
}

} // namespace
