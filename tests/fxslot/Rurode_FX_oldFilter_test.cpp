#include "fxslot/Rurode_FX_oldFilter.h"

#include "Classic_Slot.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/Live_Control_Keys.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{

struct Msg
{
   int pos;
   int b0;
   int b1;
   int b2;

   bool operator == (const Msg &o) const
   {
      return pos == o.pos && b0 == o.b0 && b1 == o.b1 && b2 == o.b2;
   }
};

std::ostream &operator << (std::ostream &os, const Msg &m)
{
   return os << std::hex << m.b0 << " " << m.b1 << " " << m.b2 << std::dec << " @" << m.pos;
}

// The buffer's messages in its order, appended to out.
void collect (const juce::MidiBuffer &midi, std::vector <Msg> &out)
{
   for (const juce::MidiMessageMetadata meta : midi)
   {
      EXPECT_EQ (meta.numBytes, 3);
      out.push_back ({ meta.samplePosition, meta.data [0], meta.data [1], meta.data [2] });
   }
}

// Performs one action and returns the messages in the buffer's order.
std::vector <Msg> act (Rurode_FX_oldFilter &lc, int action, int pos = 0, int nbr_spl = 64)
{
   juce::MidiBuffer midi;
   lc.Send_LIVE_CONTROL_Message (midi, pos, action, nbr_spl);
   std::vector <Msg> out;
   collect (midi, out);
   return out;
}

Msg cc (int ctrl, int val, int pos)
{
   return { pos, 0xB0, ctrl, val };
}

} // namespace

TEST (Rurode_FX_oldFilter, starts_waiting_for_song_0_at_the_default_level)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_EQ (lc.song, 0);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_TRUE (lc.waiting);
   EXPECT_EQ (lc.level, 0.8538);
}

TEST (Rurode_FX_oldFilter, level_byte_is_the_nearest_of_127_steps_in_single_precision)
{
   const std::pair <double, int> cases [] =
   {
      { -1.0, 0 }, { 0.0, 0 }, { 0.5, 64 }, { 0.8538, 108 }, { 0.8638, 110 }, { 0.8438, 107 },
      { 0.999, 127 }, { 1.0, 127 }, { 2.0, 127 },
   };
   for (auto [level, byte] : cases)
   {
      EXPECT_EQ (Rurode_FX_oldFilter::Level_To_Byte (level), byte) << level;
   }

   Rurode_FX_oldFilter lc (44100);
   lc.level = 0.5;
   EXPECT_EQ (act (lc, 9, 3), (std::vector <Msg> { cc (28, 64, 3) }));
   lc.level = 0;
   EXPECT_EQ (act (lc, 6), (std::vector <Msg> { cc (28, 0, 0) }));
   EXPECT_EQ (lc.level, 0.0);
   lc.level = 1;
   EXPECT_EQ (act (lc, 7), (std::vector <Msg> { cc (28, 127, 0) }));
   EXPECT_EQ (lc.level, 1.0);
   lc.level = Rurode_FX_oldFilter::LEVEL_DEFAULT;
   EXPECT_EQ (act (lc, 7), (std::vector <Msg> { cc (28, 110, 0) }));
}

