/*
 * Adds reverberation to one or two channels. For each block, the input is scaled into the core,
 * which produces the wet signal; an optional band filter trims it, and it is mixed onto the dry
 * signal with direct and crossed gains that set the stereo width. Parameters fall into three
 * groups, levels, filter and reverb, each with its own change flag, so that a block recomputes
 * just what moved. do_reset sizes the buffers and has to precede processing.
 */
#include "effects/fv/Freeverb.h"

#include "fstb/def.h"
#include "fstb/fnc.h"
#include "mfx/dsp/StereoLevel.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace fv
{

namespace
{

// Input gain of the normal mode; update_reverb sets 0 instead when the tail is held.
constexpr float   _gain_in_normal = 0.03f;
// At 1 the damping state would stop following the comb output.
constexpr float   _damp_max       = 0.99f;
// Corners at which the filter would change nothing audible
constexpr float   _low_cut_min    = 20.02f;    // Hz
constexpr float   _high_cut_max   = 19980.f;   // Hz

} // namespace



Freeverb::Freeverb (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_REFLECT, 0.75);
   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_DAMP   , 0.5);
   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_LVL_WET, 0.5);
   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_LVL_DRY, 0.75);
   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_WIDTH  , 0.5);
   _state_set.set_val_nat (desc_set, FreeverbDesc::Param_MODE   , FreeverbDesc::Mode_NORMAL);
   // Normalised values, unlike the natural ones above: each corner starts at the outer end of its
   // range.
   _state_set.set_val (FreeverbDesc::Param_LOW_CUT , 0);
   _state_set.set_val (FreeverbDesc::Param_HIGH_CUT, 1);

   for (int index : { FreeverbDesc::Param_LVL_WET, FreeverbDesc::Param_LVL_DRY, FreeverbDesc::Param_WIDTH })
   {
      _state_set.add_observer (index, _param_change_flag_lvl);
   }
   for (int index : { FreeverbDesc::Param_LOW_CUT, FreeverbDesc::Param_HIGH_CUT })
   {
      _state_set.add_observer (index, _param_change_flag_flt);
   }
   for (int index : { FreeverbDesc::Param_REFLECT, FreeverbDesc::Param_DAMP, FreeverbDesc::Param_MODE })
   {
      _state_set.add_observer (index, _param_change_flag_rev);
   }
   // A group flag also raises the common one, so an unchanged block costs a single test in
   // update_param.
   _param_change_flag_lvl.add_observer (_param_change_flag);
   _param_change_flag_flt.add_observer (_param_change_flag);
   _param_change_flag_rev.add_observer (_param_change_flag);
}



// H (s) = r s / (s^2 + (1 + r) s + r), s normalised to the low corner,
// through the bilinear transform prewarped at the low corner
void  Freeverb::compute_cut_filter (double b [3], double a [3], float f_lo, float f_hi, double sample_freq)
{
   const double   k = dsp::iir::BilinDbl::prewarp (f_lo, sample_freq);
   // r is the ratio of the two warped corners. The denominator factors into (s + 1)(s + r), one
   // pole per corner, and the gain peaks at r / (1 + r), about 0.99 for r = 100. f_hi has to stay
   // below half the rate, where the tangent diverges.
   const double   r = k * std::tan (double (f_hi) * fstb::PI / sample_freq);
   // Coefficients are indexed by power of s, so r in the middle is the r s of the numerator.
   const double   b_s [3] = { 0, r, 0 };
   const double   a_s [3] = { r, 1 + r, 1 };
   dsp::iir::BilinDbl::map_2p (b, a, b_s, a_s, k);
}



bool  Freeverb::is_cut_filter_needed (float f_lo, float f_hi)
{
   // One corner inside its limit is enough: 20 Hz with 20 kHz needs no filter, 100 Hz with 20 kHz
   // does.
   return (f_hi < _high_cut_max || f_lo > _low_cut_min);
}



piapi::PluginInterface::State Freeverb::do_get_state () const
{
   return _state;
}



