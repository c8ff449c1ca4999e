/*
 * Checks what a two-headed, pitch-shifting delay reader outputs while its delay jumps, glides or
 * is transposed. PitchRig owns the source signal, the line and the reader, and moves them in
 * lockstep: a block of source enters the line, the reader then produces the output for those same
 * samples, and _pos counts the source used so far. Tests about delay positions feed a ramp, whose
 * output value reveals the position read. The transposition tests feed sines and compare levels,
 * or two readers with each other. Expected values are computed from _pos as it stood just before
 * the checked run.
 */
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReaderPitch.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using mfx::dsp::dly::DelayLine;
using mfx::dsp::dly::DelayLineReaderPitch;
using mfx::dsp::rspl::InterpolatorHermite43;

constexpr int BLK = 64;

// A quarter per sample: an output of 46.5 was read at position 186. Quarters are exact in float at
// these sizes, so a whole-sample delay can be compared with ASSERT_EQ.
float ramp (double t) { return float (t * 0.25); }

// The smooth window (3 - 2x) x^2 over len samples, 1 beyond.
std::vector<float> make_window (int len)
{
   // The three entries from index len on hold 1. PlainChangeCrossfadesThroughTheWindow looks up
   // index len for the samples after the fade, where the new delay must count in full.
   std::vector<float> w (size_t (len + 3));
   for (size_t i = 0; i < w.size (); ++ i)
   {
      const float x = std::min (float (i) / float (len), 1.f);
      w [i] = (3 - 2 * x) * x * x;
   }
   return w;
}

// Blocks are written into the line first, then read.
class PitchRig
{
public:
   PitchRig (double fs, std::vector<float> src, int tmp_len)
   :  _fs (fs)
   ,  _src (std::move (src))
   ,  _tmp (size_t (tmp_len))
   {
      _line.set_sample_freq (fs, 0);
      _line.set_interpolator (_interp);
      // A block is already in the line when it is read, which puts the oldest sample needed one
      // block further back than the delay itself. The extra BLK / fs makes room for that on top of
      // 0.64 s.
      _line.set_max_delay_time (BLK / fs + 0.64);
      _line.clear_buffers ();
      _reader.set_delay_line (_line);
      _reader.set_tmp_buf (_tmp.data (), tmp_len);
   }

   // Moves the reader to dly samples at once, without crossfade.
   void jump_to (double dly_spl)
   {
      // With a transition length of 0, the change alone would lead to a crossfade. Clearing
      // straight afterwards makes the new delay current, so the next read has no trace of the old
      // one.
      _reader.set_delay_time (float (dly_spl / _fs), 0);
      _reader.clear_buffers ();
   }

   void run (float dst [], int nbr_spl)
   {
      // The end of _src is not checked here: the caller must leave at least nbr_spl samples after
      // _pos. A ramp of 4000 samples lasts 62 whole blocks.
      _line.write_block (_src.data () + _pos, nbr_spl);
      _reader.read_data (dst, nbr_spl);
      _pos += nbr_spl;
   }

   std::vector<float> run_blocks (int nbr_blk)
   {
      std::vector<float> dst (static_cast <size_t> (nbr_blk * BLK));
      for (int b = 0; b < nbr_blk; ++ b)
      {
         run (dst.data () + b * BLK, BLK);
      }
      return dst;
   }

   double _fs;
   std::vector<float> _src;
   // The reader gets a pointer into this buffer, so it is declared before _reader and destroyed
   // after it. _interp stands before _line for the same reason.
   std::vector<float> _tmp;
   InterpolatorHermite43 _interp;
   DelayLine _line;
   DelayLineReaderPitch<float> _reader;
   int _pos = 0;
};

std::vector<float> make_ramp (int len)
{
   std::vector<float> v (static_cast <size_t> (len));
   for (size_t i = 0; i < v.size (); ++ i)
   {
      v [i] = ramp (double (i));
   }
   return v;
}

// A power of two, so that delays of whole samples convert exactly.
constexpr double FS = 32768;

TEST (DelayLineReaderPitch, PlainChangeCrossfadesThroughTheWindow)
{
   const int xlen = 100;
   const auto win = make_window (xlen);
   PitchRig rig (FS, make_ramp (4000), 1024);
   rig._reader.set_crossfade_normal (xlen, win.data ());
   rig.jump_to (50);
   // Fills 640 samples of history, so the later read at a delay of 300 starts at position 340,
   // inside the ramp.
   rig.run_blocks (10);
   rig._reader.set_delay_time (float (300 / FS), 0);
   const int t0 = rig._pos;
   const auto dst = rig.run_blocks (3);
   for (int i = 0; i < 3 * BLK; ++ i)
   {
      const float old_val = ramp (t0 + i - 50);
      const float new_val = ramp (t0 + i - 300);
      // Halfway through, at i = 50, the window gives 0.5: the old head reads 160, the new one
      // 97.5, and the output must be 128.75. The fade ends 36 samples into the second block, so it
      // also has to survive a block boundary.
      const float w = win [size_t (std::min (i, xlen))];
      ASSERT_NEAR (dst [size_t (i)], old_val + (new_val - old_val) * w, 1e-4) << i;
   }
   EXPECT_EQ (rig._reader.get_cur_head (), 1);
   EXPECT_FALSE (rig._reader.is_crossfading ());
}

