/*
 * Simulates a wah pedal by turning a table of component values into filter coefficients. For each
 * channel, an input high-pass carrying the stage gain feeds a resonator whose output is softly
 * saturated. Choosing a type computes the high-pass, the numerator, a base denominator and a
 * position coupling; the pedal position then combines the last two into the working denominator.
 * Type must therefore be applied before position, and the sampling rate must be known before
 * either. Coefficients change at most once per block, and the filter histories are kept when they
 * do.
 */
#include "effects/wah2/Wah2.h"

#include "fstb/def.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace wah2
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s

// Resistance of x and y in parallel; the sum must not be zero.
inline float par (float x, float y)
{
   return x * y / (x + y);
}

} // namespace



// Indexed by the type parameter's value, so the rows must keep the order of the type enumeration.
// The columns follow the member order of Circuit.
const std::array <Wah2::Circuit, Wah2Desc::Type_NBR_ELT>  Wah2::_spec_arr =
{ {
   //  R_a    R_b     R_c     R_e   beta  C_f      C_i      R_i     R_p     mode L     R_s
   { 22000, 100000, 470000, 390 , 250 , 1e-08f , 1e-08f , 68000 , 33000 , 2, 0.5f , 1500 }, // GCB-95
   { 22000, 100000, 470000, 510 , 650 , 1e-08f , 1e-08f , 68000 , 33000 , 1, 0.5f , 1500 }, // V-847
   { 22000, 100000, 470000, 470 , 250 , 1e-08f , 1e-08f , 68000 , 33000 , 2, 0.66f, 1500 }, // Original
   { 22000, 100000, 470000, 470 , 250 , 1e-08f , 1e-08f , 68000 , 100000, 2, 0.5f , 1500 }, // Quillet
   { 22000, 100000, 470000, 510 , 250 , 1.5e-08f, 8e-09f , 68000 , 47000 , 2, 0.5f , 800  }, // Vocal
   { 22000, 100000, 470000, 150 , 1200, 1e-08f , 4.7e-08f, 220000, 150000, 0, 0.5f , 100  }  // Extreme
} };



Wah2::Wah2 (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   mfx::dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, Wah2Desc::Param_POS , 0.5);
   _state_set.set_val_nat (desc_set, Wah2Desc::Param_TYPE, Wah2Desc::Type_GCB95);
   _state_set.add_observer (Wah2Desc::Param_POS , _param_change_flag_pos);
   _state_set.add_observer (Wah2Desc::Param_TYPE, _param_change_flag_type);
   // Both specific flags forward to the common one, so update_param needs a single test when
   // nothing has changed.
   _param_change_flag_pos.add_observer (_param_change_flag);
   _param_change_flag_type.add_observer (_param_change_flag);

   _state_set.set_ramp_time (Wah2Desc::Param_POS, _ramp_time);
}



int   Wah2::get_type () const
{
   return _type;
}



Wah2::Derived  Wah2::compute_derived (const Circuit &cir)
{
   Derived        d;
   // The first term is the transistor's own emitter resistance, 25 mV over the stage current. For
   // the first row it is about 149 ohms, making 539 in total; the load is about 17.4 kohms, hence
   // a gain near -32.2.
   d._r_e_tot = 0.025f / (3.7f / cir._r_a) + cir._r_e;
   d._gain    = -par (cir._r_c, par (cir._r_a, cir._r_b)) / d._r_e_tot;
   switch (cir._mode)
   {
   case 1:
      d._r_q = par (cir._r_p, cir._r_i);
      break;
   case 2:
      d._r_q = par (cir._r_p, cir._beta * d._r_e_tot);
      break;
   // Mode 0 ends up here, as would any value other than 1 and 2.
   default:
      d._r_q = cir._r_p;
      break;
   }
   const float    pi = float (fstb::PI);
   // With 0.5 H and 10 nF the resonance is about 2251 Hz. This is the highest one the pedal
   // reaches, as the position can only lower it.
   d._f0   = 0.5f / (pi * std::sqrt (cir._l * cir._c_f));
   // The input resistor also loads the resonator, so it lowers the selectivity. The first row
   // gives about 2.7.
   d._q    = std::sqrt (cir._c_f / cir._l) * par (d._r_q, cir._r_i);
   d._mix  = cir._r_s / (cir._r_i + cir._r_s);
   d._k_bp = 0.5f / (d._f0 * pi * cir._r_i * cir._c_f);
   d._f_hp = 0.5f / (cir._r_i * pi * cir._c_i);

   return d;
}



float Wah2::compute_taper (float pos)
{
   // The travel is reversed: a higher position gives a smaller taper, thus less feedback and a
   // higher resonance. The polynomial is slightly curved, giving about 0.514 at mid-travel, more
   // than half of its maximum.
   const float    p = 1 - pos;
   return ((0.0342f * p - 0.261f) * p + 1.15f) * p;
}



piapi::PluginInterface::State Wah2::do_get_state () const
{
   return _state;
}



double   Wah2::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Wah2::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _inv_fs      = 1 / _sample_freq;
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   _param_change_flag_pos.set ();
   _param_change_flag_type.set ();
   // Needs _inv_fs, set above, because both filters are designed relative to the sampling rate.
   update_param (true);

   _param_proc.req_snap_params ();
   clear_buffers ();
   _state = State_ACTIVE;

   return 0;
}