TEST (Rurode_FX_oldFilter, pulses_and_indicators)
{
   struct Case
   {
      int action;
      std::vector <Msg> msgs;
      int indicator;
      float ind_val;
   };
   const Case cases [] =
   {
      { 2,  { cc (25, 127, 10), cc (32, 127, 10), cc (25, 0, 12), cc (32, 0, 12) }, Rurode_FX_oldFilter::Indicator_REC,   1 },
      { 3,  { cc (25, 127, 10), cc (25, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_REC,   0 },
      { 4,  { cc (26, 127, 10), cc (26, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_UNDO,  1 },
      { 5,  { cc (27, 127, 10), cc (27, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_CLEAR, 1 },
      { 10, { cc (30, 127, 10), cc (30, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_PLAY,  1 },
      { 11, { cc (29, 127, 10), cc (29, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_STOP,  1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.action);
      Rurode_FX_oldFilter lc (44100);
      lc.record_state = true;
      lc.indicator [Rurode_FX_oldFilter::Indicator_REC] = 0.5f;
      EXPECT_EQ (act (lc, c.action, 10), c.msgs);
      EXPECT_EQ (lc.indicator [c.indicator], c.ind_val);
      EXPECT_EQ (lc.undo_follows, c.action == 4);
      EXPECT_EQ (lc.record_state, c.action != 5);
   }
}

TEST (Rurode_FX_oldFilter, songs_and_markers)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_TRUE (act (lc, 12 + 3).empty ());
   EXPECT_EQ (lc.song, 3);
   EXPECT_EQ (act (lc, 28, 20), (std::vector <Msg> { { 20, 0x93, 0x00, 0x40 }, { 22, 0x83, 0x00, 0x40 } }));
   EXPECT_EQ (act (lc, 28 + 15), (std::vector <Msg> { { 0, 0x93, 15, 0x40 }, { 2, 0x83, 15, 0x40 } }));
   EXPECT_EQ (lc.marker, 15);

   // Next song: marker back to 0, waiting for the start, nothing sent.
   EXPECT_TRUE (act (lc, 0).empty ());
   EXPECT_EQ (lc.song, 4);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_TRUE (lc.waiting);
   lc.song = 15;
   lc.marker = 7;
   lc.waiting = false;
   EXPECT_TRUE (act (lc, 0).empty ());
   EXPECT_EQ (lc.song, 15);
   EXPECT_EQ (lc.marker, 7);
   EXPECT_FALSE (lc.waiting);

   // Next marker while not waiting; none after 15.
   EXPECT_EQ (act (lc, 1), (std::vector <Msg> { { 0, 0x9F, 8, 0x40 }, { 2, 0x8F, 8, 0x40 } }));
   EXPECT_EQ (lc.marker, 8);
   lc.marker = 15;
   EXPECT_TRUE (act (lc, 1).empty ());
   EXPECT_EQ (lc.marker, 15);
   EXPECT_FALSE (lc.waiting);

   // Beyond the table only the undo flag changes.
   act (lc, 4);
   ASSERT_TRUE (lc.undo_follows);
   for (int action : { 44, 100, -1 })
   {
      EXPECT_TRUE (act (lc, action).empty ());
      EXPECT_FALSE (lc.undo_follows);
      EXPECT_EQ (lc.song, 15);
      EXPECT_EQ (lc.marker, 15);
   }
}

TEST (Rurode_FX_oldFilter, starting_a_song)
{
   Rurode_FX_oldFilter lc (44100);
   lc.level = 0.2;
   lc.record_state = true;
   lc.level_mode = true;
   lc.indicator [Rurode_FX_oldFilter::Indicator_REC] = 1;
   EXPECT_EQ (act (lc, 1, 5), (std::vector <Msg> {
      cc (27, 127, 5), cc (28, 108, 5), cc (27, 0, 7),
      { 9, 0x90, 0, 0x40 }, { 11, 0x80, 0, 0x40 },
      cc (30, 127, 13), cc (30, 0, 15),
      cc (31, 127, 17), cc (31, 0, 19) }));
   EXPECT_FALSE (lc.waiting);
   EXPECT_EQ (lc.level, 0.8538);
   EXPECT_FALSE (lc.record_state);
   EXPECT_FALSE (lc.level_mode);
   EXPECT_EQ (lc.indicator [Rurode_FX_oldFilter::Indicator_REC], 0.0f);

   // Another song or marker: no play pulse.
   lc.waiting = true;
   lc.song = 2;
   lc.marker = 5;
   EXPECT_EQ (act (lc, 1, 0), (std::vector <Msg> {
      cc (27, 127, 0), cc (28, 108, 0), cc (27, 0, 2),
      { 4, 0x92, 5, 0x40 }, { 6, 0x82, 5, 0x40 },
      cc (31, 127, 12), cc (31, 0, 14) }));
}

TEST (Rurode_FX_oldFilter, reset_and_stop)
{
   Rurode_FX_oldFilter lc (44100);
   lc.song = 3;
   lc.marker = 4;
   lc.waiting = false;
   EXPECT_EQ (act (lc, 8, 1), (std::vector <Msg> {
      cc (29, 127, 1), cc (29, 0, 3),
      { 5, 0x90, 0, 0x40 }, { 7, 0x80, 0, 0x40 },
      cc (27, 127, 9), cc (27, 0, 11),
      cc (31, 127, 13), cc (31, 0, 13) }));
   EXPECT_TRUE (lc.waiting);
   EXPECT_EQ (lc.song, 0);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_EQ (lc.indicator [Rurode_FX_oldFilter::Indicator_RESET], 1.0f);
}

// Messages due after the slice's end land on its last sample, in the order
// the sequence lists them, so none falls outside the host block.
TEST (Rurode_FX_oldFilter, late_messages_stay_in_a_short_slice)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_EQ (act (lc, 1, 0, 4), (std::vector <Msg> {
      cc (27, 127, 0), cc (28, 108, 0), cc (27, 0, 2),
      { 3, 0x90, 0, 0x40 }, { 3, 0x80, 0, 0x40 },
      cc (30, 127, 3), cc (30, 0, 3), cc (31, 127, 3), cc (31, 0, 3) }));
   EXPECT_EQ (act (lc, 8, 60, 4), (std::vector <Msg> {
      cc (29, 127, 60), cc (29, 0, 62),
      { 63, 0x90, 0, 0x40 }, { 63, 0x80, 0, 0x40 },
      cc (27, 127, 63), cc (27, 0, 63), cc (31, 127, 63), cc (31, 0, 63) }));
   EXPECT_EQ (act (lc, 10, 7, 1), (std::vector <Msg> { cc (30, 127, 7), cc (30, 0, 7) }));
}

TEST (Rurode_FX_oldFilter, no_allocation_into_a_sized_buffer)
{
   Rurode_FX_oldFilter lc (44100);
   juce::MidiBuffer midi;
   midi.ensureSize (4096);
   velq_test::AllocationCounter counter;
   for (int action = 0; action < 50; ++action)
   {
      lc.Send_LIVE_CONTROL_Message (midi, action % 60, action, 64);
   }
   EXPECT_EQ (counter.count (), 0u);
   EXPECT_GT (midi.getNumEvents (), 50);
}

// What each action leaves to announce (-1: nothing new), from the start of
// its prompt; a new song also restarts the announcement timer, so that the
// song's own announcement follows 1.8 s later.
TEST (Rurode_FX_oldFilter, actions_announce_their_prompts)
{
   struct Case
   {
      int action;
      bool waiting;
      int song;
      int marker;
      int prompt;
   };
   const Case cases [] =
   {
      { 0, true, 0, 0, 12 }, { 0, true, 15, 0, -1 }, { 1, true, 0, 0, 13 }, { 1, false, 0, 3, 6 },
      { 1, false, 0, 15, -1 }, { 2, false, 0, 0, 0 }, { 3, false, 0, 0, 2 }, { 4, false, 0, 0, 7 },
      { 5, false, 0, 0, 8 }, { 6, false, 0, 0, 9 }, { 7, false, 0, 0, 10 }, { 8, false, 0, 0, -1 },
      { 9, false, 0, 0, -1 }, { 10, false, 0, 0, -1 }, { 11, false, 0, 0, -1 }, { 12 + 5, false, 0, 0, -1 },
      { 28 + 5, false, 0, 0, -1 }, { 44, false, 0, 0, -1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.action);
      Rurode_FX_oldFilter lc (44100);
      lc.waiting = c.waiting;
      lc.song = c.song;
      lc.marker = c.marker;
      lc.announcement_pos = 17;
      act (lc, c.action);
      EXPECT_EQ (lc.announcement, c.prompt);
      EXPECT_EQ (lc.announcement_pos, (c.prompt >= 0) ? 0 : 17);
      EXPECT_EQ (lc.announcement_timer, (c.action == 0 && c.prompt >= 0) ? 0.9 : 2.7);
   }
}

namespace
{

constexpr int N = 64;
constexpr double RATE = 44100;
using LC = Rurode_FX_oldFilter;

// The twelve parameters of one slice, each one value, "On" set.
struct Params
{
   Params ()
   {
      for (int i = 0; i <= LC::P_ON; ++i)
      {
         values [i].fill (0.0f);
         params [i] = FX_Param_Values { values [i].data (), 0 };
      }
      values [LC::P_ON].fill (1.0f);
   }

   std::array <std::array <float, N + 1>, LC::P_ON + 1> values;
   FX_Param_Values params [LC::P_ON + 1];
};

} // namespace

// While a song waits at marker 0, every 2.7 s of processed audio announce
// it: prompt 4 for song 0, 14 + song for the others; an announcement still
// playing is not replaced, but the timer runs on.
TEST (Rurode_FX_oldFilter, a_waiting_song_is_announced_every_2_7_seconds)
{
   struct Case
   {
      int song;
      bool waiting;
      int marker;
      int pending;
      double timer;
      int prompt;
   };
   const Case cases [] =
   {
      { 0, true, 0, -1, 2.7, 4 }, { 3, true, 0, -1, 2.7, 17 }, { 15, true, 0, -1, 2.7, 29 },
      { 3, true, 0, -1, 2.69, -1 }, { 3, false, 0, -1, 2.7, -1 }, { 3, true, 1, -1, 2.7, -1 },
      { 3, true, 0, 7, 2.7, 7 },
   };
   // Long silent prompts keep an announcement pending after its slice.
   const std::vector <float> silence (100000, 0.0f);
   const double dt = N / RATE;
   for (const Case &c : cases)
   {
      SCOPED_TRACE (&c - cases);
      LC lc (RATE);
      for (LC::Prompt &p : lc.prompts)
      {
         p = { silence.data (), int64_t (silence.size ()) };
      }
      lc.start_up = 0;
      lc.song = c.song;
      lc.waiting = c.waiting;
      lc.marker = c.marker;
      lc.announcement = c.pending;
      lc.announcement_timer = c.timer;
      Params p;
      Live_Control_Keys keys;
      juce::MidiBuffer midi;
      float left [N] = {};
      float right [N] = {};
      lc.filter_Live_Control (left, right, p.params, keys, midi, 0, N);
      EXPECT_EQ (lc.announcement, c.prompt);
      const bool counting = c.waiting && c.marker == 0;
      const bool due = counting && c.timer + dt > 2.7;
      EXPECT_DOUBLE_EQ (lc.announcement_timer, c.timer + (counting ? dt : 0.0) - (due ? 2.7 : 0.0));
      EXPECT_TRUE (midi.isEmpty ());
   }
}

// A loaded prompt (none is loaded by the plug-in) is added to both channels
// at 0.27, so the stereo image stays; the first one falls due on the first
// slice after start-up and the next 2.7 s later.
TEST (Rurode_FX_oldFilter, a_loaded_prompt_plays_on_both_channels)
{
   velq_test::Classic_Slot s (9);
   LC &lc = s.engine <LC> ();
   std::vector <float> prompt (100);
   for (size_t k = 0; k < prompt.size (); ++k)
   {
      prompt [k] = float (k) / 100.0f - 0.5f;
   }
   lc.prompts [4] = { prompt.data (), int64_t (prompt.size ()) };
   s.run_silence (LC::START_UP_SLICES);

   const int len = 4 * int (RATE);
   const std::vector <float> in_l = velq_test::make_noise (len, 31, 0.5f);
   const std::vector <float> in_r = velq_test::make_noise (len, 32, 0.5f);
   std::vector <float> left = in_l;
   std::vector <float> right = in_r;
   s.run (left, right);
   for (int k = 0; k < 100; ++k)
   {
      ASSERT_EQ (left [k], in_l [k] + 0.27f * prompt [k]) << k;
      ASSERT_EQ (right [k], in_r [k] + 0.27f * prompt [k]) << k;
   }
   std::vector <int> changed;
   for (int k = 100; k < len; ++k)
   {
      if (left [k] != in_l [k] || right [k] != in_r [k])
      {
         changed.push_back (k);
      }
   }
   // The timer passes 2.7 s again 1860 slices later: 2.7 s is 1860.47
   // slices of 64 samples.
   ASSERT_FALSE (changed.empty ());
   EXPECT_EQ (changed.front (), 1860 * N);
   EXPECT_LT (changed.back (), 1860 * N + 100);
   EXPECT_EQ (lc.announcement, -1);
}

namespace
{

Live_Control_Keys &keys ()
{
   return Live_Control_Keys::shared ();
}

enum class Key { PAGE_UP, PAGE_DOWN };

// A Live Control slot at 44.1 kHz driven in slices by the process's Page Up
// and Page Down keys, fed with stereo noise, its MIDI collected slice by
// slice into a sized buffer. At its end it checks what holds whatever a
// test does: the audio came out as it went in, and no slice allocated.
class Live_Slot
{
public:
   static constexpr double PRESS_MS = 20;
   static constexpr double SETTLE_MS = 500;   // lets a press resolve

   explicit Live_Slot (bool past_start_up = true, int slice_len = N, int pos = 0)
   :  _len (slice_len)
   ,  _in_l (velq_test::make_noise (N * 97, 41, 0.5f))
   ,  _in_r (velq_test::make_noise (N * 97, 42, 0.5f))
   {
      keys ().set_Page_Up (false);
      keys ().set_Page_Down (false);
      _s.chain ().start_sample = pos;
      _s.chain ().midi.ensureSize (4096);
      if (past_start_up)
      {
         run (LC::START_UP_SLICES);
      }
   }

   ~Live_Slot ()
   {
      keys ().set_Page_Up (false);
      keys ().set_Page_Down (false);
      EXPECT_EQ (_altered, 0) << "samples changed";
      EXPECT_EQ (_allocations, 0u) << "allocations in slices";
   }

   velq_test::Classic_Slot &slot () { return _s; }
   LC &engine () { return _s.engine <LC> (); }
   size_t allocations () const { return _allocations; }

   // One slice of n samples with the keys as they are.
   std::vector <Msg> slice (int n)
   {
      float l [N];
      float r [N];
      std::copy (_in_l.begin () + _noise_pos, _in_l.begin () + _noise_pos + n, l);
      std::copy (_in_r.begin () + _noise_pos, _in_r.begin () + _noise_pos + n, r);
      {
         velq_test::AllocationCounter counter;
         _s.chain ().process (l, r, n);
         _allocations += counter.count ();
      }
      for (int k = 0; k < n; ++k)
      {
         _altered += (l [k] != _in_l [_noise_pos + k] || r [k] != _in_r [_noise_pos + k]) ? 1 : 0;
      }
      _noise_pos = (_noise_pos + N) % int (_in_l.size ());
      std::vector <Msg> sent;
      collect (_s.chain ().midi, sent);
      _s.chain ().midi.clear ();
      return sent;
   }

   // count slices with the keys as they are.
   std::vector <Msg> run (int count)
   {
      std::vector <Msg> sent;
      for (int i = 0; i < count; ++i)
      {
         const std::vector <Msg> m = slice (_len);
         sent.insert (sent.end (), m.begin (), m.end ());
      }
      return sent;
   }

   // The slices that cover ms milliseconds with the key held or not.
   std::vector <Msg> key (Key k, bool held, double ms)
   {
      if (k == Key::PAGE_UP)
      {
         keys ().set_Page_Up (held);
      }
      else
      {
         keys ().set_Page_Down (held);
      }
      return run (int (std::ceil (ms * 0.001 * RATE / _len)));
   }

   // Gestures of one key, each left to resolve; the other key stays as it is.
   std::vector <Msg> single (Key k = Key::PAGE_DOWN)
   {
      return press_release (k, PRESS_MS);
   }

   std::vector <Msg> double_press (Key k = Key::PAGE_DOWN)
   {
      std::vector <Msg> sent = key (k, true, PRESS_MS);
      append (sent, key (k, false, PRESS_MS));
      append (sent, press_release (k, PRESS_MS));
      return sent;
   }

   std::vector <Msg> press_release (Key k, double ms)
   {
      std::vector <Msg> sent = key (k, true, ms);
      append (sent, key (k, false, SETTLE_MS));
      return sent;
   }

   // Page Up held, then a long Page Down.
   void enter_level_mode ()
   {
      keys ().set_Page_Up (true);
      EXPECT_TRUE (press_release (Key::PAGE_DOWN, 1200).empty ());
      EXPECT_TRUE (engine ().level_mode);
   }

private:
   static void append (std::vector <Msg> &to, const std::vector <Msg> &m)
   {
      to.insert (to.end (), m.begin (), m.end ());
   }

   velq_test::Classic_Slot _s { 9 };
   int _len;
   std::vector <float> _in_l;
   std::vector <float> _in_r;
   int _noise_pos = 0;
   int _altered = 0;
   size_t _allocations = 0;
};

// What a single Page Down sends to start song 0 at marker 0 at p.
std::vector <Msg> start_song_0 (int p)
{
   return {
      cc (27, 127, p), cc (28, 108, p), cc (27, 0, p + 2),
      { p + 4, 0x90, 0, 0x40 }, { p + 6, 0x80, 0, 0x40 },
      cc (30, 127, p + 8), cc (30, 0, p + 10),
      cc (31, 127, p + 12), cc (31, 0, p + 14) };
}

std::vector <Msg> pulse (int ctrl, int p = 0)
{
   return { cc (ctrl, 127, p), cc (ctrl, 0, p + 2) };
}

} // namespace

// "Song" and "Marker" to the nearest of 16 steps; anything that is not in
// 0 .. 1 reads as its end or 0.
TEST (Live_Control_Slot, song_and_marker_are_taken_at_the_nearest_step)
{
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const std::pair <float, int> cases [] =
   {
      { 0.0f, 0 }, { 0.03f, 0 }, { 0.04f, 1 }, { 0.2f, 3 }, { 0.6f, 9 }, { 0.96f, 14 },
      { 0.97f, 15 }, { 1.0f, 15 }, { 2.0f, 15 }, { -1.0f, 0 }, { nan, 0 },
   };
   for (const auto &[v, index] : cases)
   {
      Live_Slot live (false);
      live.slot ().set (LC::P_SONG, v);
      live.slot ().set (LC::P_MARKER, v);
      live.run (LC::START_UP_SLICES);
      EXPECT_EQ (live.engine ().song, index) << v;
      EXPECT_EQ (live.engine ().marker, index) << v;
   }
}

// Ten processed slices (switched off and empty ones do not count) take the
// parameters over and nothing else: a key held through them is never seen,
// and later parameter changes do nothing.
TEST (Live_Control_Slot, the_first_ten_slices_only_take_over_the_parameters)
{
   Live_Slot live (false);
   velq_test::Classic_Slot &s = live.slot ();
   keys ().set_Page_Down (true);
   s.set (LC::P_ON, 0.0f);
   EXPECT_TRUE (live.run (3).empty ());
   s.set (LC::P_ON, 1.0f);
   EXPECT_TRUE (live.slice (0).empty ());
   s.set (LC::P_SONG, 0.6f);
   s.set (LC::P_MARKER, 0.6f);
   EXPECT_TRUE (live.run (LC::START_UP_SLICES - 1).empty ());
   EXPECT_EQ (live.engine ().song, 9);

   // The tenth: song 3, marker 6, recording, the level's last value.
   s.set (LC::P_SONG, 0.2f);
   s.set (LC::P_MARKER, 0.4f);
   s.set (LC::P_REC, 1.0f);
   std::vector <float> level (N, 0.1f);
   level [N - 1] = 0.5f;
   s.set_per_sample (LC::P_LEVEL, level);
   EXPECT_TRUE (live.run (1).empty ());
   EXPECT_EQ (live.engine ().song, 3);
   EXPECT_EQ (live.engine ().marker, 6);
   EXPECT_TRUE (live.engine ().record_state);
   EXPECT_EQ (live.engine ().level, double (0.5f));

   s.set (LC::P_SONG, 0.9f);
   s.set (LC::P_REC, 0.0f);
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, false, 1000).empty ());
   EXPECT_EQ (live.engine ().song, 3);
   EXPECT_TRUE (live.engine ().record_state);

   // Song 3 starts at marker 6: its note on channel 4, no play pulse.
   EXPECT_EQ (live.single (), (std::vector <Msg> {
      cc (27, 127, 0), cc (28, 108, 0), cc (27, 0, 2),
      { 4, 0x93, 6, 0x40 }, { 6, 0x83, 6, 0x40 },
      cc (31, 127, 12), cc (31, 0, 14) }));
   EXPECT_FALSE (live.engine ().record_state);
}

// Page Down alone: a single press starts the waiting song, the next ones
// step through its markers, at the slice's position in the host block.
TEST (Live_Control_Slot, a_single_page_down_starts_the_song_then_steps_the_markers)
{
   for (const int p : { 0, 16 })
   {
      SCOPED_TRACE (p);
      Live_Slot live (true, N, p);
      EXPECT_EQ (live.single (), start_song_0 (p));
      EXPECT_FALSE (live.engine ().waiting);
      EXPECT_EQ (live.single (), (std::vector <Msg> { { p, 0x90, 1, 0x40 }, { p + 2, 0x80, 1, 0x40 } }));
      EXPECT_EQ (live.single (), (std::vector <Msg> { { p, 0x90, 2, 0x40 }, { p + 2, 0x80, 2, 0x40 } }));
      EXPECT_EQ (live.engine ().marker, 2);
   }
}

// Page Down held: the next song after about 1.1 s (up to 15), silently;
// held to about 3.5 s, the reset sequence.
TEST (Live_Control_Slot, holding_page_down_selects_the_next_song_then_resets)
{
   Live_Slot live;
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, true, 1050).empty ());
   EXPECT_EQ (live.engine ().song, 0);
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, true, 100).empty ());
   EXPECT_EQ (live.engine ().song, 1);
   EXPECT_TRUE (live.engine ().waiting);
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, true, 3400 - 1150).empty ());
   EXPECT_EQ (live.key (Key::PAGE_DOWN, true, 200), (std::vector <Msg> {
      cc (29, 127, 0), cc (29, 0, 2),
      { 4, 0x90, 0, 0x40 }, { 6, 0x80, 0, 0x40 },
      cc (27, 127, 8), cc (27, 0, 10),
      cc (31, 127, 12), cc (31, 0, 12) }));
   EXPECT_EQ (live.engine ().song, 0);
   EXPECT_TRUE (live.engine ().waiting);
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, false, 500).empty ());

   for (int song = 1; song <= 16; ++song)
   {
      EXPECT_TRUE (live.press_release (Key::PAGE_DOWN, 1200).empty ());
      EXPECT_EQ (live.engine ().song, std::min (song, 15));
   }
}

