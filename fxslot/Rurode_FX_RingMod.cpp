/*
 * Multiplies the input by a wavetable oscillator, replaces it with that oscillator, or replays it
 * through a triggered loop, depending on the mode. Construction draws one frame per oscillator and
 * builds a wavetable with its own resampler for each channel. For each slice, filter_RingMod
 * settles the mode, derives a frequency and hands over to run_Bank or run_Loop, then applies
 * volume, mode ramp and dry/wet. The previous increment, spread and oscillator are remembered so
 * that pitches are set only on a change, and per-oscillator gains crossfade a switch of waveform.
 */
#include "fxslot/Rurode_FX_RingMod.h"

#include "fstb/ParkMiller.h"
#include "fxslot/Engine_FX.h"
#include "fxslot/FLUX_Loop.h"
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"

#include <algorithm>
#include <cmath>

// Maps the oscillator index to a shape number of Init_Frame_To_Basic_Shape: index 6 draws shape
// 38, index 21 shape 7. Reordering the entries changes the waveform a given parameter value
// selects.
const int Rurode_FX_RingMod::OSC_BASIC_SHAPE [NBR_OSC] =
{
   0, 1, 2, 4, 5, 6, 38, 39, 40, 41, 42, 43, 44, 45, 46, 26, 27, 28, 35, 36,
   37, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 14, 15, 16, 17, 21, 22, 23, 24
};

