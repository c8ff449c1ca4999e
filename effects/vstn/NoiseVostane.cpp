/*
 * Runs a multiband expander on up to two channels. Each block updates the thresholds from the
 * parameters, reads the control block, splits the input into bands, optionally delays them, and
 * derives one set of gains from the linked envelopes. Each channel then shapes its own copy of
 * these gains through MatrixGate and sums its bands into the output. Meters and gain readings
 * gather in _ctrl_out and go back to the host at the end of the block, through the same buffer the
 * control block was read from.
 */
#include "effects/vstn/NoiseVostane.h"

#include "effects/vstn/BandSum.h"
#include "effects/vstn/ChannelLink.h"

#include "fstb/fnc.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace vstn
{

namespace
{

// Meter curve per band: higher bands carry less energy.
constexpr double  _meter_exp_arr [8] =
{
   0.9, 0.8, 0.8, 0.7, 0.6, 0.45, 0.4, 0.35
};

} // namespace



NoiseVostane::NoiseVostane (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _chn_arr (_nbr_chn)
{
   mfx::dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, NoiseVostaneDesc::Param_LVL_GLOB, 1e-5);
   _state_set.add_observer (
      NoiseVostaneDesc::Param_LVL_GLOB, _param_change_flag_glob
   );
   // Both group flags feed a common one, so update_param can leave after a single test when
   // nothing changed.
   _param_change_flag_glob.add_observer (_param_change_flag);
   _param_change_flag_band.add_observer (_param_change_flag);
   for (int b = 0; b < _nbr_bands; ++b)
   {
      const int      index = NoiseVostaneDesc::Param_LVL_BAND + b;
      _state_set.set_val_nat (desc_set, index, 0);
      _state_set.add_observer (index, _param_change_flag_band);
   }

   _ctrl.set_neutral ();
}



int   NoiseVostane::get_lookahead_len () const
{
   return _lookahead_len;
}



float NoiseVostane::get_threshold (int chn, int band) const
{
   assert (chn >= 0 && chn < _nbr_chn);

   return _chn_arr [chn]._fbank.get_threshold (band);
}



piapi::PluginInterface::State NoiseVostane::do_get_state () const
{
   return _state;
}



double   NoiseVostane::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   NoiseVostane::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   // A latency request switches the look-ahead on: 19 ms, whole samples.
   if (latency != 0)
   {
      // The product is truncated: 44100 Hz gives 837.9, hence 837 samples.
      set_lookahead (int (19.0 * sample_freq * 0.001));
   }
   else
   {
      _lookahead_len = 0;
   }
   latency = 0;

   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   for (int chn = 0; chn < _nbr_chn; ++chn)
   {
      FilterBankSimd &  fbank = _chn_arr [chn]._fbank;
      fbank.reset (_sample_freq, max_buf_len);
      if (chn == 0)
      {
         latency = fbank.compute_latency ();
      }
   }

   const size_t   buf_len = size_t (fstb::round_up_4 (max_buf_len));
   for (auto &buf : _buf_tap)
   {
      buf.resize (buf_len);
   }
   for (auto &buf : _buf_removed)
   {
      buf.resize (buf_len);
   }

   _param_change_flag_glob.set ();
   _param_change_flag_band.set ();
   // Forced, so that the banks get their thresholds whatever the flags and the cached band levels
   // say.
   update_param (true);

   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  NoiseVostane::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   // An empty block still takes in messages and parameter changes, but touches no signal, fade or
   // host buffer.
   if (nbr_spl <= 0)
   {
      update_param (false);
      return;
   }
   // Parameters advance before update_param, which reads their values at the end of the block.
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // Channels beyond the two the state is kept for are left alone.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );

   // A host that passes fewer entries gets a neutral control block and
   // nothing written back. Only the outputs are written back: the other
   // entries keep their values.
   const bool     ctrl_flag = (proc.nbr_chn_out >= Out_NBR_ELT);
   if (ctrl_flag)
   {
      // This has to come before the readings are written, since they go into the same buffer.
      _ctrl.read (proc.dst_arr [Out_CTRL]);
   }
   else
   {
      _ctrl.set_neutral ();
   }

   if (nbr_chn == 2)
   {
      FilterBankSimd::split_pair (
         _chn_arr [0]._fbank, _chn_arr [1]._fbank,
         proc.src_arr [0], proc.src_arr [1], nbr_spl
      );
   }
   else if (nbr_chn == 1)
   {
      _chn_arr [0]._fbank.split (proc.src_arr [0], nbr_spl);
   }

   // The envelopes were followed in the split, before this delay, so the gains move ahead of the
   // audio they act on, by 837 samples at 44100 Hz.
   if (_lookahead_len > 0)
   {
      for (int chn = 0; chn < nbr_chn; ++chn)
      {
         FilterBankSimd &  fbank = _chn_arr [chn]._fbank;
         float *        buf_ptr_arr [_nbr_bands];
         for (int b = 0; b < _nbr_bands; ++b)
         {
            buf_ptr_arr [b] = fbank.use_band_buf (b);
         }
         _lookahead_arr [chn].process_block (buf_ptr_arr, nbr_spl);
      }
   }

   // Channel link: both channels follow the mean envelope.
   const FilterBankSimd *  fbank_ptr_arr [_nbr_chn] =
   {
      &_chn_arr [0]._fbank, &_chn_arr [1]._fbank
   };
   ChannelLink::link (_env_beg.data (), _env_end.data (), fbank_ptr_arr, nbr_chn);
   // Both channels have the same thresholds, hence the same gains.
   const FilterBankSimd &  fbank_0 = _chn_arr [0]._fbank;
   // Two gain sets are computed, one for each end of the block; the samples between them get a
   // ramp.
   fbank_0.compute_gain_arr (_gain_beg.data (), _env_beg.data ());
   fbank_0.compute_gain_arr (_gain_end.data (), _env_end.data ());
   if (ctrl_flag)
   {
      // The meters must be ready before the channels are processed, because process_channel copies
      // them into _ctrl_out.
      compute_meters ();
   }

   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      process_channel (proc, chn, ctrl_flag);
   }

   if (ctrl_flag)
   {
      const int      tap_band = _ctrl._tap_band;
      if (tap_band != ControlBlock::_src_none)
      {
         for (int chn = 0; chn < nbr_chn; ++chn)
         {
            fstb::copy_short (
               proc.dst_arr [Out_TAP + chn * _nbr_bands + tap_band],
               _buf_tap [chn].data (), nbr_spl
            );
         }
      }
      // Each processed channel writes every output.
      if (nbr_chn > 0)
      {
         // The length is that of the output set and not nbr_spl, so the host buffer needs room for
         // it even in a short block. With two channels, the readings are those of the second.
         fstb::copy_short (
            proc.dst_arr [Out_CTRL], _ctrl_out.data (), int (_ctrl_out.size ())
         );
      }
   }
}