void  Wah2::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Wah2::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      // Parameter changes are applied even when the block has no samples.
      update_param (false);
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // State is kept for two channels only.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );
   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      process_channel (
         _chn_arr [size_t (chn)], proc.dst_arr [chn], proc.src_arr [chn], nbr_spl
      );
   }

   if (nbr_chn > 0)
   {
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         // Copies the processed first channel, so it has to come after the channel loop.
         mfx::dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  Wah2::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   // A new type changes the base resonance, so the position is applied again.
   bool           pos_flag = _param_change_flag_pos.get_state () || force_flag;
   // The state was saved in pos_flag beforehand, so clearing the flag here loses nothing.
   _param_change_flag_pos.reset ();
   if (_param_change_flag_type.get_state () || force_flag)
   {
      _param_change_flag_type.reset ();
      update_type ();
      pos_flag = true;
   }
   if (pos_flag)
   {
      update_pos ();
   }
}



void  Wah2::update_type ()
{
   // The descriptor does not clamp normalised values outside 0 to 1.
   const float    type_nat = float (_state_set.get_val_end_nat (Wah2Desc::Param_TYPE));
   int            type     = 0;
   // Fails only for NaN, which leaves type 0. Rounding and clamping precede the integer
   // conversion, since converting an out-of-range float is undefined; with six types, 7.2 becomes
   // 5.
   if (type_nat == type_nat)
   {
      const float    r = std::nearbyint (type_nat);
      type = int (std::max (0.f, std::min (r, float (Wah2Desc::Type_NBR_ELT - 1))));
   }
   _type = type;

   const Derived  d = compute_derived (_spec_arr [size_t (type)]);

   // Input high-pass: G s / (1 + s), prewarped at its corner
   const double   t  = dsp::iir::BilinDbl::prewarp (double (d._f_hp) * double (_inv_fs), 1);
   // The negative stage gain is folded into this filter, so the resonator receives the amplified,
   // inverted signal. The two b terms cancel at DC.
   const float    gt = float (d._gain * t / (1 + t));
   for (auto &chn : _chn_arr)
   {
      chn._hp_b0 =  gt;
      chn._hp_b1 = -gt;
      chn._hp_a1 = float ((1 - t) / (1 + t));
   }

   // Resonator at f0, not prewarped
   const double   w     = 2 * fstb::PI * double (d._f0) * double (_inv_fs);
   const float    c     = float (std::cos (w));
   const float    alpha = float (std::sin (w) / (2 * double (d._q)));
   const float    bp    = d._q * alpha * d._k_bp;
   // The numerator is the base denominator scaled by the direct-path gain, plus a band-pass term
   // bp (1 - z^-2).
   _b0 = d._mix * (1 + alpha) + bp;
   _b1 = -2 * d._mix * c;
   _b2 = d._mix * (1 - alpha) - bp;
   _d0 = 1 + alpha;
   _d1 = -2 * c;
   _d2 = 1 - alpha;
   // The coupling is a second-order high-pass numerator, proportional to 1, -2, 1. Added to the
   // denominator, it increases the weight of s^2 and so lowers the resonance. _e0 is positive
   // because the gain is negative.
   _e0 = -0.5f * (c + 1) * d._gain;
   _e1 = (c + 1) * d._gain;
   _e2 = _e0;
}



void  Wah2::update_pos ()
{
   const float    tau = compute_taper (
      float (_state_set.get_val_end_nat (Wah2Desc::Param_POS))
   );
   // In the analogue model the resonance is divided by sqrt (1 - gain * tau). For the first type
   // at position 0, that is sqrt (1 + 32.2 * 0.9232), about 5.5, bringing 2251 Hz down to roughly
   // 406 Hz. At position 1 the taper is 0 and the base denominator remains.
   _a0     = _d0 + _e0 * tau;
   _a1     = _d1 + _e1 * tau;
   _a2     = _d2 + _e2 * tau;
   _a0_inv = 1 / _a0;
}



void  Wah2::clear_buffers ()
{
   // Clears only the histories; the high-pass coefficients stored in the same objects must
   // survive.
   for (auto &chn : _chn_arr)
   {
      chn._hp_x1 = 0;
      chn._hp_y1 = 0;
      chn._x1    = 0;
      chn._x2    = 0;
      chn._y1    = 0;
      chn._y2    = 0;
   }
}



// The coefficients are shared and read-only here; only the given channel's history changes. Each
// input sample is read before its output is written, so dst and src may be the same buffer.
void  Wah2::process_channel (Channel &chn, float dst [], const float src [], int nbr_spl) const
{
   const float    hb0 = chn._hp_b0;
   const float    hb1 = chn._hp_b1;
   const float    ha1 = chn._hp_a1;
   float          hx1 = chn._hp_x1;
   float          hy1 = chn._hp_y1;
   float          x1  = chn._x1;
   float          x2  = chn._x2;
   float          y1  = chn._y1;
   float          y2  = chn._y2;

   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    xi = src [pos];
      const float    x  = hb0 * xi + hb1 * hx1 - ha1 * hy1;
      hx1 = xi;
      hy1 = x;

      // _a0 is not normalised to 1 because it moves with the position, hence the final
      // multiplication by its inverse.
      const float    v  =
         (_b0 * x + _b1 * x1 + _b2 * x2 - _a1 * y1 - _a2 * y2) * _a0_inv;
      const float    s  = saturate (v);
      dst [pos] = s;
      // The saturation acts weakly inside the loop.
      x2 = x1;
      x1 = x;
      y2 = y1;
      // Feeds back 95 % of the linear value and 5 % of the saturated one. For v = 1.5 the output
      // is 1.0 but the history gets 1.475. Between -0.72 and 0.8 both values are equal and the
      // loop stays linear.
      y1 = v + 0.05f * (s - v);
   }

   // The loop worked on local copies, so the histories must be stored for the next block to
   // continue without a break.
   chn._hp_x1 = hx1;
   chn._hp_y1 = hy1;
   chn._x1    = x1;
   chn._x2    = x2;
   chn._y1    = y1;
   chn._y2    = y2;
}



} // namespace wah2
} // namespace pi
} // namespace mfx
