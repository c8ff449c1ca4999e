/*
 * Applies up to three formant peaks to one or two channels, then a make-up gain. For each block,
 * the parameter messages and ramps are handled first, update_param () turns changed values into
 * section coefficients common to both channels, and the audio then runs through either the scalar
 * path or the vector pipeline. Both paths share the integrator states in Channel and leave no
 * sample in transit at the end of a block, so blocks of different lengths can follow each other
 * freely. The coefficients stay constant within a block.
 */
#include "effects/colorme/ColorMe.h"

#include "fstb/Approx.h"
#include "fstb/def.h"
#include "mfx/dsp/iir/Biquad4Simd.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace colorme
{

namespace
{

typedef dsp::iir::Biquad4SimdRegs Lanes;

// One section, on any lane
inline float process_section (float x, float b, float c, float e, float m, float &ic1, float &ic2)
{
   // With g = tan (w) and a1 = 1 / (1 + g * (g + k)), the coefficients are b = g * a1, e = g * b
   // and c = a1 - 1. Because of that -1, t1 and t2 are the changes from the stored states to the
   // new band-pass and low-pass values. ic1 + t1 is therefore the band-pass output, and adding 2 *
   // t1 is the trapezoidal state update.
   const float    u  = x - ic2;
   const float    t1 = c * ic1 + b * u;
   const float    t2 = b * ic1 + e * u;
   const float    y  = x + m * (ic1 + t1);
   ic1 = ic1 + 2 * t1;
   ic2 = ic2 + 2 * t2;

   return y;
}

} // namespace



// The rows follow the order of the vowel labels in ColorMeDesc.cpp and the blocks that of the set
// labels, because the parameter values index this table directly. For example, set 0 with type 3,
// the label "a", gives 788, 1503 and 2737 Hz.
const float ColorMe::_voice_tone_arr [ColorMeDesc::_nbr_sets] [ColorMeDesc::_nbr_vowels] [_nbr_formants_max] =
{
   {  // "Call"
      { 306, 2456, 3389 }, { 417, 2351, 3128 }, { 660, 2080, 2954 },
      { 788, 1503, 2737 }, { 305, 2046, 2535 }, { 469, 1605, 2581 },
      { 647, 1690, 2753 }, { 311,  804, 2485 }, { 461,  855, 2756 },
      { 634, 1180, 2690 }
   },
   {  // "GD"
      { 275, 2585, 3815 }, { 405, 2553, 3346 }, { 614, 2306, 3137 },
      { 830, 1438, 2900 }, { 276, 2091, 2579 }, { 409, 1599, 2703 },
      { 599, 1678, 2843 }, { 291,  779, 2648 }, { 415,  842, 2862 },
      { 595, 1144, 2907 }
   },
   {  // "G&A"
      { 348, 2365, 3130 }, { 423, 2176, 2860 }, { 526, 2016, 2800 },
      { 685, 1677, 2735 }, { 371, 2063, 2745 }, { 420, 1693, 2687 },
      { 436, 1643, 2715 }, { 404, 1153, 2742 }, { 438, 1140, 2790 },
      { 528, 1347, 2743 }
   }
};



ColorMe::ColorMe (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _chn_arr (_max_nbr_chn)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);
   // Only the continuous parameters get a ramp. The loop relies on their indices being contiguous
   // from Param_MORPH to Param_TRANSP.
   for (int index = ColorMeDesc::Param_MORPH; index <= ColorMeDesc::Param_TRANSP; ++index)
   {
      _state_set.set_ramp_time (index, 0.01);
   }

   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_MORPH       , 0);
   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_RESO        , 10);
   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_Q           , 10);
   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_TRANSP      , 0);
   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_NBR_FORMANTS, 3);
   _state_set.set_val_nat (desc_set, ColorMeDesc::Param_NBR_VOWELS  , 2);
   // Slot n starts on vowel type n, so that morphing is audible with the default settings.
   for (int slot = 0; slot < ColorMeDesc::_nbr_vow_slots; ++slot)
   {
      _state_set.set_val_nat (
         desc_set, ColorMeDesc::get_vow_param (slot, ColorMeDesc::VowParam_TYPE), slot
      );
      _state_set.set_val_nat (
         desc_set, ColorMeDesc::get_vow_param (slot, ColorMeDesc::VowParam_SET), 0
      );
   }

   // The index order decides the group: everything before Param_NBR_VOWELS raises the formant
   // flag, the rest raises the vowel flag. A parameter inserted in the enumeration has to be on
   // the side of the branch of update_param () that reads it.
   for (int index = 0; index < ColorMeDesc::Param_NBR_ELT; ++index)
   {
      _state_set.add_observer (
         index,
           (index < ColorMeDesc::Param_NBR_VOWELS)
         ? _param_change_flag_formant
         : _param_change_flag_vowel
      );
   }
   _param_change_flag_formant.add_observer (_param_change_flag_hub);
   _param_change_flag_vowel.add_observer (_param_change_flag_hub);
   _param_change_flag_hub.add_observer (_param_change_flag);

   for (auto &chn : _chn_arr)
   {
      chn.set_bypass ();
      chn.clear_buffers ();
   }
}