TEST (DelayLineReaderPitch, SlowChangeGlidesTheCurrentHead)
{
   PitchRig rig (FS, make_ramp (4000), 1024);
   rig.jump_to (100);
   rig.run_blocks (4);
   // 100 -> 150 samples in 100 samples: read speed 0.5
   rig._reader.set_delay_time (float (150 / FS), 100);
   const int t0 = rig._pos;
   const auto dst = rig.run_blocks (3);
   EXPECT_EQ (rig._reader.get_cur_head (), 0);
   for (int i = 0; i < 3 * BLK; ++ i)
   {
      // At i = 60 the delay is 130, so the position read is 256 + 60 - 130 = 186 and the value
      // 46.5. From i = 100 on, the delay stays at 150. Head 0 still being current shows that the
      // change was made without a crossfade.
      const double dly = 100 + 50 * std::min (i, 100) / 100.0;
      ASSERT_NEAR (dst [size_t (i)], ramp (t0 + i - dly), 1e-3) << i;
   }
}

TEST (DelayLineReaderPitch, RequestDuringACrossfadeWaitsForItsEnd)
{
   PitchRig rig (FS, make_ramp (4000), 1024);
   // Without a window table the fade is linear, which is what the expected gains below assume.
   rig._reader.set_crossfade_normal (BLK, nullptr);
   rig.jump_to (50);
   rig.run_blocks (10);
   rig._reader.set_delay_time (float (200 / FS), 0);
   std::vector<float> dst (BLK);
   rig.run (dst.data (), 16);
   rig._reader.set_delay_time (float (400 / FS), 0);
   const int t0 = rig._pos;
   rig.run (dst.data (), BLK);
   // The first crossfade went on for 48 samples, the second one then began
   for (int i = 0; i < BLK; ++ i)
   {
      const double t = t0 + i;
      float expected = 0;
      if (i < 48)
      {
         const float g = float (16 + i) / BLK;
         expected = g * ramp (t - 200) + (1 - g) * ramp (t - 50);
      }
      else
      {
         // The second fade starts from the delay the first one arrived at, 200, not from 50. At i
         // = 56 its gain is 8 / 64 = 0.125, giving 0.125 * 78 + 0.875 * 128 = 121.75.
         const float g = float (i - 48) / BLK;
         expected = g * ramp (t - 400) + (1 - g) * ramp (t - 200);
      }
      ASSERT_NEAR (dst [size_t (i)], expected, 1e-4) << i;
   }
   EXPECT_EQ (rig._reader.get_crossfade_pos (), 16);
}

TEST (DelayLineReaderPitch, PitchModeTransposesASine)
{
   const double fs = 44100;
   const double f_in = 441;
   const double win_dur = 0.05;
   const int win_len = int (std::nearbyint (fs * win_dur));
   const auto win = make_window (win_len);
   struct Case { float _ratio; };
   for (const Case c : { Case { 2.f }, Case { 0.5f }, Case { 1.5f } })
   {
      PitchRig rig (fs, velq_test::make_sine (int (fs), f_in, fs, 0.5), BLK);
      rig._reader.set_crossfade_normal (win_len, win.data ());
      rig._reader.set_crossfade_pitch (win_len, win.data ());
      rig._reader.set_pitch (c._ratio);
      rig._reader.set_pitch_mode (true);
      const double dmin = rig._line.get_min_delay_time () + 1e-6;
      // At ratio 2 the delay shrinks by one sample per output sample, so 0.1 s of delay lasts for
      // two windows of 0.05 s. At ratio 0.5 the formula is negative and the line's minimum is
      // taken; the added 1e-6 s keeps the value above that minimum after rounding to float.
      const float d0 = float (std::max (dmin, (c._ratio - 1) * 2 * win_dur));
      rig._reader.set_delay_time (d0, 0);
      rig._reader.clear_buffers ();
      // 689 whole blocks make 44096 samples, just within the 44100 of the source.
      const auto dst = rig.run_blocks (int (fs) / BLK);
      // Levels are measured on the second half, away from the start, where the heads still read
      // cleared samples.
      const int ofs = int (dst.size ()) / 2;
      const int len = int (dst.size ()) - ofs;
      const double mag_out = velq_test::goertzel (dst.data () + ofs, len, f_in * c._ratio, fs);
      const double mag_in  = velq_test::goertzel (dst.data () + ofs, len, f_in, fs);
      // The two heads' overlaps cost some level: half the input's remains.
      EXPECT_GT (mag_out, 0.25) << c._ratio;
      EXPECT_LT (mag_in, 0.02) << c._ratio;
   }
}