namespace
{

// The steps used by the drawing code (1/256, 1/512, 1/1024 and the angles) cover exactly one frame
// only with a length of 1024.
constexpr int LEN = Frame_for_ring::LEN;

// The stored curves 10 .. 17, segment after segment: start, control
// (relative to the segment's box), end.
const TAVO_SHAPE_SEGMENT_Store curve_segments [] =
{
   // curve 10
   { 0.f, 0.5f, 0.23499f, 0.79491f, 0.590838f, 0.96201f },
   { 0.590838f, 0.96201f, 0.5f, 0.5f, 0.610844f, 0.92765f },
   { 0.610844f, 0.92765f, 0.5f, 0.5f, 0.620673f, 0.98562f },
   { 0.620673f, 0.98562f, 0.5f, 0.5f, 0.633694f, 0.f },
   { 0.633694f, 0.f, 0.40285f, 0.f, 0.643718f, 0.07501f },
   { 0.643718f, 0.07501f, 0.28191f, 1.f, 0.663781f, 0.04621f },
   { 0.663781f, 0.04621f, 0.54086f, 0.2316f, 1.f, 0.5f },
   // curve 11
   { 0.f, 0.50167f, 0.40659f, 0.74354f, 0.645499f, 0.93306f },
   { 0.645499f, 0.93306f, 0.45195f, 0.5752f, 0.654513f, 0.99178f },
   { 0.654513f, 0.99178f, 0.36319f, 0.5f, 0.659785f, 0.93609f },
   { 0.659785f, 0.93609f, 0.5f, 0.5f, 0.668956f, 0.98872f },
   { 0.668956f, 0.98872f, 0.5f, 0.5f, 0.676456f, 0.94585f },
   { 0.676456f, 0.94585f, 0.5f, 0.5f, 0.687142f, 0.98297f },
   { 0.687142f, 0.98297f, 0.5f, 0.5f, 0.696611f, 0.01547f },
   { 0.696611f, 0.01547f, 0.66987f, 0.77849f, 1.f, 0.50167f },
   // curve 12
   { 0.f, 0.50167f, 0.98262f, 1.f, 0.510149f, 1.f },
   { 0.510149f, 1.f, 0.31395f, 0.f, 0.528798f, 0.04711f },
   { 0.528798f, 0.04711f, 0.5f, 0.5f, 0.537695f, 0.08609f },
   { 0.537695f, 0.08609f, 0.5f, 0.5f, 0.549489f, 0.05097f },
   { 0.549489f, 0.05097f, 0.38864f, 0.8726f, 0.56691f, 0.01447f },
   { 0.56691f, 0.01447f, 0.26193f, 0.01863f, 0.705091f, 0.1749f },
   { 0.705091f, 0.1749f, 0.5f, 0.5f, 0.734066f, 0.17575f },
   { 0.734066f, 0.17575f, 0.5f, 0.5f, 1.f, 0.50167f },
   // curve 13
   { 0.f, 0.49832f, 0.5f, 0.5f, 0.622841f, 0.01489f },
   { 0.622841f, 0.01489f, 0.49842f, 1.f, 0.652908f, 0.76479f },
   { 0.652908f, 0.76479f, 0.10431f, 0.f, 1.f, 0.49832f },
   // curve 14
   { 0.f, 0.49715f, 0.5f, 0.5f, 0.00633057f, 0.0196f },
   { 0.00633057f, 0.0196f, 0.5f, 0.5f, 0.0119805f, 0.09873f },
   { 0.0119805f, 0.09873f, 0.5f, 0.5f, 0.0192672f, 0.00924f },
   { 0.0192672f, 0.00924f, 0.5f, 0.5f, 0.0281957f, 0.08289f },
   { 0.0281957f, 0.08289f, 0.5f, 0.5f, 0.0388381f, 0.04482f },
   { 0.0388381f, 0.04482f, 0.52058f, 0.71724f, 0.495968f, 0.26028f },
   { 0.495968f, 0.26028f, 0.07536f, 0.59845f, 0.506331f, 0.98039f },
   { 0.506331f, 0.98039f, 0.5f, 0.5f, 0.51198f, 0.90126f },
   { 0.51198f, 0.90126f, 0.5f, 0.5f, 0.519267f, 0.99075f },
   { 0.519267f, 0.99075f, 0.5f, 0.5f, 0.528196f, 0.9171f },
   { 0.528196f, 0.9171f, 0.5f, 0.5f, 0.538838f, 0.95517f },
   { 0.538838f, 0.95517f, 0.33649f, 0.79216f, 0.99096f, 0.62746f },
   { 0.99096f, 0.62746f, 0.5f, 0.5f, 1.f, 0.49715f },
   // curve 15
   { 0.f, 0.49715f, 0.08537f, 1.f, 0.0291754f, 0.98013f },
   { 0.0291754f, 0.98013f, 0.35085f, 0.f, 0.0815826f, 0.9499f },
   { 0.0815826f, 0.9499f, 0.29578f, 0.4567f, 0.48724f, 0.69693f },
   { 0.48724f, 0.69693f, 0.5f, 0.5f, 0.497971f, 0.72946f },
   { 0.497971f, 0.72946f, 0.5f, 0.5f, 0.497971f, 0.02198f },
   { 0.497971f, 0.02198f, 0.5f, 0.5f, 0.506407f, 0.04526f },
   { 0.506407f, 0.04526f, 0.51976f, 0.83336f, 0.982369f, 0.26864f },
   { 0.982369f, 0.26864f, 0.5f, 0.5f, 0.986329f, 0.23568f },
   { 0.986329f, 0.23568f, 0.5f, 0.5f, 0.9906f, 0.27305f },
   { 0.9906f, 0.27305f, 0.5f, 0.5f, 0.996751f, 0.25329f },
   { 0.996751f, 0.25329f, 0.5f, 0.5f, 1.f, 0.49715f },
   // curve 16
   { 0.f, 0.49715f, 0.5f, 0.5f, 0.0143595f, 0.80566f },
   { 0.0143595f, 0.80566f, 0.61916f, 1.f, 0.0802704f, 0.97603f },
   { 0.0802704f, 0.97603f, 0.5f, 0.5f, 0.44291f, 0.97045f },
   { 0.44291f, 0.97045f, 0.70211f, 0.f, 0.492204f, 0.44577f },
   { 0.492204f, 0.44577f, 0.23877f, 0.22717f, 0.499284f, 0.12844f },
   { 0.499284f, 0.12844f, 0.5f, 0.5f, 0.504823f, 0.1627f },
   { 0.504823f, 0.1627f, 0.0849f, 0.93716f, 0.530727f, 0.02156f },
   { 0.530727f, 0.02156f, 0.5f, 0.5f, 0.65477f, 0.04172f },
   { 0.65477f, 0.04172f, 0.43276f, 3e-05f, 0.690097f, 0.01598f },
   { 0.690097f, 0.01598f, 0.5f, 0.5f, 0.927357f, 0.03696f },
   { 0.927357f, 0.03696f, 0.77753f, 0.00066f, 1.f, 0.49715f },
   // curve 17
   { 0.f, 0.49715f, 0.24024f, 1.f, 0.0497777f, 0.97816f },
   { 0.0497777f, 0.97816f, 0.5f, 0.5f, 0.47242f, 0.97045f },
   { 0.47242f, 0.97045f, 0.62031f, 0.f, 0.494892f, 0.0947f },
   { 0.494892f, 0.0947f, 0.059f, 1.f, 0.581358f, 0.03274f },
   { 0.581358f, 0.03274f, 0.50683f, 0.f, 0.951812f, 0.0476f },
   { 0.951812f, 0.0476f, 0.8301f, 0.02366f, 1.f, 0.49715f }
};

// First segment and segment count of each curve.
const int curve_range [8] [2] =
{
   { 0, 7 }, { 7, 8 }, { 15, 8 }, { 23, 3 }, { 26, 13 }, { 39, 11 }, { 50, 11 }, { 61, 6 }
};

enum class Bend
{
   NONE,
   POW4,        // u = (y + 1) / 2, y = 2u^4 - 1
   ROOT4,       // y = 2 u^(1/4) - 1
   SQUARE_FOLD, // y = 2y^2 - 1
   ROOT_FOLD    // y = 2 sqrt |y| - 1
};

// Shapes drawn by the same branch of Init_Frame_To_Basic_Shape are told apart here: 0, 1 and 2 are
// all one sine, left plain, bent by POW4 and bent by ROOT4.
Bend bend_of (int shape)
{
   switch (shape)
   {
   case 1: case 5: case 27: case 30: case 33: case 36:
      return Bend::POW4;
   case 2: case 6: case 9: case 31: case 34:
      return Bend::ROOT4;
   case 8: case 37:
      return Bend::SQUARE_FOLD;
   case 28:
      return Bend::ROOT_FOLD;
   default:
      return Bend::NONE;
   }
}

void apply_bend (float frame [], Bend bend)
{
   // With NONE the loop never starts, so such a frame is not even clamped.
   for (int k = 0; k < LEN && bend != Bend::NONE; ++k)
   {
      float y = frame [k];
      if (bend == Bend::POW4 || bend == Bend::ROOT4)
      {
         // The clamp keeps rounding from pushing u below 0, where the square root has no value.
         // For y = 0, u is 0.5: POW4 gives -0.875 and ROOT4 about 0.68.
         const float u = std::clamp ((y + 1.0f) * 0.5f, 0.0f, 1.0f);
         if (bend == Bend::POW4)
         {
            const float u2 = u * u;
            y = 2.0f * (u2 * u2) - 1.0f;
         }
         else
         {
            y = 2.0f * std::sqrt (std::sqrt (u)) - 1.0f;
         }
      }
      else if (bend == Bend::SQUARE_FOLD)
      {
         y = 2.0f * (y * y) - 1.0f;
      }
      else
      {
         y = 2.0f * std::sqrt (std::fabs (y)) - 1.0f;
      }
      frame [k] = std::clamp (y, -1.0f, 1.0f);
   }
}

// Multiples of pi / 1024 as angle steps.
double angle_step (int multiple)
{
   // An unlisted multiple ends in the last case and gets the step of 8, so a new factor in the
   // sine products needs its own case here.
   switch (multiple)
   {
   case 1: return 0.003067961576074219;
   case 2: return 0.006135923152148438;
   case 3: return 0.009203884728222657;
   case 4: return 0.012271846304296875;
   case 5: return 0.015339807880371094;
   case 7: return 0.021475731032519534;
   default: return 0.02454369260859375;   // 8
   }
}

// Products of three sines, each angle accumulated with its own step.
void draw_sine_product (float frame [], int m0, int m1, int m2)
{
   // A multiple counts half turns per frame: 2 makes a full sine cycle, 1 a single positive arch.
   // The set 2, 1, 1 is thus a sine cycle weighted by a squared arch.
   const double step [3] = { angle_step (m0), angle_step (m1), angle_step (m2) };
   double angle [3] = { 0, 0, 0 };
   for (int k = 0; k < LEN; ++k)
   {
      const float s0 = float (std::sin (angle [0]));
      const float s1 = float (std::sin (angle [1]));
      const float s2 = float (std::sin (angle [2]));
      frame [k] = (s0 * s1) * s2;
      for (int i = 0; i < 3; ++i)
      {
         angle [i] += step [i];
      }
   }
}

// 1 - 2 sqrt (1 - x^2), -1 at the ends.
float quarter_circle (double x)
{
   // The ends need their own case, as the formula alone would give +1 there.
   if (x == 1.0 || x == -1.0)
   {
      return -1.0f;
   }
   return 1.0f - 2.0f * std::sqrt (float (1.0 - x * x));
}

} // namespace

