/*
 * Splits the sound into a low and a high band and gives each its own gain, driven by an LFO or by
 * its inverse. Each block moves the parameters and the LFO forward, computes the saturated gains
 * at both ends of the block, then ramps the bands linearly between them while summing them into
 * the output. Change flags are chained into a single one, so that update_param has one test to do
 * when nothing moved. The levels and the LFO value left by a block are the starting point of the
 * next, which keeps the gains continuous.
 */
#include "effects/tremh/HarmTrem.h"

#include "fstb/ToolsSimd.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace tremh
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s

// If a lane compares false, as with a NaN, b is returned, so the order of the arguments matters.
inline fstb::Vf32 vmax (fstb::Vf32 a, fstb::Vf32 b)
{
   return fstb::select (a > b, a, b);
}

inline fstb::Vf32 vmin (fstb::Vf32 a, fstb::Vf32 b)
{
   return fstb::select (a < b, a, b);
}

// 1 at 0, 0 at 1, flat at both ends
inline float tone_curve (float u)
{
   return 2 * u * u * u - 3 * u * u + 1;
}

} // namespace



HarmTrem::HarmTrem (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _lfo_param (HarmTremDesc::Param_LFO_BASE)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // Natural values here. Bass at 1 and treble at -1 put the bands in opposition: the low one
   // follows the LFO while the high one follows its inverse.
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_SPEED , 5);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_AMOUNT, 1);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_BASS  , 1);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_TREBLE, -1);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_CUTOFF, 1500);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_GSAT  , 0.75);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_BIAS  , 0);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_TONE  , 0);
   _state_set.set_val_nat (desc_set, HarmTremDesc::Param_STEREO, 0);
   _lfo_param.init_states (
      _state_set, desc_set, LfoParamBlock::Waveform_SINE, _param_change_flag_lfo
   );

   // The cutoff and the speed are left out of this list: they act on the filter and the LFO, not
   // on a gain.
   for (int index : {
      HarmTremDesc::Param_AMOUNT, HarmTremDesc::Param_BASS,
      HarmTremDesc::Param_TREBLE, HarmTremDesc::Param_GSAT,
      HarmTremDesc::Param_BIAS, HarmTremDesc::Param_TONE,
      HarmTremDesc::Param_STEREO })
   {
      _state_set.set_ramp_time (index, _ramp_time);
   }

   // One flag per kind of work: levels are just read again, band settings also cost a filter
   // design, and the speed changes the LFO period.
   for (int index : {
      HarmTremDesc::Param_AMOUNT, HarmTremDesc::Param_GSAT,
      HarmTremDesc::Param_BIAS })
   {
      _state_set.add_observer (index, _param_change_flag_levels);
   }
   for (int index : {
      HarmTremDesc::Param_BASS, HarmTremDesc::Param_TREBLE,
      HarmTremDesc::Param_CUTOFF, HarmTremDesc::Param_TONE,
      HarmTremDesc::Param_STEREO })
   {
      _state_set.add_observer (index, _param_change_flag_bands);
   }
   _state_set.add_observer (HarmTremDesc::Param_SPEED, _param_change_flag_speed);
   // The speed raises the LFO flag too, otherwise update_param would return before it gets to the
   // period.
   _param_change_flag_speed.add_observer (_param_change_flag_lfo);

   // All groups end in this flag, the first one tested. A group not linked to it would go
   // unnoticed until a forced update.
   _param_change_flag_levels.add_observer (_param_change_flag);
   _param_change_flag_bands.add_observer (_param_change_flag);
   _param_change_flag_lfo.add_observer (_param_change_flag);
}



// Parabolic curve equal to g - s * g^2 / 4 until it peaks at 1 / s for g = 2 / s, then flat. The
// slope at 0 is 1, so small gains pass almost unchanged. With g = 1 and s = 0.5: m = 0.25, d =
// 0.75, result (1 - 0.5625) * 2 = 0.875. Callers clamp g to zero or more beforehand, as negative
// values are not limited here.
fstb::Vf32  HarmTrem::saturate (fstb::Vf32 g, fstb::Vf32 s)
{
   const fstb::Vf32  zero = { 0, 0, 0, 0 };
   const fstb::Vf32  one  = { 1, 1, 1, 1 };
   // Keeps the reciprocal finite for a null saturation; the curve is then nearly the identity.
   s = vmax (s, zero + 0.0001f);
   const fstb::Vf32  s_inv = fstb::ToolsSimd::rcp_approx2 (s);
   const fstb::Vf32  m = vmin (g * s * 0.5f, one);
   const fstb::Vf32  d = one - m;

   return (one - d * d) * s_inv;
}