TEST (DelayLineReaderPitch, SmallWorkBufferGivesTheSameOutput)
{
   // Delays grow (ratio below 1) from above the line's minimum, so no read
   // is clipped. The heads' delays are summed piece by piece: a smooth
   // input keeps the rounding far below the tolerance.
   const int win_len = 300;
   const auto win = make_window (win_len);
   const auto src = velq_test::make_sine (44100, 1000, 44100);
   PitchRig rig_small (44100, src, 7);
   PitchRig rig_large (44100, src, BLK);
   for (auto *rig : { &rig_small, &rig_large })
   {
      rig->_reader.set_crossfade_pitch (win_len, win.data ());
      rig->jump_to (100);
      rig->_reader.set_pitch (0.75f);
      rig->_reader.set_pitch_mode (true);
   }
   // The rigs advance block by block together. A block of 64 samples needs at least ten pieces in
   // a work buffer of 7 but fits whole in the larger one, so the piece boundaries fall at
   // different places in the fades.
   for (int b = 0; b < 40; ++ b)
   {
      const auto dst_small = rig_small.run_blocks (1);
      const auto dst_large = rig_large.run_blocks (1);
      for (int i = 0; i < BLK; ++ i)
      {
         ASSERT_NEAR (dst_small [size_t (i)], dst_large [size_t (i)], 1e-4) << b << " " << i;
      }
   }
}

TEST (DelayLineReaderPitch, NewWindowKeepsTheCrossfadesRelativePosition)
{
   PitchRig rig (FS, make_ramp (4000), 1024);
   rig._reader.set_crossfade_normal (BLK, nullptr);
   rig.jump_to (50);
   rig.run_blocks (2);
   rig._reader.set_delay_time (float (200 / FS), 0);
   std::vector<float> dst (BLK);
   rig.run (dst.data (), 24);
   EXPECT_EQ (rig._reader.get_crossfade_pos (), 24);
   rig._reader.set_crossfade_pitch (1000, nullptr);  // not the running window
   EXPECT_EQ (rig._reader.get_crossfade_pos (), 24);
   rig._reader.set_crossfade_normal (100, nullptr);
   // The exact result is 37.5, and the fraction is dropped.
   EXPECT_EQ (rig._reader.get_crossfade_pos (), 37);  // 24 * 100 / 64
}

TEST (DelayLineReaderPitch, ClearAppliesThePendingRequestAtOnce)
{
   PitchRig rig (FS, make_ramp (4000), 1024);
   rig.jump_to (50);
   rig.run_blocks (4);
   rig._reader.set_delay_time (float (300 / FS), 0);
   std::vector<float> dst (BLK);
   // These 10 samples belong to an unfinished crossfade towards 300, which partly reads from
   // before the ramp; their values are not checked.
   rig.run (dst.data (), 10);
   rig._reader.set_delay_time (float (120 / FS), 500);
   // Drops both the running crossfade and the 500-sample glide of the waiting request: the delay
   // is 120 from the next sample on, read by head 0.
   rig._reader.clear_buffers ();
   EXPECT_FALSE (rig._reader.is_crossfading ());
   EXPECT_EQ (rig._reader.get_cur_head (), 0);
   EXPECT_EQ (rig._reader.get_delay_time (), float (120 / FS));
   const int t0 = rig._pos;
   rig.run (dst.data (), BLK);
   for (int i = 0; i < BLK; ++ i)
   {
      ASSERT_EQ (dst [size_t (i)], ramp (t0 + i - 120)) << i;
   }
}

TEST (DelayLineReaderPitch, ReadingAllocatesNothing)
{
   const auto win = make_window (500);
   PitchRig rig (44100, velq_test::make_noise (44100, 2), 32);
   rig._reader.set_crossfade_pitch (500, win.data ());
   rig._reader.set_pitch (1.25f);
   rig._reader.set_pitch_mode (true);
   rig._reader.set_delay_time (0.05f, 0);
   std::vector<float> dst (BLK);
   // Created after the window, the rig and dst, whose own allocations must stay out of the count.
   velq_test::AllocationCounter counter;
   // At ratio 1.25 the delay shrinks by 0.25 per sample, so 0.05 s, or 2205 samples, is used up
   // within 8820. The loop reads 19200, which brings head changes into the counted part.
   for (int b = 0; b < 300; ++ b)
   {
      rig.run (dst.data (), BLK);
   }
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