FX_Slot_Engine *Rurode_FX_RingMod::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier *bezier)
{
   return new Rurode_FX_RingMod (sample_rate, bezier);
}

Rurode_FX_RingMod::Rurode_FX_RingMod (double sample_rate, fast_Bezier *table)
:  _sample_rate (sample_rate)
,  _inv_rate (1.0f / float (sample_rate))
,  _gain_step (50.0f * _inv_rate)
,  _table (table)
{
   // The order below matters: the frames must be drawn before build_OSC fills the wavetables from
   // them, and drawing the stored curves needs _table to be set.
   _loop = new FLUX_for_ring (sample_rate);

   // Entry 0 stands below the smallest ratio; the others are the pitch of
   // the ratio 0.025 k, the ratio accumulated as a sum like the table's
   // own loop.
   _log_pitch [0] = -36000.0;
   double x = 0.025;
   // get_Resampler_Pitch interpolates up to entry 4000, for ratios just below 100, so the table
   // has to reach past that; a limit of 102 fills about 4080 entries.
   for (int k = 1; k < LOG_PITCH_LEN && x <= 102.0; ++k)
   {
      // The two factors multiply to 65536 / ln 2, so an octave spans 65536 pitch units: ratio 1
      // gives 0 and ratio 2 gives 65536.
      _log_pitch [k] = std::floor (std::log (x) * 17.31234059231 * 5461.333333333333 + 0.5);
      x += 0.025;
   }

   for (int i = 0; i < NBR_OSC; ++i)
   {
      Init_Frame_To_Basic_Shape (&_frames [i], OSC_BASIC_SHAPE [i]);
   }
   delete_OSC ();
   build_OSC ();
}