double   Freeverb::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Freeverb::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = sample_freq;
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   // The filter coefficients depend on the rate, so the groups are marked as changed and
   // recomputed at the next block.
   _param_change_flag_lvl.set ();
   _param_change_flag_flt.set ();
   _param_change_flag_rev.set ();

   // Sizes and silences every comb and all-pass.
   _core.set_sample_freq (sample_freq);

   // Rounded up to a multiple of four samples: 63 becomes 64.
   const size_t   buf_len = size_t (fstb::round_up_4 (max_buf_len));
   _buf_tmp.assign (buf_len, 0.f);
   for (auto &buf : _buf_in_arr)
   {
      buf.assign (buf_len, 0.f);
   }
   for (auto &buf : _buf_rev_arr)
   {
      buf.assign (buf_len, 0.f);
   }

   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Freeverb::do_restart ()
{
   // The first values are put back before the reset, which then starts from them.
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Freeverb::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      // An empty block still applies changes brought by its messages.
      update_param (false);
      return;
   }
   assert (size_t (nbr_spl) <= _buf_tmp.size ());
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;
   assert (nbr_in > 0 || nbr_out <= 0);
   // The core holds two channels.
   const int      nbr_chn = std::min (nbr_out, int (_nbr_chn));
   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      // With fewer inputs than outputs, input 0 feeds both core channels, so a mono source still
      // gives a two-channel tail.
      const float *  src_ptr = proc.src_arr [(nbr_in >= nbr_out) ? chn : 0];
      float *        in_ptr  = _buf_in_arr [size_t (chn)].data ();
      float *        rev_ptr = _buf_rev_arr [size_t (chn)].data ();
      dsp::mix::Align::copy_1_1_v (in_ptr, src_ptr, nbr_spl, _gain_in);
      // The wet signal is added to the dry one at the end.
      dsp::mix::Align::copy_1_1_v (proc.dst_arr [chn], src_ptr, nbr_spl, _gain_dry);
      _core.process_block (chn, rev_ptr, in_ptr, _buf_tmp.data (), nbr_spl);
   }

   // Filters the wet signal in place; the dry signal is already in dst and stays unfiltered.
   if (_cut_flag)
   {
      for (int chn = 0; chn < nbr_chn; ++chn)
      {
         float *        rev_ptr = _buf_rev_arr [size_t (chn)].data ();
         _cut_arr [size_t (chn)].process_block (rev_ptr, rev_ptr, nbr_spl);
      }
   }

   if (nbr_chn == 1)
   {
      dsp::mix::Align::mix_1_1_v (
         proc.dst_arr [0], _buf_rev_arr [0].data (), nbr_spl, _gain_wet_dir
      );
   }
   else if (nbr_chn == 2)
   {
      // Each output takes its own channel's tail with the direct gain and the other's with the
      // crossed gain.
      dsp::mix::Align::mix_mat_2_2_v (
         proc.dst_arr [0], proc.dst_arr [1],
         _buf_rev_arr [0].data (), _buf_rev_arr [1].data (),
         nbr_spl,
         dsp::StereoLevel (_gain_wet_dir, _gain_wet_cross, _gain_wet_cross, _gain_wet_dir)
      );
   }

   // Copies the finished mix of output 0, so this has to follow the wet mixing.
   for (int chn = nbr_chn; chn < nbr_out; ++chn)
   {
      dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
   }
}



// Groups in a fixed order: levels, filter, reverb
void  Freeverb::update_param (bool force_flag)
{
   // force_flag recomputes the three groups whatever their flags say.
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   if (_param_change_flag_lvl.get_state () || force_flag)
   {
      _param_change_flag_lvl.reset ();
      update_levels ();
   }
   if (_param_change_flag_flt.get_state () || force_flag)
   {
      _param_change_flag_flt.reset ();
      update_filter ();
   }
   if (_param_change_flag_rev.get_state () || force_flag)
   {
      _param_change_flag_rev.reset ();
      update_reverb ();
   }
}



void  Freeverb::update_levels ()
{
   // The direct and crossed gains sum to g at any width. Width 0.5 and wet 0.5 give w = 0.25 and g
   // = 0.75, hence 0.5625 direct and 0.1875 crossed. Width 1 removes the crossing; width 0 makes
   // both gains equal, so the two outputs get the same tail.
   const float    w = 0.5f * float (_state_set.get_val_end_nat (FreeverbDesc::Param_WIDTH));
   const float    g = 1.5f * float (_state_set.get_val_end_nat (FreeverbDesc::Param_LVL_WET));
   _gain_dry       = float (_state_set.get_val_end_nat (FreeverbDesc::Param_LVL_DRY));
   _gain_wet_dir   = (0.5f + w) * g;
   _gain_wet_cross = (0.5f - w) * g;
}



// The histories run on through a change of corners.
void  Freeverb::update_filter ()
{
   const float    f_lo = float (_state_set.get_val_end_nat (FreeverbDesc::Param_LOW_CUT));
   const float    f_hi = float (_state_set.get_val_end_nat (FreeverbDesc::Param_HIGH_CUT));
   double         b [3];
   double         a [3];
   compute_cut_filter (b, a, f_lo, f_hi, _sample_freq);
   for (auto &biq : _cut_arr)
   {
      biq.set_z_eq (b, a);
   }
   // Coefficients are set even when the filter is bypassed; this flag alone decides whether the
   // block runs it.
   _cut_flag = is_cut_filter_needed (f_lo, f_hi);
}



void  Freeverb::update_reverb ()
{
   // The mode is read as a number, so 0.5 is the threshold between 0 and 1.
   const double   mode = _state_set.get_val_end_nat (FreeverbDesc::Param_MODE);
   if (mode >= 0.5)
   {
      // Lossless loops, closed input: the tail circulates unchanged.
      _gain_in = 0;
      _core.set_feedback (1);
      _core.set_damp (0);
   }
   else
   {
      const float    damp = float (_state_set.get_val_end_nat (FreeverbDesc::Param_DAMP));
      // Restores the input gain that the held mode sets to 0; without it the reverb would stay
      // closed after leaving that mode.
      _gain_in = _gain_in_normal;
      _core.set_feedback (float (_state_set.get_val_end_nat (FreeverbDesc::Param_REFLECT)));
      _core.set_damp (std::min (_damp_max, damp));
   }
}



void  Freeverb::clear_buffers ()
{
   // Silences what carries over between blocks. The work buffers are left alone because each block
   // writes them before reading.
   _core.clear_buffers ();
   for (auto &biq : _cut_arr)
   {
      biq.clear_buffers ();
   }
}



} // namespace fv
} // namespace pi
} // namespace mfx