void  NoiseVostane::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   // A threshold is the band level times the global level: 0.5 with 1e-5 gives 5e-6. This branch
   // uses the stored band levels; if those changed too, the next branch sets the thresholds again
   // with the new ones.
   if (_param_change_flag_glob.get_state () || force_flag)
   {
      _param_change_flag_glob.reset ();
      _lvl_glob = float (
         _state_set.get_val_end_nat (NoiseVostaneDesc::Param_LVL_GLOB)
      );
      for (auto &chn : _chn_arr)
      {
         for (int b = 0; b < _nbr_bands; ++b)
         {
            chn._fbank.set_threshold (b, _lvl_band [b] * _lvl_glob);
         }
      }
   }

   if (_param_change_flag_band.get_state () || force_flag)
   {
      _param_change_flag_band.reset ();
      for (int b = 0; b < _nbr_bands; ++b)
      {
         // Bit patterns compared: the conversion depends on nothing else.
         const int      index = NoiseVostaneDesc::Param_LVL_BAND + b;
         const double   nrm   = _state_set.get_val_end (index);
         // One flag serves the eight bands, so the comparison finds which of them moved and spares
         // the others the conversion.
         if (force_flag || std::memcmp (&nrm, &_lvl_band_nrm [b], sizeof (nrm)) != 0)
         {
            _lvl_band_nrm [b] = nrm;
            _lvl_band [b]     = float (_state_set.get_val_end_nat (index));
         }
         for (auto &chn : _chn_arr)
         {
            chn._fbank.set_threshold (b, _lvl_band [b] * _lvl_glob);
         }
      }
   }
}