Rurode_FX_RingMod::~Rurode_FX_RingMod ()
{
   delete_OSC ();
   delete _loop;
   _loop = nullptr;
}

// The pointers are overwritten without being freed, so a bank that already exists has to go
// through delete_OSC first.
void Rurode_FX_RingMod::build_OSC ()
{
   for (int i = 0; i < NBR_OSC; ++i)
   {
      for (int chn = 0; chn < 2; ++chn)
      {
         // Each channel has its own set because the left and right factors can ask for different
         // pitches, and each resampler keeps its own playback state.
         OSC_Interp [chn] [i] = new rsplold::InterpPack ();
         OSC_Resampler [chn] [i] = new rsplold::ResamplerFlt ();
         rsplold::MipMapFlt *table = new rsplold::MipMapFlt ();
         OSC_Wavetable [chn] [i] = table;
         table->set_periodic (true);
         table->init_sample (rsplold::MipMapFlt::WAVETABLE_LEN, rsplold::MipMapFlt::WAVETABLE_MARGIN,
                             rsplold::MipMapFlt::WAVETABLE_MARGIN, rsplold::MipMapFlt::WAVETABLE_NBR_TABLES,
                             rsplold::MipMapFlt::_decim_coef_arr, rsplold::MipMapFlt::NBR_DECIM_COEFS);
         table->fill_sample (_frames [i].data, Frame_for_ring::LEN);
         rsplold::ResamplerFlt &rs = *OSC_Resampler [chn] [i];
         rs.set_sample (*table);
         rs.set_interp (*OSC_Interp [chn] [i]);
         rs.clear_buffers ();
         rs.set_pitch (0);
      }
   }
}

void Rurode_FX_RingMod::set_Samplerate (double sample_rate, int /* latency */)
{
   _sample_rate = sample_rate;
   // get_Increment depends on this value, so a new rate normally shows up as a changed increment
   // in the next slice and makes run_Bank set the pitches again.
   _inv_rate = 1.0f / float (sample_rate);
   // A full oscillator fade takes 1/50 of a second: 882 samples at 44100 Hz.
   _gain_step = 50.0f * _inv_rate;
   if (_loop != nullptr)
   {
      _loop->Set_Samplerate (sample_rate);
   }
}

// Returns to the starting state without redrawing frames or reallocating the bank; the existing
// resamplers are attached to their wavetables again and rewound.
void Rurode_FX_RingMod::Reset_As_New ()
{
   _frame = FX_Dry_Wet_Frame ();
   for (int i = 0; i < NBR_OSC; ++i)
   {
      for (int chn = 0; chn < 2; ++chn)
      {
         rsplold::ResamplerFlt &rs = *OSC_Resampler [chn] [i];
         rs.set_sample (*OSC_Wavetable [chn] [i]);
         rs.clear_buffers ();
         rs.set_pitch (0);
      }
      _osc_gain [i] = 0.0f;
      _osc_selected [i] = false;
   }
   // None of these three values can occur in use: increments are at least 0.01, the spread lies in
   // 0 .. 1 and indexes start at 0. The next bank slice therefore always counts as changed.
   _prev_increment = -1.0e7;
   _prev_osc = -1;
   _prev_lr = -2.0f;
   // The mode -1 matches no request, and being armed makes the first slice take its mode at once
   // with a fade-in, without a fade-out slice before it.
   _mode = -1;
   _mode_armed = true;
   _loop->Reset_As_New ();
   _variz = Variz_Noise ();
}

