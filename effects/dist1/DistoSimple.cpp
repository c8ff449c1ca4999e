/*
 * Runs a block through a high-pass, a level-dependent offset, a gain and a 4x oversampled soft
 * clipper. do_reset() sizes the buffers and designs the filters, so it has to come before
 * do_process_block(). Each block first takes in parameter changes, then works on the per-channel
 * buffers, and writes the outputs only in the last stage. _gain and _bias2 carry the values
 * reached at the end of a block into the next one, which keeps the ramps continuous.
 */
#include "effects/dist1/DistoSimple.h"

#include "fstb/Vf32.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace dist1
{

namespace
{

// Half-band transition bandwidths: 2x to 4x, then 1x to 2x
constexpr double  _tbw_42 = 0.225513;
// This stage has to separate the signal from its image right at the edge of the base band, hence a
// much narrower transition than in the 2x to 4x stage, where the two are far apart.
constexpr double  _tbw_21 = 0.0159287;

// A rectified tone ripples at twice its frequency, so the ripple of tones above 250 Hz falls
// beyond this cutoff, while lower notes keep more of it.
constexpr float   _env_lpf_freq = 500;   // Hz

} // namespace



DistoSimple::DistoSimple (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);
   // All parameters share one flag: a change to any of them makes do_process_block() read them all
   // again.
   for (int index = 0; index < DistoSimpleDesc::Param_NBR_ELT; ++index)
   {
      _state_set.set_ramp_time (index, 0.01);
      _state_set.add_observer (index, _param_change_flag);
   }
   _state_set.set_val_nat (desc_set, DistoSimpleDesc::Param_GAIN    , 1);
   _state_set.set_val_nat (desc_set, DistoSimpleDesc::Param_HPF_FREQ, 30);
   _state_set.set_val_nat (desc_set, DistoSimpleDesc::Param_BIAS    , 0.3);
}



// Clipped to 1/8 around an offset of 0.025: a ninth-power knee above and a
// quadratic one below, both with a zero slope at the clipping points.
void  DistoSimple::distort_block (float data [], int nbr_spl)
{
   assert (data != nullptr);
   assert ((nbr_spl & 3) == 0);

   const fstb::Vf32  ofs  = { 0.025f, 0.025f, 0.025f, 0.025f };
   const fstb::Vf32  lim  = { 0.125f, 0.125f, 0.125f, 0.125f };
   const fstb::Vf32  zero = { 0, 0, 0, 0 };
   // 1 / (9 * 0.125^8)
   const float       c9   = 1864135.1f;
   for (int pos = 0; pos < nbr_spl; pos += 4)
   {
      fstb::Vf32     v;
      std::memcpy (&v, data + pos, sizeof (v));
      // With the offset, the curve saturates at inputs of +0.1 and -0.15.
      fstb::Vf32     u  = v + ofs;
      // Clamping has to come before the polynomials: past +/- 0.125 both would bend back instead
      // of staying flat.
      u = fstb::select (u < -lim, -lim, u);
      u = fstb::select (u >  lim,  lim, u);
      const fstb::Vf32  u2 = u * u;
      const fstb::Vf32  u4 = u2 * u2;
      const fstb::Vf32  u8 = u4 * u4;
      // Both halves have slope 1 at u = 0, so they join smoothly. At the limits s_pos reaches
      // 0.125 * 8 / 9 = 0.111 and s_neg -0.125 + 0.0625 = -0.0625; less the offset, the output
      // stays within about -0.0875 and +0.086.
      const fstb::Vf32  s_pos = u - c9 * u8 * u;
      const fstb::Vf32  s_neg = u + 4 * u2;
      const fstb::Vf32  s     = fstb::select (u >= zero, s_pos, s_neg);
      v = s - ofs;
      std::memcpy (data + pos, &v, sizeof (v));
   }
}



piapi::PluginInterface::State DistoSimple::do_get_state () const
{
   return _state;
}



double   DistoSimple::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // This is the value the parameter is heading for, not the current point of its ramp.
   return _state_set.get_val_tgt (index);
}