HarmTrem::BandGains  HarmTrem::compute_band_gains (float p, float n, float tone, float bass, float treble)
{
   BandGains      bg;
   bg._lo = tone_curve (std::max (tone, 0.f)) * (
        1 - std::fabs (bass)
      + std::max (bass, 0.f) * p + std::max (-bass, 0.f) * n
   );
   bg._hi = tone_curve (std::max (-tone, 0.f)) * (
        1 - std::fabs (treble)
      + std::max (treble, 0.f) * p + std::max (-treble, 0.f) * n
   );

   return bg;
}



// Bilinear transform of 1 / (s + 1), prewarped at the cutoff
void  HarmTrem::compute_split_filter (float b [2], float a [2], float cutoff, float inv_fs)
{
   // Double precision, because 1 - k and 1 + k nearly cancel out in the pole when the cutoff is
   // low. The gain is 1 at DC and 0 at Nyquist: k = 3 gives b = 0.25, 0.25 and a1 = -0.5, thus 0.5
   // / 0.5 at DC.
   const double   k = dsp::iir::BilinDbl::prewarp (double (cutoff) * double (inv_fs), 1);
   b [0] = float (1 / (1 + k));
   b [1] = b [0];
   a [0] = 1;
   a [1] = float ((1 - k) / (1 + k));
}



piapi::PluginInterface::State HarmTrem::do_get_state () const
{
   return _state;
}



double   HarmTrem::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   HarmTrem::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   _lfo.set_sample_freq (sample_freq);

   update_filters ();

   // Rounded up to a multiple of 4 to leave room for whole vectors: 61 samples take 64. Blocks
   // must not exceed the length announced here.
   const size_t   buf_len = size_t (fstb::round_up_4 (max_buf_len));
   _buf_lo.resize (buf_len);
   _buf_hi.resize (buf_len);

   _param_change_flag_levels.set ();
   _param_change_flag_bands.set ();
   _param_change_flag_speed.set ();
   _lfo_param.raise_all ();
   // Forced, so that the levels are loaded before the first block takes them as its ramp start.
   update_param (true);

   _lfo.clear_buffers ();
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  HarmTrem::do_restart ()
{
   // Values go back first, so that the reset starts from them.
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  HarmTrem::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }

   // Read before the parameters change and before a possible clear, so the ramp begins at the
   // gains reached by the last block.
   const float    lfo_beg = float (_lfo.get_val ());
   const Levels   lvl_beg = _lvl;

   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      _lfo.clear_buffers ();
      clear_buffers ();
   }

   // The LFO moves by the whole block at once. It is read just at the boundaries, and the gains
   // between them are interpolated.
   _lfo.tick (nbr_spl);
   const float    lfo_end = float (_lfo.get_val ());

   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;
   if (nbr_out < 1 || nbr_in < 1)
   {
      return;
   }

   // Lanes: block start (LFO, inverted LFO), then block end
   const Levels & lvl_end = _lvl;
   const fstb::Vf32  amt = { lvl_beg._amount, lvl_beg._amount, lvl_end._amount, lvl_end._amount };
   const fstb::Vf32  bias = { lvl_beg._bias, lvl_beg._bias, lvl_end._bias, lvl_end._bias };
   const fstb::Vf32  gsat = { lvl_beg._gsat, lvl_beg._gsat, lvl_end._gsat, lvl_end._gsat };
   const fstb::Vf32  lfo = { lfo_beg, -lfo_beg, lfo_end, -lfo_end };
   const fstb::Vf32  zero = { 0, 0, 0, 0 };
   // Held at zero so that a strong modulation mutes the band instead of inverting it, and because
   // saturate needs it.
   const fstb::Vf32  raw = vmax (zero, 1.f + amt * (lfo + bias));
   const fstb::Vf32  g = saturate (raw, gsat);

   // Channel 1 moves towards the opposite phase with the stereo amount.
   const float    wb = lvl_beg._stereo;
   const float    we = lvl_end._stereo;
   // Crossfade between the two phases: with gains 0.8 and 0.2, a stereo amount of 0 keeps them,
   // 0.5 makes both 0.5 and 1 swaps them. The amount itself is ramped, hence one weight for each
   // end of the block.
   const float    pair [_nbr_chn] [4] =
   {
      { g [0], g [1], g [2], g [3] },
      {
         g [0] + wb * (g [1] - g [0]), g [1] + wb * (g [0] - g [1]),
         g [2] + we * (g [3] - g [2]), g [3] + we * (g [2] - g [3])
      }
   };

   // State is kept for two channels only. With fewer inputs than that, the
   // bands of input 0 feed every channel.
   const int      nbr_proc  = std::min (nbr_out, int (_nbr_chn));
   // One input and two outputs give false: the second pass reuses the band buffers left by channel
   // 0, and its own filter does not run.
   const bool     split_all = (nbr_proc <= nbr_in);
   for (int chn = 0; chn < nbr_proc; ++chn)
   {
      if (chn == 0 || split_all)
      {
         const float *  src_ptr = proc.src_arr [chn];
         _filter_arr [size_t (chn)].process_block (_buf_lo.data (), src_ptr, nbr_spl);
         for (int pos = 0; pos < nbr_spl; ++pos)
         {
            // Taking the remainder makes the bands complementary: with both gains at 1 their sum
            // is the input again.
            _buf_hi [size_t (pos)] = src_ptr [pos] - _buf_lo [size_t (pos)];
         }
      }

      const float * const  p = pair [chn];
      const BandGains   gb = compute_band_gains (
         p [0], p [1], lvl_beg._tone, lvl_beg._bass, lvl_beg._treble
      );
      const BandGains   ge = compute_band_gains (
         p [2], p [3], lvl_end._tone, lvl_end._bass, lvl_end._treble
      );
      float *        dst_ptr = proc.dst_arr [chn];
      // This call overwrites the output and the next one adds to it, so they cannot be swapped.
      dsp::mix::Align::copy_1_1_vlrauto (
         dst_ptr, _buf_lo.data (), nbr_spl, gb._lo, ge._lo
      );
      dsp::mix::Align::mix_1_1_vlrauto (
         dst_ptr, _buf_hi.data (), nbr_spl, gb._hi, ge._hi
      );
   }

   // Must follow the loop above, since it repeats the finished channel 0.
   for (int chn = nbr_proc; chn < nbr_out; ++chn)
   {
      dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
   }
}