int Rurode_FX_RingMod::get_Mode_Index (float value)
{
   return FX_Param_Values::choice_index (value, 0.083333336f, MODE_LAST);
}

int Rurode_FX_RingMod::get_Osc_Index (float value)
{
   return FX_Param_Values::choice_index (value, 0.5f / 38.0f, NBR_OSC - 1);
}

double Rurode_FX_RingMod::get_Increment (double frequency) const
{
   // The increment is in frame samples per output sample: 440 Hz at 44100 Hz with 1024 points
   // gives about 10.22. The lower limit also keeps the ratio above 0 for the logarithm behind the
   // pitch.
   const double inc = frequency * double (_inv_rate) * double (Frame_for_ring::LEN);
   return std::clamp (inc, double (0.01f), 1023.0);
}

int64_t Rurode_FX_RingMod::get_Resampler_Pitch (double q) const
{
   double pitch;
   if (q < 100.0)
   {
      // Table entries lie 0.025 apart, hence the 40. A ratio of 10.22 gives t = 408.8, so entries
      // 408 and 409 are blended 0.2 to 0.8.
      const double t = 40.0 * q;
      const double k = std::floor (t);
      const int i = int (k);
      pitch = (1.0 - (t - k)) * _log_pitch [i] + (t - k) * _log_pitch [i + 1];
   }
   else
   {
      // Beyond the table the pitch is computed directly, with the same 65536 units per octave.
      pitch = std::floor (std::log (q) * 94548.4622 + 0.5);
   }
   return int64_t (pitch);
}

void Rurode_FX_RingMod::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [NBR_PARAMS];
   for (int i = 0; i < NBR_PARAMS; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_RingMod (slice.left, slice.right, params, slice.trigger_words, slice.n);
}