// Filter history and envelopes only: the look-ahead lines and the fades
// run on.
void  NoiseVostane::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._fbank.clear_buffers ();
   }
}



void  NoiseVostane::clear_signal_state ()
{
   // Emptying the rings as well keeps delayed samples from before the call out of the next blocks.
   clear_buffers ();
   for (auto &line : _lookahead_arr)
   {
      line.clear_buffers ();
   }
}



// The reset leaves the gain fades, the look-ahead lines, the meters and
// the control block as they are.
void  NoiseVostane::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
   // The bank's own restart also puts its fades back at rest, which clear_buffers does not do.
   for (auto &chn : _chn_arr)
   {
      chn._fbank.restart ();
   }
   for (auto &line : _lookahead_arr)
   {
      line.clear_buffers ();
   }
   _ctrl.set_neutral ();
   _ctrl_out.fill (0);
   _meter.fill (0);
   // No envelope of squared samples is negative, so the next compute_meters finds a difference in
   // each band, even in silence at 0.
   _meter_env.fill (-1);
}



void  NoiseVostane::set_lookahead (int len)
{
   // An unchanged length keeps the rings and their content, and allocates nothing.
   if (len != _lookahead_len)
   {
      _lookahead_len = len;
      for (auto &line : _lookahead_arr)
      {
         line.set_length (len);
      }
   }
}



// Linked end envelope on the scale of the band-level parameters, bent per
// band. A band whose envelope stands still (silence, or above the clamp)
// keeps its meter: the same input gives the same value.
void  NoiseVostane::compute_meters ()
{
   for (int b = 0; b < _nbr_bands; ++b)
   {
      const float    e_clip = std::min (_env_end [b], 16.f);
      if (e_clip == _meter_env [b])
      {
         continue;
      }
      _meter_env [b] = e_clip;
      const double   e   = e_clip;
      // The two pieces meet at 0.25 for e = 1/256, and the clamp at 16 gives 1. For e = 1 the
      // result is 0.25 + 0.75 * 8 / 12 = 0.75, which the exponents lift to about 0.77 in band 0
      // and 0.90 in band 7.
      const double   nrm =
           (e < 1.0 / 256)
         ? 64 * e
         : 0.25 + 0.75 * log (256 * e) / log (4096.0);
      _meter [b] = float (pow (nrm, _meter_exp_arr [b]));
   }
}