piapi::PluginInterface::State ColorMe::do_get_state () const
{
   return _state;
}



double   ColorMe::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



// Blocks of any length run without buffers: the block size is not used.
int   ColorMe::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   // The pipeline is emptied at the end of each block, so it adds no delay.
   latency = 0;

   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   for (auto &chn : _chn_arr)
   {
      // update_param () writes lanes 0 to 2 at most. Zeroing everything first is what makes lane 3
      // a pass-through.
      chn.set_bypass ();
   }
   _param_change_flag_formant.set ();
   _param_change_flag_vowel.set ();
   update_param (true);

   _param_proc.req_snap_params ();
   for (auto &chn : _chn_arr)
   {
      chn.clear_buffers ();
   }
   _state = State_ACTIVE;

   return 0;
}



void  ColorMe::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  ColorMe::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);

   // The order matters: messages set the targets, the ramps advance over the block, then the
   // coefficients are computed from the values reached at its end.
   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);
   update_param (false);
   if (_param_proc.is_clear_state ())
   {
      for (auto &chn : _chn_arr)
      {
         chn.clear_buffers ();
      }
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   Channel * const   chn_ptr_arr [_max_nbr_chn] = { &_chn_arr [0], &_chn_arr [1] };
   // The pipeline takes its first three samples before it outputs anything, so shorter blocks go
   // through the scalar path.
   if (nbr_spl < 4)
   {
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         chn_ptr_arr [chn_idx]->process_block_short (
            proc.dst_arr [chn_idx], proc.src_arr [chn_idx], nbr_spl
         );
      }
   }
   else if (nbr_chn == 2)
   {
      process_pipeline <2> (chn_ptr_arr, proc.dst_arr, proc.src_arr, nbr_spl);
   }
   else if (nbr_chn == 1)
   {
      process_pipeline <1> (chn_ptr_arr, proc.dst_arr, proc.src_arr, nbr_spl);
   }
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      // The gain is applied before the copy below, so the repeated outputs already include it.
      dsp::mix::Align::scale_1_v (proc.dst_arr [chn_idx], nbr_spl, _gain);
   }

   // Outputs beyond the processed channels repeat the first one.
   if (nbr_chn > 0)
   {
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  ColorMe::update_param (bool force_flag)
{
   // The flags are tested from the most general to the most specific, so an idle block costs a
   // single test. A forced update goes on through both groups even when no flag is set.
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }
   if (_param_change_flag_hub.get_state ())
   {
      _param_change_flag_hub.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   if (_param_change_flag_formant.get_state () || force_flag)
   {
      _param_change_flag_formant.reset ();

      // The morph position picks vowel slots: kept inside 0 to 1.
      const float    morph = float (_state_set.get_val_end_nat (ColorMeDesc::Param_MORPH));
      // The comparison is false for a non-number too, which then gives 0.
      _morph = (morph >= 0) ? std::min (morph, 1.f) : 0.f;
      _reso  = float (_state_set.get_val_end_nat (ColorMeDesc::Param_RESO));
      _q     = float (_state_set.get_val_end_nat (ColorMeDesc::Param_Q));
      const float    transp = float (_state_set.get_val_end_nat (ColorMeDesc::Param_TRANSP));
      // Semitones to a frequency ratio: +12 gives about 2, -12 about 0.5.
      _transp = fstb::Approx::exp2 (transp * (1.f / 12));
      _nbr_formants = read_int (ColorMeDesc::Param_NBR_FORMANTS, 2, _nbr_formants_max);
   }

   if (_param_change_flag_vowel.get_state () || force_flag)
   {
      _param_change_flag_vowel.reset ();

      _nbr_vowels = read_int (ColorMeDesc::Param_NBR_VOWELS, 2, ColorMeDesc::_nbr_vow_slots);
      for (int slot = 0; slot < ColorMeDesc::_nbr_vow_slots; ++slot)
      {
         VowSlot &      vow = _vow_arr [slot];
         vow._type = read_int (
            ColorMeDesc::get_vow_param (slot, ColorMeDesc::VowParam_TYPE),
            0, ColorMeDesc::_nbr_vowels - 1
         );
         vow._set = read_int (
            ColorMeDesc::get_vow_param (slot, ColorMeDesc::VowParam_SET),
            0, ColorMeDesc::_nbr_sets - 1
         );
      }
   }

   // The morph range is spread evenly over the active slots. With 4 vowels and a morph of 0.5, pos
   // is 1.5, halfway between slots 1 and 2. At the upper end with 4 vowels, pos is 3 and idx0 + 1
   // would leave the array, hence the limit; a is 0 there, so the second slot has no weight.
   const float    pos  = float (_nbr_vowels - 1) * _morph;
   const int      idx0 = int (std::floor (pos));
   const int      idx1 = std::min (idx0 + 1, ColorMeDesc::_nbr_vow_slots - 1);
   const float    a    = pos - float (idx0);
   const VowSlot& vow0 = _vow_arr [idx0];
   const VowSlot& vow1 = _vow_arr [idx1];

   // The band-pass gain is 1 / k at its centre, so the section peaks at 1 + m / k = _reso. With
   // _reso and _q at 10, k is 0.1, m is 0.9 and the peak is 1 + 0.9 * 10 = 10.
   const float    k = 1 / _q;
   const float    m = (_reso - 1) * k;
   for (int n = 0; n < _nbr_formants; ++n)
   {
      const float    f0   = _voice_tone_arr [vow0._set] [vow0._type] [n];
      const float    f1   = _voice_tone_arr [vow1._set] [vow1._type] [n];
      // Linear interpolation in Hz, then transposition, as a fraction of the sampling rate.
      // Between 306 and 417 Hz with a = 0.25, the formant is at 333.75 Hz before transposition.
      const float    freq = (f0 + (f1 - f0) * a) * _transp * _inv_fs;
      // These are the tan (w) formulas with both terms of the fraction multiplied by 2 * cos
      // (w)^2. The sines stay bounded where the tangent would grow without limit near half the
      // sampling rate.
      const double   w    = fstb::PI * double (freq);
      const double   s1   = sin (w);
      const double   s2   = sin (2 * w);
      const double   s1s1 = s1 * s1;
      const double   d    = 2 + k * s2;
      const float    b    = float (s2 / d);
      const float    c    = float ((-2 * s1s1 - k * s2) / d);
      const float    e    = float (2 * s1s1 / d);
      for (auto &chn : _chn_arr)
      {
         chn._b [n] = b;
         chn._c [n] = c;
         chn._e [n] = e;
         chn._m [n] = m;
      }
   }
   // With two formants the third section passes the signal through.
   if (_nbr_formants < _nbr_formants_max)
   {
      for (auto &chn : _chn_arr)
      {
         // Clearing the weight is enough: the section's states keep following the signal, but its
         // output equals its input.
         chn._m [2] = 0;
      }
   }

   // Level compensation for the peaks. A resonance of 1 gives exactly 1 whatever _q is; with both
   // at 10 it is 910 / 2881, about 0.32.
   const float    r = _reso;
   _gain = r * (1 + _q * (r - 1)) / (1 + r * (r - 1) * (3 * r + 2));
}



// Rounded to the nearest integer and kept in range, a non-number giving
// the minimum: these values index the formant table and the lanes.
int   ColorMe::read_int (int index, int val_min, int val_max) const
{
   const float    val = float (_state_set.get_val_end_nat (index));
   // Written as a negation so that a non-number, for which every comparison is false, is caught
   // here and never reaches the integer conversion.
   if (! (val >= float (val_min)))
   {
      return val_min;
   }
   if (val >= float (val_max))
   {
      return val_max;
   }
   return int (std::nearbyint (val));
}



void  ColorMe::Channel::set_bypass ()
{
   // With all coefficients at 0, a section outputs its input and its states do not move.
   const fstb::Vf32  zero = { 0, 0, 0, 0 };
   _b = zero;
   _c = zero;
   _e = zero;
   _m = zero;
}



void  ColorMe::Channel::clear_buffers ()
{
   const fstb::Vf32  zero = { 0, 0, 0, 0 };
   _ic1 = zero;
   _ic2 = zero;
   _reg = zero;
}



// Fewer samples than lanes: the sections one after the other
void  ColorMe::Channel::process_block_short (float dst [], const float src [], int nbr_spl)
{
   assert (dst != nullptr);
   assert (src != nullptr);
   assert (nbr_spl > 0);

   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      float          x = src [pos];
      for (int s = 0; s < 4; ++s)
      {
         x = process_section (x, _b [s], _c [s], _e [s], _m [s], _ic1 [s], _ic2 [s]);
      }
      dst [pos] = x;
   }
}