int   DistoSimple::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Needs the new _sample_freq. The block processing redesigns this filter only when its
   // frequency changes, so a change of rate has to be handled here.
   set_hpf_in_freq ();

   // Butterworth low-pass of the rectified signal
   double         b_env [3];
   double         a_env [3];
   // The last argument selects the response: false for this low-pass, true for the high-pass in
   // set_hpf_in_freq().
   dsp::iir::BilinDbl::butterworth_2p (b_env, a_env, _env_lpf_freq, sample_freq, false);

   const dsp::iir::Coefs4x coefs (_tbw_42, _tbw_21);
   for (auto &chn : _chn_arr)
   {
      chn._lpf_env.set_z_eq (b_env, a_env);
      chn._us->set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds->set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._buf.resize (size_t (max_buf_len));
      chn._buf_env.resize (size_t (max_buf_len));
   }
   // One oversampled buffer is enough because the channels go through the clipper one after the
   // other.
   _buf_ovr.resize (size_t (max_buf_len) * 4);

   // Group delay of the up/down pair at 1 kHz
   latency = int (std::nearbyint (coefs.compute_delay_1k (sample_freq)));

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  DistoSimple::do_restart ()
{
   _gain        = 0.1f;
   _hpf_in_freq = 1;
   _bias2       = 0;
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DistoSimple::do_process_block (piapi::ProcInfo &proc)
{
   namespace mix = dsp::mix;

   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);
   assert (nbr_spl * 4 <= int (_buf_ovr.size ()));

   // Messages come first, then the ramps advance by the whole block; only after that do the begin
   // and end values read below belong to this block.
   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // Parameters
   float          gain_beg = _gain;
   float          gain_end = _gain;
   float          bias2_end = _bias2;
   const bool     ramp_flag = _param_change_flag.get_state ();
   if (ramp_flag)
   {
      _param_change_flag.reset ();
      gain_beg = float (_state_set.get_val_beg_nat (DistoSimpleDesc::Param_GAIN));
      gain_end = float (_state_set.get_val_end_nat (DistoSimpleDesc::Param_GAIN));
      const float    freq =
         float (_state_set.get_val_end_nat (DistoSimpleDesc::Param_HPF_FREQ));
      // The filter jumps to the frequency at the end of the block, and the coefficients are
      // computed again only if it differs.
      if (freq != _hpf_in_freq)
      {
         _hpf_in_freq = freq;
         set_hpf_in_freq ();
      }
      // The default bias of 0.3 becomes a factor of 0.6. A steady sine of amplitude A has a
      // rectified mean of 0.637 A, so it is shifted by about 0.38 A.
      bias2_end = 2 * float (_state_set.get_val_end_nat (DistoSimpleDesc::Param_BIAS));
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );

   // High-pass, then the bias: the smoothed rectified signal
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [chn_idx];
      float *        buf_ptr = chn._buf.data ();
      float *        env_ptr = chn._buf_env.data ();
      chn._hpf_in.process_block (buf_ptr, proc.src_arr [chn_idx], nbr_spl);
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         env_ptr [pos] = std::fabs (buf_ptr [pos]);
      }
      chn._lpf_env.process_block (env_ptr, env_ptr, nbr_spl);
      // The offset is added after the high-pass, which would otherwise remove its steady part, and
      // before the gain, so that its proportion to the signal does not depend on the drive.
      mix::Align::mix_1_1_vlrauto (buf_ptr, env_ptr, nbr_spl, _bias2, bias2_end);
   }
   // Stored after the loop, because both channels must start their ramp from the same old value.
   _bias2 = bias2_end;

   // Gain
   float *        buf_0_ptr = _chn_arr [0]._buf.data ();
   // Valid in mono too: do_reset() allocates the buffers of both channels.
   float *        buf_1_ptr = _chn_arr [1]._buf.data ();
   if (ramp_flag)
   {
      if (nbr_chn == 2)
      {
         mix::Align::scale_2_vlr (buf_0_ptr, buf_1_ptr, nbr_spl, gain_beg, gain_end);
      }
      else if (nbr_chn == 1)
      {
         mix::Align::scale_1_vlr (buf_0_ptr, nbr_spl, gain_beg, gain_end);
      }
   }
   else
   {
      if (nbr_chn == 2)
      {
         mix::Align::scale_2_v (buf_0_ptr, buf_1_ptr, nbr_spl, _gain);
      }
      else if (nbr_chn == 1)
      {
         mix::Align::scale_1_v (buf_0_ptr, nbr_spl, _gain);
      }
   }
   _gain = gain_end;

   // Distortion at 4x
   float *        ovr_ptr = _buf_ovr.data ();
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [chn_idx];
      // The first loop has already read all the inputs into _buf, so writing an output here cannot
      // alter a channel still to be processed, even if the host uses the same memory for both.
      chn._us->process_block (ovr_ptr, chn._buf.data (), nbr_spl);
      // Four times any block length is a multiple of 4, as distort_block() requires. The ninth
      // harmonic of a 5 kHz tone, 45 kHz, would fold back at 44.1 kHz but fits below the 88.2 kHz
      // limit of the 4x rate.
      distort_block (ovr_ptr, nbr_spl * 4);
      chn._ds->process_block (proc.dst_arr [chn_idx], ovr_ptr, nbr_spl);
   }

   // Outputs beyond the processed channels repeat the first one.
   if (nbr_chn > 0)
   {
      // With one input and two outputs, nbr_chn is 1 and the second output receives a copy of the
      // first.
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  DistoSimple::set_hpf_in_freq ()
{
   double         b [2];
   double         a [2];
   dsp::iir::BilinDbl::butterworth_1p (b, a, _hpf_in_freq, _sample_freq, true);
   for (auto &chn : _chn_arr)
   {
      // Both channels get the same coefficients.
      chn._hpf_in.set_z_eq (b, a);
   }
}



void  DistoSimple::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._hpf_in.clear_buffers ();
      chn._lpf_env.clear_buffers ();
      chn._us->clear_buffers ();
      chn._ds->clear_buffers ();
   }
}



} // namespace dist1
} // namespace pi
} // namespace mfx