void Rurode_FX_RingMod::filter_RingMod (float *left, float *right, const FX_Param_Values *params, const int *trigger_words, int n)
{
   const int m = get_Mode_Index (params [P_MODULATION].first ());
   const int osc = get_Osc_Index (params [P_OSC].first ());
   const int scale = Ring_Pitch::get_Scale (params [P_SCALE].first ());
   if (n < 1 || n > MAX_BLOCK)
   {
      return;
   }
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   // Returning this early freezes everything: the mode change, the oscillator gains and the loop
   // do not advance during bypassed slices.
   if (FX_Dry_Wet::is_bypass (dry_wet.values, dry_wet.stride))
   {
      return;
   }
   // The stored mode starts at -1, so the first slice is active whatever
   // the mode.
   const bool active = params [P_ON].is_on () && (_mode | m) != 0;
   // Combining the stored and the requested mode keeps a switch to mode 0 active for its two ramp
   // slices: the stored mode is still the old one when each of them begins. Only the slice after
   // them is inactive.
   if (! _frame.begin (left, right, n, active))
   {
      return;
   }

   // A mode change fades the old mode out over one slice and the new one
   // in over the next.
   enum class Slice_Ramp { NONE, IN, OUT };
   Slice_Ramp ramp = Slice_Ramp::NONE;
   // Going from mode 2 to mode 5, the first slice still plays 2 and fades it to silence, arming
   // the change; the second stores 5 and fades it in, which disarms it.
   if (_mode != m)
   {
      if (_mode_armed)
      {
         _mode = m;
         ramp = Slice_Ramp::IN;
      }
      else
      {
         ramp = Slice_Ramp::OUT;
      }
      _mode_armed = ! _mode_armed;
   }
   else if (_mode_armed)
   {
      // The mode came back right after its fade-out: fade it in again
      // rather than jump from silence to full level.
      ramp = Slice_Ramp::IN;
      _mode_armed = false;
   }
   // From here on the stored mode decides, not the requested one, because a fade-out slice still
   // has to play the old mode.
   const int mode = _mode;

   double frequency = 0.0;
   double increment = 0.0;
   float lr = 0.0f;
   float factor_left = 1.0f;
   float factor_right = 1.0f;
   bool changed = false;
   if (mode != MODE_OFF)
   {
      const int octave = (mode == MODE_RING_12 || mode == MODE_FLUX_12 || mode == MODE_OSC_12) ? 12 : 0;
      // Note, pitch and spread are read at the last sample of the slice and hold for all of it, so
      // their modulation moves the oscillators in steps of one slice.
      const int note = Ring_Pitch::get_Note (params [P_NOTE].at (n - 1));
      frequency = _pitch.get_Frequency (note, params [P_PITCH].at (n - 1), scale, octave);
      lr = FX_Param_Values::sanitize_01 (params [P_LR].at (n - 1));
      factor_left = Ring_Pitch::get_Factor_Left (lr);
      factor_right = Ring_Pitch::get_Factor_Right (lr);
      increment = get_Increment (frequency);
      // The previous values are stored by run_Bank alone. Slices spent in the loop modes or at
      // zero volume leave them alone, so a change made meanwhile is still noticed when the bank
      // runs again.
      changed = (increment != _prev_increment || lr != _prev_lr || osc != _prev_osc);
   }

   const FX_Param_Values &volume = params [P_VOLUME];
   // A constant volume of 0 skips all generation: oscillators, their gains and the loop stand
   // still until the volume rises.
   if (volume.stride != 1 && volume.values [0] == 0.0f)
   {
      std::fill (left, left + n, 0.0f);
      std::fill (right, right + n, 0.0f);
   }
   else
   {
      if (mode == MODE_FLUX || mode == MODE_FLUX_12)
      {
         run_Loop (left, right, params, trigger_words, frequency, factor_left, factor_right, n);
         _variz.apply (left, right, params [P_VARIZ], n);
      }
      else if (mode != MODE_OFF)
      {
         run_Bank (osc, increment, lr, factor_left, factor_right, changed, n);
         // In the bank modes this works on the oscillator signal before it meets the input; in the
         // loop modes above it works on the finished output.
         _variz.apply (_mix [0], _mix [1], params [P_VARIZ], n);
         if (mode == MODE_RING || mode == MODE_RING_12)
         {
            for (int k = 0; k < n; ++k)
            {
               left [k] *= _mix [0] [k];
               right [k] *= _mix [1] [k];
            }
         }
         else
         {
            for (int k = 0; k < n; ++k)
            {
               left [k] = 0.5f * _mix [0] [k];
               right [k] = 0.5f * _mix [1] [k];
            }
         }
      }
      // Only a constant volume of exactly 1 can skip the multiplication; a modulated one has to be
      // read for each sample.
      if (volume.stride == 1 || volume.values [0] != 1.0f)
      {
         for (int k = 0; k < n; ++k)
         {
            const float v = FX_Param_Values::sanitize_01 (volume.at (k));
            left [k] *= v;
            right [k] *= v;
         }
      }
   }

   if (ramp != Slice_Ramp::NONE)
   {
      // The ramp comes before the dry/wet stage, so a mode change fades the effect's own signal
      // before it is handed on for mixing.
      Slice_Fade (left, right, n, ramp == Slice_Ramp::IN);
   }
   _frame.end (left, right, dry_wet, n, active);
}

void Rurode_FX_RingMod::run_Loop (float *left, float *right, const FX_Param_Values *params, const int *trigger_words,
                                  double frequency, float factor_left, float factor_right, int n)
{
   FLUX_for_ring &loop = *_loop;
   // The input has to be recorded first, since play overwrites the same buffers with the loop's
   // output.
   loop.record (left, right, n);
   // Below 1 Hz no trigger is passed on, but recording and playback continue.
   if (frequency >= 1.0)
   {
      int offset = 0;
      if (FLUX_Loop::find_trigger (trigger_words, n, 1, offset))
      {
         // A trigger in the slice takes effect at its own sample offset with the full amount of 1;
         // the gradual blend below is used only in slices without one.
         loop.FLUX_Trig (frequency, offset, 1.0f);
      }
      else
      {
         const float f = FX_Param_Values::sanitize_01 (params [P_FLUX].first ());
         // The fourth power spreads out the low end of the control: 0.5 gives 0.0156, and the
         // maximum is 0.25.
         const float amount = ((f * f) * f) * f * 0.25f;
         // Blending nothing in would leave the loop as it is.
         if (amount > 0.0f)
         {
            loop.FLUX_Trig (frequency, 0, amount);
         }
      }
   }
   loop.play (left, right, n, frequency, factor_left, factor_right);
}