// Lane s works on the sample that entered s samples earlier, so one vector
// step advances every section. The pipeline is filled from the first three
// samples and emptied at the end of the block; it gives the plain
// cascade's results. Channels run side by side, so that their steps
// overlap in the processor. At least 4 samples.
template <int NC>
void  ColorMe::process_pipeline (Channel * const chn_arr [NC], float * const dst_arr [NC], const float * const src_arr [NC], int nbr_spl)
{
   assert (nbr_spl >= 4);

   struct Regs
   {
      fstb::Vf32     _b;
      fstb::Vf32     _c;
      fstb::Vf32     _e;
      fstb::Vf32     _m;
      fstb::Vf32     _ic1;
      fstb::Vf32     _ic2;
      fstb::Vf32     _y;
   };
   Regs           r_arr [NC];
   for (int chn = 0; chn < NC; ++chn)
   {
      const Channel &   c = *chn_arr [chn];
      r_arr [chn] = Regs { c._b, c._c, c._e, c._m, c._ic1, c._ic2, c._reg };
   }

   // Advances the four sections by one sample: lane 0 takes x_in, the others the previous output
   // of the lane before. The mask freezes the states of lanes that hold no sample of this block;
   // their outputs are computed too, but only reach lanes that are masked as well.
   const auto     step = [] (Regs &r, float x_in, fstb::Vs32 mask)
   {
      const fstb::Vf32  x  = Lanes::shift_in (r._y, x_in);
      const fstb::Vf32  u  = x - r._ic2;
      const fstb::Vf32  t1 = r._c * r._ic1 + r._b * u;
      const fstb::Vf32  t2 = r._b * r._ic1 + r._e * u;
      r._y   = x + r._m * (r._ic1 + t1);
      r._ic1 = fstb::select (mask, r._ic1 + 2 * t1, r._ic1);
      r._ic2 = fstb::select (mask, r._ic2 + 2 * t2, r._ic2);
   };

   for (int chn = 0; chn < NC; ++chn)
   {
      const float *  src_ptr = src_arr [chn];
      // Sample 0 is in lane 0 only, then in lane 1 while sample 1 enters, and so on: one more lane
      // is enabled at each step.
      step (r_arr [chn], src_ptr [0], Lanes::_lanes_0);
      step (r_arr [chn], src_ptr [1], Lanes::_lanes_01);
      step (r_arr [chn], src_ptr [2], Lanes::_lanes_012);
   }
   for (int pos = 3; pos < nbr_spl; ++pos)
   {
      for (int chn = 0; chn < NC; ++chn)
      {
         step (r_arr [chn], src_arr [chn] [pos], Lanes::_lanes_0123);
         // Lane 3 has just finished the sample that entered three steps earlier. The write stays
         // behind the read position, so dst may be the same buffer as src.
         dst_arr [chn] [pos - 3] = r_arr [chn]._y [3];
      }
   }
   for (int chn = 0; chn < NC; ++chn)
   {
      Regs &         r = r_arr [chn];
      float *        dst_ptr = dst_arr [chn];
      // The zeros fed here never reach an enabled lane. With 4 samples, the loop above writes
      // output 0 and these three steps write outputs 1, 2 and 3.
      step (r, 0, Lanes::_lanes_123);
      dst_ptr [nbr_spl - 3] = r._y [3];
      step (r, 0, Lanes::_lanes_23);
      dst_ptr [nbr_spl - 2] = r._y [3];
      step (r, 0, Lanes::_lanes_3);
      dst_ptr [nbr_spl - 1] = r._y [3];

      Channel &      c = *chn_arr [chn];
      c._ic1 = r._ic1;
      c._ic2 = r._ic2;
      c._reg = r._y;
   }
}



} // namespace colorme
} // namespace pi
} // namespace mfx