// With Page Up held: single Page Down presses toggle recording, double
// ones undo and, right after an undo, clear.
TEST (Live_Control_Slot, with_page_up_held_page_down_records_undoes_and_clears)
{
   Live_Slot live;
   keys ().set_Page_Up (true);
   EXPECT_EQ (live.single (), (std::vector <Msg> { cc (25, 127, 0), cc (32, 127, 0), cc (25, 0, 2), cc (32, 0, 2) }));
   EXPECT_TRUE (live.engine ().record_state);
   EXPECT_EQ (live.single (), pulse (25));
   EXPECT_FALSE (live.engine ().record_state);
   EXPECT_EQ (live.double_press (), pulse (26));
   EXPECT_EQ (live.double_press (), pulse (27));
   EXPECT_EQ (live.double_press (), pulse (26));

   // Letting go of Page Up forgets the undo; Page Down alone ignores doubles.
   EXPECT_TRUE (live.key (Key::PAGE_UP, false, 20).empty ());
   EXPECT_TRUE (live.double_press ().empty ());
   keys ().set_Page_Up (true);
   EXPECT_EQ (live.double_press (), pulse (26));
   EXPECT_TRUE (live.engine ().waiting);
}

// Level mode, entered with Page Up held and a long Page Down: a single
// press lowers the level by 0.01, a double raises it, a long one resets it
// to 0.8538. Letting go of Page Up leaves the mode.
TEST (Live_Control_Slot, level_mode_steps_the_level)
{
   struct Case
   {
      const char *gesture;
      int byte;
      double level;
   };
   const Case cases [] = { { "single", 107, 0.8438 }, { "double", 110, 0.8638 }, { "long", 108, 0.8538 } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.gesture);
      Live_Slot live;
      live.enter_level_mode ();
      std::vector <Msg> sent;
      switch (c.gesture [0])
      {
      case 's':
         sent = live.single ();
         break;
      case 'd':
         sent = live.double_press ();
         break;
      default:
         live.engine ().level = 0.3;
         sent = live.press_release (Key::PAGE_DOWN, 1200);
         break;
      }
      EXPECT_EQ (sent, (std::vector <Msg> { cc (28, c.byte, 0) }));
      EXPECT_NEAR (live.engine ().level, c.level, 1e-6);   // from the float "Level"
      EXPECT_TRUE (live.engine ().level_mode);

      live.key (Key::PAGE_UP, false, 1);
      EXPECT_FALSE (live.engine ().level_mode);
      EXPECT_EQ (live.engine ().announcement, 31);
      EXPECT_EQ (live.single (), start_song_0 (0));
   }
}