void Rurode_FX_RingMod::run_Bank (int osc, double increment, float lr, float factor_left, float factor_right, bool changed, int n)
{
   if (osc != _prev_osc)
   {
      for (int j = 0; j < NBR_OSC; ++j)
      {
         _osc_selected [j] = (j == osc);
      }
   }
   if (changed)
   {
      // Only the selected oscillator is retuned, so one that is fading out keeps its last pitch. A
      // new selection counts as changed even at an equal increment, which gives the newcomer its
      // pitch before it is rendered.
      OSC_Resampler [0] [osc]->set_pitch (get_Resampler_Pitch (increment * double (factor_left)));
      OSC_Resampler [1] [osc]->set_pitch (get_Resampler_Pitch (increment * double (factor_right)));
   }
   for (int chn = 0; chn < 2; ++chn)
   {
      for (int j = 0; j < NBR_OSC; ++j)
      {
         // A deselected oscillator is still rendered until its gain reaches 0. The mixing loop
         // below uses the same condition, so it never reads a block that was not filled in this
         // slice.
         if (_osc_gain [j] > 0.0f || _osc_selected [j])
         {
            OSC_Resampler [chn] [j]->interpolate_block (_osc_out [chn] [j], n);
         }
      }
   }
   _prev_increment = increment;
   _prev_osc = osc;
   _prev_lr = lr;

   float *mix_l = _mix [0];
   float *mix_r = _mix [1];
   std::fill (mix_l, mix_l + n, 0.0f);
   std::fill (mix_r, mix_r + n, 0.0f);
   for (int j = 0; j < NBR_OSC; ++j)
   {
      float g = _osc_gain [j];
      const bool sel = _osc_selected [j];
      if (! (g > 0.0f || sel))
      {
         continue;
      }
      const float *out_l = _osc_out [0] [j];
      const float *out_r = _osc_out [1] [j];
      // A selected oscillator at full gain has nothing left to ramp, so the multiplication and the
      // gain update are skipped.
      if (sel && g >= 1.0f)
      {
         for (int k = 0; k < n; ++k)
         {
            mix_l [k] += out_l [k];
            mix_r [k] += out_r [k];
         }
      }
      else
      {
         for (int k = 0; k < n; ++k)
         {
            mix_l [k] += out_l [k] * g;
            mix_r [k] += out_r [k] * g;
            // Equal steps up and down make a linear crossfade, in which the gains of the old and
            // new oscillator add up to about 1 if the old one was at full level. The limit at
            // exactly 0 is what finally takes an oscillator out of rendering.
            g = sel ? std::min (1.0f, g + _gain_step) : std::max (0.0f, g - _gain_step);
         }
      }
      _osc_gain [j] = g;
   }
}

void Rurode_FX_RingMod::Slice_Fade (float *left, float *right, int n, bool fade_in)
{
   const float step = 1.0f / float (n);
   float g = fade_in ? 0.0f : 1.0f;
   for (int k = 0; k < n; ++k)
   {
      // The step is taken before the multiplication, so the last sample hits the target: with n =
      // 4 a fade-in applies 0.25, 0.5, 0.75, 1 and a fade-out 0.75, 0.5, 0.25, 0. The next slice
      // then joins without a jump.
      g = fade_in ? g + step : g - step;
      left [k] *= g;
      right [k] *= g;
   }
}

void Rurode_FX_RingMod::delete_OSC ()
{
   for (int chn = 0; chn < 2; ++chn)
   {
      for (int i = 0; i < NBR_OSC; ++i)
      {
         delete OSC_Interp [chn] [i];
         delete OSC_Wavetable [chn] [i];
         delete OSC_Resampler [chn] [i];
         // Clearing the pointers makes a second call harmless, since deleting a null pointer does
         // nothing.
         OSC_Interp [chn] [i] = nullptr;
         OSC_Wavetable [chn] [i] = nullptr;
         OSC_Resampler [chn] [i] = nullptr;
      }
   }
}

