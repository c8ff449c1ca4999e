/*
 * Runs one distortion stage on up to two channels, block by block. Each channel passes a high-pass
 * filter, an envelope-driven bias, a drive gain, a 4x upsampler, the selected shaper, the
 * downsampler, a compensating gain and a low-pass filter. Setters store targets or redesign
 * filters, and process_block () ramps drive, compensation and bias towards those targets. reset ()
 * must run before the first block, because it sizes the buffers and sets the rate the filters
 * need.
 */
#include "effects/dist2/DistoStage.h"

#include "effects/cdsp/ShaperBag.h"
#include "effects/common/EnumIndex.h"
#include "fstb/def.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dist2
{

namespace
{

// Shaper type of each stage type with the same name; -1: the stage's own
// "Arcsinh" (the plain curve, not the shaper's quartered one) and
// "Slew rate"
constexpr int  _shaper_type_arr [DistoStage::Type_NBR_ELT] =
{
   -1,
   dist3::Shaper::Type_ASYM_1,
   dist3::Shaper::Type_PROG_1,
   dist3::Shaper::Type_PROG_2,
   dist3::Shaper::Type_PROG_3,
   dist3::Shaper::Type_SUDDEN,
   dist3::Shaper::Type_HARDCLIP,
   dist3::Shaper::Type_PUNCHER_1,
   dist3::Shaper::Type_PUNCHER_2,
   dist3::Shaper::Type_PUNCHER_3,
   dist3::Shaper::Type_OVERSHOOT,
   dist3::Shaper::Type_BITCRUSH,
   -1,
   dist3::Shaper::Type_LOPSIDED,
   dist3::Shaper::Type_PORRIDGE,
   dist3::Shaper::Type_SMARTE_1,
   dist3::Shaper::Type_SMARTE_2,
   dist3::Shaper::Type_ATTRACT,
   dist3::Shaper::Type_RANDWALK,
   dist3::Shaper::Type_SQ_ROOT,
   dist3::Shaper::Type_BELT,
   dist3::Shaper::Type_BAD_MOOD,
   dist3::Shaper::Type_BOUNCE,
   dist3::Shaper::Type_LIGHT_1,
   dist3::Shaper::Type_LIGHT_2,
   dist3::Shaper::Type_LIGHT_3,
   dist3::Shaper::Type_TANH,
   dist3::Shaper::Type_TANH_LIN,
   dist3::Shaper::Type_BREAK,
   dist3::Shaper::Type_ASYM_2
};

// Rise and fall limit of "Slew rate", full-scale units per second
constexpr float   _slew_rate = float (200 * fstb::PI);

} // namespace



DistoStage::DistoStage ()
{
   cdsp::ShaperBag::use ();
   dsp::mix::Align::setup ();

   // The oversampling coefficients do not depend on the sampling rate, so they are loaded once
   // here and reset () leaves them alone.
   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_std ();
   for (auto &chn : _chn_arr)
   {
      chn._us.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
}



void  DistoStage::reset (double sample_freq, int max_buf_len, double &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   const size_t   len = (size_t (max_buf_len) + 3) & ~size_t (3);
   _buf.resize (len);
   _buf_env.resize (len);
   _buf_ovr.resize (len * 4);

   // Shaping runs at four times the rate, so the slew step counts per oversampled sample: at 48
   // kHz it is about 628.3 / 192000 = 0.0033.
   const float    fs4 = 4 * _sample_freq;
   _slew_step = _slew_rate / fs4;
   for (auto &chn : _chn_arr)
   {
      chn._shaper.set_sample_freq (fs4);
   }
   // Cutoffs set before the first reset were only stored, so the three filters get their design
   // here. The same calls adapt them when the rate changes.
   update_filter (&Channel::_hpf, _hpf_freq, true);
   update_filter (&Channel::_lpf, _lpf_freq, false);
   update_filter (&Channel::_env_lpf, _env_lpf_freq, false);
   clear_buffers ();

   latency = dsp::iir::Coefs4x::use_std ().compute_delay_1k (sample_freq);
}



void  DistoStage::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._hpf.clear_buffers ();
      chn._lpf.clear_buffers ();
      chn._env_lpf.clear_buffers ();
      chn._us.clear_buffers ();
      chn._ds.clear_buffers ();
      chn._shaper.clear_buffers ();
      chn._slew_prev = 0;
   }
   // Makes the next block snap the ramps to their targets instead of gliding from old settings.
   _first_blk_flag = true;
}



void  DistoStage::set_hpf_freq (float freq)
{
   assert (freq > 0);

   _hpf_freq = freq;
   update_filter (&Channel::_hpf, freq, true);
}



void  DistoStage::set_lpf_freq (float freq)
{
   assert (freq > 0);

   _lpf_freq = freq;
   update_filter (&Channel::_lpf, freq, false);
}