// A double Page Up steps back to the previous song while none has started.
TEST (Live_Control_Slot, a_double_page_up_steps_back_while_the_song_waits)
{
   Live_Slot live;
   live.press_release (Key::PAGE_DOWN, 1200);
   live.press_release (Key::PAGE_DOWN, 1200);
   ASSERT_EQ (live.engine ().song, 2);
   for (const int song : { 1, 0, 0 })
   {
      EXPECT_TRUE (live.double_press (Key::PAGE_UP).empty ());
      EXPECT_EQ (live.engine ().song, song);
   }
   live.press_release (Key::PAGE_DOWN, 1200);
   EXPECT_FALSE (live.single ().empty ());
   EXPECT_FALSE (live.engine ().waiting);
   EXPECT_TRUE (live.double_press (Key::PAGE_UP).empty ());
   EXPECT_EQ (live.engine ().song, 1);
}

// Switched off or given empty slices, the slot neither sends nor sees the
// keys; "Dry/Wet" changes nothing.
TEST (Live_Control_Slot, off_or_empty_slices_do_nothing_and_dry_wet_is_ignored)
{
   {
      Live_Slot live;
      live.slot ().set (LC::P_ON, 0.0f);
      EXPECT_TRUE (live.single ().empty ());
      keys ().set_Page_Down (true);
      for (int i = 0; i < 20; ++i)
      {
         EXPECT_TRUE (live.slice (0).empty ());
      }
      keys ().set_Page_Down (false);
      live.slot ().set (LC::P_ON, 1.0f);
      EXPECT_TRUE (live.key (Key::PAGE_DOWN, false, 1000).empty ());
      EXPECT_TRUE (live.engine ().waiting);
   }
   for (const float dw : { 0.0f, 0.5f, 1.0f })
   {
      Live_Slot live (false);
      live.slot ().set (LC::P_DRY_WET, dw);
      live.run (LC::START_UP_SLICES);
      EXPECT_EQ (live.single (), start_song_0 (0)) << dw;
   }
}