void Rurode_FX_RingMod::Init_Frame_To_Basic_Shape (Frame_for_ring *frame, int shape)
{
   // A null frame, a number out of range and the numbers 47 .. 52 return without touching the
   // frame, so its earlier content remains. The branches below rely on this and on their ascending
   // order, each testing only its upper limit.
   if (frame == nullptr || shape < 0 || shape >= NBR_BASIC_SHAPES || (shape >= 47 && shape <= 52))
   {
      return;
   }
   float *f = frame->data;
   if (shape <= 2)
   {
      double a = 0;
      for (int k = 0; k < LEN; ++k)
      {
         f [k] = float (std::sin (a));
         a += 0.006135923152148438;
      }
   }
   else if (shape == 3 || shape == 53)
   {
      std::fill (f, f + LEN, 0.0f);
   }
   else if (shape <= 6)
   {
      // A triangle: x climbs from -1 to 1 over the first 512 points, then 2 - x leads back down to
      // just above -1.
      double x = -1;
      for (int k = 0; k < LEN; ++k)
      {
         f [k] = float ((x <= 1) ? x : 2 - x);
         x += 1.0 / 256;
      }
   }
   else if (shape <= 9)
   {
      // A rising ramp from -1 to 1 - 1/512, so the end value 1 is not reached and the cycle
      // restarts at -1.
      double x = -1;
      for (int k = 0; k < LEN; ++k)
      {
         f [k] = float (x);
         x += 1.0 / 512;
      }
   }
   else if (shape <= 17)
   {
      draw_curve (f, shape - 10);
   }
   else if (shape <= 24)
   {
      // The number of points at -1 before the jump to +1: 512 makes a square wave, 4 leaves a very
      // narrow low pulse.
      static const int low_len [7] = { 512, 256, 128, 64, 32, 16, 4 };
      const int n = low_len [shape - 18];
      std::fill (f, f + n, -1.0f);
      std::fill (f + n, f + LEN, 1.0f);
   }
   else if (shape == 25)
   {
      draw_noise (f);
   }
   else if (shape <= 31)
   {
      double x = 0;
      for (int k = 0; k < LEN; ++k)
      {
         f [k] = quarter_circle (x);
         x += 1.0 / 1024;
      }
   }
   else if (shape <= 34)
   {
      double x = -1;
      for (int k = 0; k < LEN; ++k)
      {
         // Writing half a frame ahead turns the cycle: the centre x = 0, met at k = 512, lands at
         // index 0.
         f [(k + LEN / 2) % LEN] = quarter_circle (x);
         x += 1.0 / 512;
      }
   }
   else if (shape <= 37)
   {
      double x = -1;
      for (int k = 0; k < LEN; ++k)
      {
         // A half circle stretched to the range -1 .. 1: it starts at -1 and peaks at +1 in the
         // middle of the frame.
         f [k] = (x == 1.0 || x == -1.0) ? -1.0f : 2.0f * std::sqrt (float (1.0 - x * x)) - 1.0f;
         x += 1.0 / 512;
      }
   }
   else
   {
      static const int factors [9] [3] =
      {
         { 2, 1, 1 }, { 4, 2, 1 }, { 5, 1, 1 }, { 2, 3, 3 }, { 2, 5, 5 },
         { 3, 4, 4 }, { 5, 3, 1 }, { 7, 3, 1 }, { 8, 3, 1 }
      };
      // The nine rows belong to shapes 38 .. 46; shape 43, for instance, takes the multiples 3, 4,
      // 4.
      const int *m = factors [shape - 38];
      draw_sine_product (f, m [0], m [1], m [2]);
   }
   apply_bend (f, bend_of (shape));
}

void Rurode_FX_RingMod::draw_curve (float frame [], int curve)
{
   TAVO_SHAPE_Store shape;
   shape.clear_segments ();
   // Each pair in curve_range is a start and a count into the shared segment list, so adding or
   // removing a segment shifts the starts of all later curves.
   const int first = curve_range [curve] [0];
   for (int s = first; s < first + curve_range [curve] [1]; ++s)
   {
      const TAVO_SHAPE_SEGMENT_Store &g = curve_segments [s];
      shape.add_segment (g.X1, g.Y1, g.CX, g.CY, g.X2, g.Y2);
   }
   shape.LI = false;
   shape.ST = 0;
   shape.SP = 1;
   for (int k = 0; k < LEN; ++k)
   {
      const float v = shape.get_value_at_X_Position (float (k) * 0.0009765625f, _table);
      const float u = std::clamp (2.0f * v - 1.0f, -1.0f, 1.0f);
      // Squaring the magnitude while keeping the sign pulls middle values towards 0: a curve value
      // of 0.75 gives u = 0.5 and a sample of 0.25. Curves that begin and end near 0.5 thus start
      // and finish their cycle close to 0.
      frame [k] = u * std::fabs (u);
   }
}

void Rurode_FX_RingMod::draw_noise (float frame [])
{
   for (int k = 0; k < LEN; ++k)
   {
      // The low 15 bits are scaled by 1/16384 and shifted: 0 gives -1 and 32767 gives just under
      // +1.
      frame [k] = float (fstb::ParkMiller::draw (_rnd_state) & 0x7FFF) * 6.1035156e-5f - 1.0f;
   }
}