// Brings the cached levels, the filters and the LFO in line with the parameters. Without the force
// flag, groups that did not change are skipped; with it, everything is read again whatever the
// flags say.
void  HarmTrem::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   if (_param_change_flag_levels.get_state () || force_flag)
   {
      _param_change_flag_levels.reset ();
      _lvl._amount = float (_state_set.get_val_end_nat (HarmTremDesc::Param_AMOUNT));
      _lvl._gsat   = float (_state_set.get_val_end_nat (HarmTremDesc::Param_GSAT));
      _lvl._bias   = float (_state_set.get_val_end_nat (HarmTremDesc::Param_BIAS));
   }

   if (_param_change_flag_bands.get_state () || force_flag)
   {
      _param_change_flag_bands.reset ();
      _lvl._bass   = float (_state_set.get_val_end_nat (HarmTremDesc::Param_BASS));
      _lvl._treble = float (_state_set.get_val_end_nat (HarmTremDesc::Param_TREBLE));
      _cutoff      = float (_state_set.get_val_end_nat (HarmTremDesc::Param_CUTOFF));
      _lvl._tone   = float (_state_set.get_val_end_nat (HarmTremDesc::Param_TONE));
      _lvl._stereo = float (_state_set.get_val_end_nat (HarmTremDesc::Param_STEREO));
      // Any change in this group designs the filters again, even if the cutoff is the same.
      update_filters ();
   }

   if (! _param_change_flag_lfo.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag_lfo.reset ();

   if (_param_change_flag_speed.get_state () || force_flag)
   {
      _param_change_flag_speed.reset ();
      const float    speed = float (_state_set.get_val_end_nat (HarmTremDesc::Param_SPEED));
      // The LFO takes a period in seconds: 5 Hz becomes 0.2.
      _lfo.set_period (1.0 / double (speed));
   }

   dsp::ctrl::lfo::LfoModule * lfo_arr [1] = { &_lfo };
   _lfo_param.apply (_state_set, lfo_arr, 1, force_flag);
}



// Coefficients only: the histories run on.
void  HarmTrem::update_filters ()
{
   float          b [2];
   float          a [2];
   // Both channels share one design, but each filter has its own history.
   compute_split_filter (b, a, _cutoff, _inv_fs);
   for (auto &filter : _filter_arr)
   {
      filter.set_z_eq (b, a);
   }
}



// Silences the filter memories, so that no sound from before a reset or a clear request leaks into
// the next block.
void  HarmTrem::clear_buffers ()
{
   for (auto &filter : _filter_arr)
   {
      filter.clear_buffers ();
   }
}



} // namespace tremh
} // namespace pi
} // namespace mfx