void  DistoStage::set_env_lpf_freq (float freq)
{
   assert (freq > 0);

   _env_lpf_freq = freq;
   update_filter (&Channel::_env_lpf, freq, false);
}



void  DistoStage::set_bias (float bias)
{
   // A bias of 0.5 adds the envelope in full and -0.5 subtracts it. Only the target moves here.
   _bias._tgt = 2 * bias;
}



void  DistoStage::set_type (float type)
{
   const int      t = conv_enum_index (type, Type_NBR_ELT);
   _type = t;
   // Arcsinh and slew rate have no entry for the shaper, which keeps its former type; shape ()
   // does not call it for these two.
   const int      shaper_type = _shaper_type_arr [t];
   if (shaper_type >= 0)
   {
      for (auto &chn : _chn_arr)
      {
         chn._shaper.set_type (shaper_type);
      }
   }
}



void  DistoStage::set_gain (float gain)
{
   // Up to a gain of 1 the product of drive and compensation stays at 1: a gain of 0.5 gives 4 and
   // 0.25. Above 1 it grows with the gain: 4 gives 32 and 0.125, thus 4.
   _drive._tgt = 8 * gain;
   _comp._tgt  = (gain < 1) ? 0.125f / gain : 0.125f;
}



void  DistoStage::process_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl, int nbr_chn)
{
   namespace mix = dsp::mix;

   assert (nbr_spl > 0);
   assert (nbr_spl <= int (_buf.size ()));
   assert (nbr_chn >= 1 && nbr_chn <= _max_nbr_chn);

   if (_first_blk_flag)
   {
      for (Ramp *r_ptr : { &_drive, &_comp, &_bias })
      {
         r_ptr->_cur = r_ptr->_tgt;
      }
      _first_blk_flag = false;
   }

   // The channels share these work buffers, which is why each one is carried through to its output
   // before the next starts.
   float *        buf_ptr = _buf.data ();
   float *        env_ptr = _buf_env.data ();
   float *        ovr_ptr = _buf_ovr.data ();
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [size_t (chn_idx)];

      chn._hpf.process_block (buf_ptr, src_arr [chn_idx], nbr_spl);

      // Bias: the smoothed rectified signal moves the operating point.
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         env_ptr [pos] = std::fabs (buf_ptr [pos]);
      }
      chn._env_lpf.process_block (env_ptr, env_ptr, nbr_spl);
      // The bias goes in ahead of the drive, so the drive multiplies the offset along with the
      // signal.
      mix::Align::mix_1_1_vlrauto (buf_ptr, env_ptr, nbr_spl, _bias._cur, _bias._tgt);

      mix::Align::scale_1_vlrauto (buf_ptr, nbr_spl, _drive._cur, _drive._tgt);
      chn._us.process_block (ovr_ptr, buf_ptr, nbr_spl);
      shape (chn, ovr_ptr, nbr_spl * 4);
      chn._ds.process_block (buf_ptr, ovr_ptr, nbr_spl);
      mix::Align::scale_1_vlrauto (buf_ptr, nbr_spl, _comp._cur, _comp._tgt);

      chn._lpf.process_block (dst_arr [chn_idx], buf_ptr, nbr_spl);
   }

   // The ramps are closed only after the last channel, so that both channels follow the same
   // glide. Inside the loop, this would make the second one jump to the target.
   for (Ramp *r_ptr : { &_drive, &_comp, &_bias })
   {
      r_ptr->_cur = r_ptr->_tgt;
   }
}



// Second-order Butterworth
void  DistoStage::update_filter (dsp::iir::BiquadDbl Channel::*biq_ptr, float freq, bool hpf_flag)
{
   // Designed at the first reset, when the rate is known
   if (_sample_freq > 0)
   {
      double         b [3];
      double         a [3];
      dsp::iir::BilinDbl::butterworth_2p (b, a, freq, _sample_freq, hpf_flag);
      for (auto &chn : _chn_arr)
      {
         (chn.*biq_ptr).set_z_eq (b, a);
      }
   }
}



void  DistoStage::shape (Channel &chn, float data [], int nbr_spl)
{
   switch (_type)
   {
   case Type_ARCSINH:
      cdsp::ShaperBag::process_block (cdsp::ShaperBag::Member_ASINH, data, data, nbr_spl);
      break;
   case Type_SLEW_RATE:
      process_slew_rate (chn, data, nbr_spl);
      break;
   default:
      chn._shaper.process_block (data, data, nbr_spl);
      break;
   }
}



void  DistoStage::process_slew_rate (Channel &chn, float data [], int nbr_spl)
{
   float          y = chn._slew_prev;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      // With y at 0 and an input of 1, the output rises by one step only; a change smaller than
      // the step passes unaltered.
      y = std::max (y - _slew_step, std::min (y + _slew_step, data [pos]));
      data [pos] = y;
   }
   chn._slew_prev = y;
}



} // namespace dist2
} // namespace pi
} // namespace mfx