// A rate change keeps song, marker, level and a gesture in progress: the
// key timing stays the one the slot was built with.
TEST (Live_Control_Slot, a_rate_change_keeps_the_state_and_the_gesture)
{
   Live_Slot live;
   live.press_release (Key::PAGE_DOWN, 1200);
   live.enter_level_mode ();
   live.single ();
   keys ().set_Page_Up (false);
   LC &lc = live.engine ();
   ASSERT_EQ (lc.song, 1);
   ASSERT_NEAR (lc.level, 0.8438, 1e-6);

   // The hold comes 758 slices after the press at the rate of construction.
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, true, 0.001).empty ());
   EXPECT_TRUE (live.run (400).empty ());
   Engine_FX &slot = live.slot ().slot ();
   slot.set_Samplerate (96000, 0);
   EXPECT_EQ (lc.get_sample_rate (), 96000.0);
   EXPECT_EQ (lc.get_inv_sample_rate (), 1 / 96000.0);
   EXPECT_EQ (lc.song, 1);
   EXPECT_NEAR (lc.level, 0.8438, 1e-6);
   EXPECT_TRUE (live.run (357).empty ());
   EXPECT_EQ (lc.song, 1);
   EXPECT_TRUE (live.run (1).empty ());
   EXPECT_EQ (lc.song, 2);
   EXPECT_EQ (lc.marker, 0);

   slot.set_Samplerate (8000, 0);
   EXPECT_EQ (lc.get_sample_rate (), 11025.0);
}