void  NoiseVostane::process_channel (piapi::ProcInfo &proc, int chn, bool ctrl_flag)
{
   namespace mix = mfx::dsp::mix;

   FilterBankSimd &  fbank   = _chn_arr [chn]._fbank;
   const int      nbr_spl    = proc.nbr_spl;
   float * const  rem_ptr    =
      ctrl_flag ? proc.dst_arr [Out_REMOVED + chn] : nullptr;
   const bool     rem_flag   = (_ctrl._removed && rem_ptr != nullptr);

   const int      tap_band   = _ctrl._tap_band;
   // The tap is taken before gains or solo fades can alter the band buffer, but after the
   // look-ahead delay.
   if (ctrl_flag && tap_band != ControlBlock::_src_none)
   {
      fstb::copy_short (
         _buf_tap [chn].data (), fbank.use_band_buf (tap_band), nbr_spl
      );
   }

   // Work on copies: the amount fade changes the gains in place, and the other channel needs the
   // shared ones intact.
   MatrixGate::GainArr  g0 = _gain_beg;
   MatrixGate::GainArr  g1 = _gain_end;
   // This reading shows the end gains before the amount fade as well as before the matrix.
   fstb::copy_short (_ctrl_out.data () + ControlBlock::Out_GAIN_PRE, g1.data (), _nbr_bands);
   fstb::copy_short (_ctrl_out.data () + ControlBlock::Out_METER, _meter.data (), _nbr_bands);

   const bool     off_flag = MatrixGate::apply_amount (
      g0, g1, fbank.use_fade_amount (), _ctrl._amount, nbr_spl
   );
   MatrixGate::GainArr  r0;
   MatrixGate::GainArr  r1;
   MatrixGate::apply_matrix (r0, r1, g0, g1, _ctrl, off_flag);

   std::array <float *, _nbr_bands> rem_ptr_arr {};
   if (rem_flag)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         const float *  band_ptr = fbank.use_band_buf (b);
         rem_ptr_arr [b] = _buf_removed [b].data ();
         // The removed part needs the bands unscaled, and the scaling below may overwrite them in
         // place.
         std::copy (band_ptr, band_ptr + nbr_spl, rem_ptr_arr [b]);
      }
   }

   // While no solo fade acts on the band buffers, the gains go straight
   // into the sum.
   const bool     fade_flag = MatrixGate::is_fade_pending (fbank, _ctrl, off_flag);
   // The final gains are reported before bypass and inversion, which change only what is applied
   // to the audio.
   fstb::copy_short (_ctrl_out.data () + ControlBlock::Out_GAIN_FINAL, r1.data (), _nbr_bands);
   if (_ctrl._bypass_any)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         if (_ctrl._bypass [b])
         {
            r0 [b] = 1;
            r1 [b] = 1;
         }
      }
   }
   // Inversion follows bypass, so a bypassed band goes from gain 1 to 0 and falls silent in the
   // output.
   if (_ctrl._invert)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         r0 [b] = 1 - r0 [b];
         r1 [b] = 1 - r1 [b];
      }
   }
   std::array <float *, _nbr_bands> band_ptr_arr;
   for (int b = 0; b < _nbr_bands; ++b)
   {
      band_ptr_arr [b] = fbank.use_band_buf (b);
   }
   // Solo fades multiply the band buffers, so in that case the gains are written into them first.
   // A band with gain 1 at both ends needs no scaling.
   if (fade_flag)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         if (r0 [b] < 1 || r1 [b] < 1)
         {
            mix::Align::scale_1_vlr (band_ptr_arr [b], nbr_spl, r0 [b], r1 [b]);
         }
      }
   }

   // It must run after both gain readings are stored, as it zeroes those of muted bands, and
   // before the sums, which use the faded buffers.
   MatrixGate::fade_solo (
      fbank, rem_flag ? rem_ptr_arr.data () : nullptr, nbr_spl,
      _ctrl, off_flag, fade_flag, _ctrl_out.data ()
   );

   float *        dst_ptr = proc.dst_arr [Out_AUDIO + chn];
   // The flag from before fade_solo still decides here: these buffers already carry their gains,
   // and ramp_sum would apply them twice. The first pair overwrites the output and the others add
   // to it.
   if (fade_flag)
   {
      mix::Align::copy_2_1 (dst_ptr, band_ptr_arr [0], band_ptr_arr [1], nbr_spl);
      mix::Align::mix_2_1 (dst_ptr, band_ptr_arr [2], band_ptr_arr [3], nbr_spl);
      mix::Align::mix_2_1 (dst_ptr, band_ptr_arr [4], band_ptr_arr [5], nbr_spl);
      mix::Align::mix_2_1 (dst_ptr, band_ptr_arr [6], band_ptr_arr [7], nbr_spl);
   }
   else
   {
      BandSum::ramp_sum (dst_ptr, band_ptr_arr.data (), r0.data (), r1.data (), nbr_spl);
   }

   if (rem_flag)
   {
      MatrixGate::GainArr  q0;
      MatrixGate::GainArr  q1;
      for (int b = 0; b < _nbr_bands; ++b)
      {
         // The removed part takes the complement of the applied gains: a band played at 0.3
         // appears here at 0.7. The copies already carry their own solo fade.
         q0 [b] = 1 - r0 [b];
         q1 [b] = 1 - r1 [b];
      }
      BandSum::ramp_sum (rem_ptr, rem_ptr_arr.data (), q0.data (), q1.data (), nbr_spl);
   }
}



} // namespace vstn
} // namespace pi
} // namespace mfx