// Ten seconds of a waiting song at marker 0 (announcements every 2.7 s):
// both channels pass untouched (the slot's own check) and nothing is sent.
TEST (Live_Control_Slot, stereo_passes_untouched_through_announcements)
{
   Live_Slot live;
   EXPECT_TRUE (live.key (Key::PAGE_DOWN, false, 10000).empty ());
   EXPECT_EQ (live.engine ().announcement, -1);
}

// Host blocks of 70 samples end with a 6-sample slice at 64: a gesture
// resolved there puts every event in 64 .. 69, in the listed order.
TEST (Live_Control_Slot, a_gesture_in_a_short_slice_stays_inside_it)
{
   Live_Slot live (true, 6, 64);
   EXPECT_EQ (live.single (), (std::vector <Msg> {
      cc (27, 127, 64), cc (28, 108, 64), cc (27, 0, 66),
      { 68, 0x90, 0, 0x40 }, { 69, 0x80, 0, 0x40 },
      cc (30, 127, 69), cc (30, 0, 69), cc (31, 127, 69), cc (31, 0, 69) }));
}

// Every gesture of the type, and the start-up, with a sized MIDI buffer:
// the slices allocate nothing.
TEST (Live_Control_Slot, gestures_allocate_nothing)
{
   Live_Slot live (false);
   live.run (LC::START_UP_SLICES);
   EXPECT_FALSE (live.single ().empty ());
   live.press_release (Key::PAGE_DOWN, 1200);
   keys ().set_Page_Up (true);
   EXPECT_FALSE (live.single ().empty ());
   EXPECT_FALSE (live.double_press ().empty ());
   EXPECT_FALSE (live.double_press ().empty ());
   live.enter_level_mode ();
   EXPECT_FALSE (live.single ().empty ());
   EXPECT_FALSE (live.double_press ().empty ());
   EXPECT_FALSE (live.press_release (Key::PAGE_DOWN, 1200).empty ());
   keys ().set_Page_Up (false);
   EXPECT_FALSE (live.press_release (Key::PAGE_DOWN, 3600).empty ());
   EXPECT_EQ (live.allocations (), 0u);
}

// The keys written from another thread while the slices run (in step, so
// that the gestures are timed in audio): a single Page Down, then Page Up
// held with another single.
TEST (Live_Control_Slot, keys_set_from_another_thread_drive_the_gestures)
{
   Live_Slot live;
   const int total = 1000;
   const auto script = [] (int i, bool &up, bool &down)
   {
      up = (i >= 450 && i < 950);
      down = (i >= 10 && i < 24) || (i >= 500 && i < 514);
   };
   std::atomic <int> keys_for { -1 };   // the slice whose keys are written
   std::atomic <int> done { -1 };       // the last slice processed
   std::thread editor ([&]
   {
      for (int i = 0; i < total; ++i)
      {
         while (done.load () < i - 1)
         {
            std::this_thread::yield ();
         }
         bool up = false;
         bool down = false;
         script (i, up, down);
         keys ().set_Page_Up (up);
         keys ().set_Page_Down (down);
         keys_for.store (i);
      }
   });
   std::vector <Msg> sent;
   for (int i = 0; i < total; ++i)
   {
      while (keys_for.load () < i)
      {
         std::this_thread::yield ();
      }
      const std::vector <Msg> m = live.slice (N);
      sent.insert (sent.end (), m.begin (), m.end ());
      done.store (i);
   }
   editor.join ();
   std::vector <Msg> want = start_song_0 (0);
   for (const Msg &m : { cc (25, 127, 0), cc (32, 127, 0), cc (25, 0, 2), cc (32, 0, 2) })
   {
      want.push_back (m);
   }
   EXPECT_EQ (sent, want);
}
