/*
 * Filters up to two channels through a four-pole ladder at four times the sample rate, mixes the
 * ladder's stages into the selected response, and moves the cutoff from a side chain and from the
 * filter's own output. Parameter changes raise group flags, which become filter settings once per
 * block, before the audio is cut into slices. Each slice is upsampled, filtered in place and
 * downsampled. The variant index selects the ladder that runs the audio, while a pointer in each
 * channel selects the one being configured, so both must change together. A reset has to precede
 * the first block, since the filter designs depend on the sample rate.
 */
#include "effects/moog1/MoogLpf.h"

#include "effects/common/EnumIndex.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

namespace mfx
{
namespace pi
{
namespace moog1
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s
// DC blocker cutoff
constexpr float   _dc_freq   = 5;      // Hz
// Level at which the ladder's shapers start to act
constexpr float   _ladder_scale = 0.125f;

} // namespace



// Input stage, stages 1 to 3, stage 4
const std::array <MoogLpf::Weights, MoogLpfDesc::Mode_NBR_ELT> MoogLpf::_weight_table =
{ {
   { 0,  0,  0    ,  0   , 1    },   // LP4
   { 0,  0,  1    ,  0   , 0    },   // LP2
   { 0,  0,  4    , -8   , 4    },   // BP4
   { 0,  2, -2    ,  0   , 0    },   // BP2
   { 1, -4,  6    , -4   , 1    },   // HP4
   { 1, -2,  1    ,  0   , 0    },   // HP2
   { 1, -4,  8    , -8   , 4    },   // N4
   { 1, -2,  2    ,  0   , 0    },   // N2
   { 1, -4, 10.25f, -12.5f, 6.25f },  // N2X
   { 1,  0,  0    ,  0   , 0    }    // PK
} };



MoogLpf::MoogLpf (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_MODE        , MoogLpfDesc::Mode_LP4);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_VARIANT     , MoogLpfDesc::Variant_STANDARD);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_CUTOFF      , 20480);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_RESO        , 0);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_GCOMP       , 0.5);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_SC_FM       , 0);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_SC_FM_AMP   , 0);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM     , 0);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM_AMP , 0);
   _state_set.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM_FREQ, 20480);

   for (int index : { MoogLpfDesc::Param_MODE, MoogLpfDesc::Param_VARIANT })
   {
      _state_set.add_observer (index, _param_change_flag_mode);
   }
   for (int index : { MoogLpfDesc::Param_CUTOFF, MoogLpfDesc::Param_RESO, MoogLpfDesc::Param_GCOMP })
   {
      _state_set.add_observer (index, _param_change_flag_flt);
   }
   // Relies on these parameters being consecutive in the enumeration; one inserted between the two
   // bounds joins the FM group.
   for (int index = MoogLpfDesc::Param_SC_FM; index <= MoogLpfDesc::Param_SELF_FM_FREQ; ++index)
   {
      _state_set.add_observer (index, _param_change_flag_fm);
   }
   // Each group flag also raises the common one, so update_param needs a single test when nothing
   // has changed.
   _param_change_flag_mode.add_observer (_param_change_flag);
   _param_change_flag_flt.add_observer (_param_change_flag);
   _param_change_flag_fm.add_observer (_param_change_flag);

   _state_set.set_ramp_time (MoogLpfDesc::Param_SC_FM_AMP  , _ramp_time);
   _state_set.set_ramp_time (MoogLpfDesc::Param_SELF_FM_AMP, _ramp_time);

   const dsp::iir::Coefs4x &  coefs = dsp::iir::Coefs4x::use_ladder ();
   for (auto &chn : _chn_arr)
   {
      // Both upsamplers share their coefficients, which keeps the side chain aligned with the main
      // signal.
      chn._us_main.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._us_sc.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      chn._ds.set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
}



piapi::PluginInterface::State MoogLpf::do_get_state () const
{
   return _state;
}



double   MoogLpf::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // The target in normalised form, without the ramp that may still be leading to it.
   return _state_set.get_val_tgt (index);
}



// The maximum block length is not needed: blocks are cut into slices of
// at most 64 samples.
int   MoogLpf::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   // Stored first, as design_dc_blocker and update_fm read it.
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   _buf_main.fill (0);
   _buf_sc.fill (0);

   // The other variants receive the current one's data when they take over.
   for (auto &chn : _chn_arr)
   {
      // The ladder runs on the oversampled signal, hence the factor 4. Modulation can push the
      // cutoff up to 0.6 of the host rate, for example 28.8 kHz at 48 kHz.
      chn._flt_ptr->init (4 * _sample_freq, 0.6f * _sample_freq, _ladder_scale);
   }
   design_dc_blocker ();

   const double   delay = dsp::iir::Coefs4x::use_ladder ().compute_delay_1k (sample_freq);
   latency = int (std::nearbyint (float (delay)));

   // Forced, because the FM low-pass depends on the sample rate even if no parameter moved. It
   // follows init, since a variant change copies the initialised ladder data, and precedes
   // clear_buffers, which snaps the amount ramps to the targets set here.
   update_param (true);
   _param_proc.req_snap_params ();
   clear_buffers ();
   _state = State_ACTIVE;

   return 0;
}



void  MoogLpf::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  MoogLpf::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   // An empty block still applies its parameter messages, but must not reach set_len, which
   // requires a positive length.
   if (nbr_spl <= 0)
   {
      update_param (false);
      return;
   }
   // Moves the parameter ramps to the end of this block, the point whose values update_param then
   // reads through get_nat_end.
   _state_set.process_block (nbr_spl);
   update_param (false);
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // Comes after update_param, which may have started a ramp using the previous block's length;
   // set_len refits it to this one.
   _sc_amt.set_len (nbr_spl);
   _self_amt.set_len (nbr_spl);

   // State is kept for two channels. The side chain follows the main
   // inputs; a host that does not pass it gets silence in its place.
   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;
   const int      nbr_chn = std::min (std::min (nbr_in, nbr_out), int (_nbr_chn));
   const bool     sc_flag = (nbr_in >= 2 * nbr_chn);
   // A block of 150 samples gives slices of 64, 64 and 22. An amount going from 0 to 1 then
   // reaches 0.427, 0.853 and 1 at their ends.
   for (int pos = 0; pos < nbr_spl; pos += _max_slice)
   {
      const int      len = std::min (nbr_spl - pos, int (_max_slice));
      _sc_amt.tick (len);
      _self_amt.tick (len);
      process_slice (proc, nbr_chn, sc_flag, pos, len);
   }

   if (nbr_chn > 0)
   {
      // Further outputs repeat the first one, as with a mono input feeding two outputs.
      for (int chn = nbr_chn; chn < nbr_out; ++chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  MoogLpf::process_slice (const piapi::ProcInfo &proc, int nbr_chn, bool sc_flag, int pos, int nbr_spl)
{
   const int      nbr_spl4 = nbr_spl * 4;
   // The channels are upsampled together before any filtering, because the pair calls need both
   // buffers filled. It also means that a slice's inputs are read before its outputs are written.
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [size_t (chn_idx)];
      chn._us_main.process_block (use_buf_main (chn_idx), proc.src_arr [chn_idx] + pos, nbr_spl);
      // The member _sc_flag is the user's switch, whereas the argument sc_flag tells whether the
      // host supplies side-chain inputs.
      if (_sc_flag)
      {
         const float *  sc_src_ptr =
              sc_flag
            ? proc.src_arr [nbr_chn + chn_idx] + pos
            : _buf_silence.data ();
         float *        sc_ptr = use_buf_sc (chn_idx);
         chn._us_sc.process_block (sc_ptr, sc_src_ptr, nbr_spl);
         // Octaves
         dsp::mix::Align::scale_1_vlrauto (
            sc_ptr, nbr_spl4, _sc_amt._val_beg, _sc_amt._val_cur
         );
      }
   }

   with_variant ([&] (auto variant)
   {
      // As a compile-time constant, the variant can index the tuple and give the loops the
      // concrete ladder type. Variant values must therefore match the tuple positions.
      constexpr int  v = decltype (variant)::value;
      auto &         f0 = std::get <v> (_chn_arr [0]._flt_tpl);
      typedef std::remove_reference_t <decltype (f0)> W;
      if (nbr_chn == 2)
      {
         filter_slice <2, W> ({ &f0, &std::get <v> (_chn_arr [1]._flt_tpl) }, nbr_spl4);
      }
      else if (nbr_chn == 1)
      {
         filter_slice <1, W> ({ &f0 }, nbr_spl4);
      }
   });

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      _chn_arr [size_t (chn_idx)]._ds.process_block (
         proc.dst_arr [chn_idx] + pos, use_buf_main (chn_idx), nbr_spl
      );
   }
}



template <class FNC>
void  MoogLpf::with_variant (FNC fnc)
{
   typedef MoogLpfDesc Desc;
   // Unlisted values fall back to STANDARD. Channel::use_flt has to map variants in the same way,
   // or the audio would run on a ladder that update_filter does not set.
   switch (_variant)
   {
   case Desc::Variant_QUANTIZE: fnc (std::integral_constant <int, Desc::Variant_QUANTIZE> ()); break;
   case Desc::Variant_FLIP:     fnc (std::integral_constant <int, Desc::Variant_FLIP> ());     break;
   default:                     fnc (std::integral_constant <int, Desc::Variant_STANDARD> ()); break;
   }
}



// LP4 without self-FM reads only the last stage and runs on whole buffers.
template <int NC, class W>
void  MoogLpf::filter_slice (const std::array <W *, NC> &flt_arr, int nbr_spl4)
{
   // The other modes need the taps, and self-FM needs each output before the next sample, so
   // neither can use the block calls.
   if (_self_flag || _mode != MoogLpfDesc::Mode_LP4)
   {
      process_spl_by_spl <NC, W> (flt_arr, nbr_spl4);
      return;
   }

   if constexpr (NC == 2)
   {
      // The pair calls are static functions of the ladder itself, which is why the wrappers are
      // opened with use_flt ().
      typedef typename W::Flt Flt;
      float * const  buf_arr [2] = { use_buf_main (0), use_buf_main (1) };
      if (_sc_flag)
      {
         const float * const  sc_arr [2] = { use_buf_sc (0), use_buf_sc (1) };
         Flt::process_block_pitch_mod_pair (
            flt_arr [0]->use_flt (), flt_arr [1]->use_flt (),
            buf_arr, buf_arr, sc_arr, nbr_spl4
         );
      }
      else
      {
         Flt::process_block_pair (
            flt_arr [0]->use_flt (), flt_arr [1]->use_flt (),
            buf_arr, buf_arr, nbr_spl4
         );
      }
   }
   else
   {
      float *        buf_ptr = use_buf_main (0);
      if (_sc_flag)
      {
         flt_arr [0]->process_block_pitch_mod (buf_ptr, buf_ptr, use_buf_sc (0), nbr_spl4);
      }
      else
      {
         flt_arr [0]->process_block (buf_ptr, buf_ptr, nbr_spl4);
      }
   }

   for (int chn_idx = 0; chn_idx < NC; ++chn_idx)
   {
      float *        buf_ptr = use_buf_main (chn_idx);
      _chn_arr [size_t (chn_idx)]._dc_blk.process_block (buf_ptr, buf_ptr, nbr_spl4);
   }
}



// The output, high-passed, scaled and low-passed, moves the cutoff by at
// most one octave either way, on top of the side chain.
template <int NC, class W>
void  MoogLpf::process_spl_by_spl (const std::array <W *, NC> &flt_arr, int nbr_spl4)
{
   // With self-FM off the amount is zero, so the modulation low-pass is fed silence and only the
   // side chain moves the cutoff.
   const float    amt_beg  = _self_flag ? _self_amt._val_beg : 0.f;
   const float    amt_end  = _self_flag ? _self_amt._val_cur : 0.f;
   const float    amt_step = (amt_end - amt_beg) / float (nbr_spl4);
   const Weights  w        = _weights;
   const bool     sc_flag  = _sc_flag;
   float *        main_arr [NC];
   const float *  sc_arr [NC];
   for (int chn_idx = 0; chn_idx < NC; ++chn_idx)
   {
      main_arr [chn_idx] = use_buf_main (chn_idx);
      sc_arr [chn_idx]   = use_buf_sc (chn_idx);
   }

   float          taps [4];
   for (int pos = 0; pos < nbr_spl4; ++pos)
   {
      // The last sample stops one step short of amt_end, which is where the next slice begins:
      // over 256 samples from 0 to 1 it gets 255 / 256.
      const float    amt = amt_beg + float (pos) * amt_step;
      for (int chn_idx = 0; chn_idx < NC; ++chn_idx)
      {
         Channel &      chn = _chn_arr [size_t (chn_idx)];
         // _fm_mem is the output of the previous oversampled sample; this delay of one sample is
         // what makes the feedback computable.
         double         fm  = chn._fm_lpf [0].process_sample (chn._fm_mem * amt);
         fm = chn._fm_lpf [1].process_sample (fm);
         // Limited before the side chain is added, so that the side chain keeps its full range. A
         // settled output of 0.5 with an amount of 8 asks for 4 octaves and gets 1.
         float          pm  = fstb::limit_nb (float (fm), -1.f, 1.f);
         if (sc_flag)
         {
            pm += sc_arr [chn_idx] [pos];
         }
         const float    y4 = flt_arr [chn_idx]->process_sample_pitch_mod (
            main_arr [chn_idx] [pos], pm, taps
         );
         // The taps hold the input stage and stages 1 to 3, and y4 is the last stage. In HP4 the
         // weights 1, -4, 6, -4, 1 expand (1 - L)^4, so equal values in the five terms cancel out.
         float          y  =
              w [0] * taps [0] + w [1] * taps [1] + w [2] * taps [2]
            + w [3] * taps [3] + w [4] * y4;
         y = chn._dc_blk.process_sample (y);
         main_arr [chn_idx] [pos] = y;
         // Taken after the DC blocker, so that a constant offset does not shift the cutoff.
         chn._fm_mem = y;
      }
   }
}



float *  MoogLpf::use_buf_main (int chn)
{
   // Each channel owns one oversampled slice: with slices of 64 samples, channel 1 starts at 256.
   return _buf_main.data () + chn * _max_slice * 4;
}



float *  MoogLpf::use_buf_sc (int chn)
{
   return _buf_sc.data () + chn * _max_slice * 4;
}



// Groups in a fixed order: mode, filter, FM
void  MoogLpf::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   if (_param_change_flag_mode.get_state () || force_flag)
   {
      _param_change_flag_mode.reset ();
      // Goes first so that update_filter then addresses the ladder that has become current.
      update_mode ();
   }
   if (_param_change_flag_flt.get_state () || force_flag)
   {
      _param_change_flag_flt.reset ();
      update_filter ();
   }
   if (_param_change_flag_fm.get_state () || force_flag)
   {
      _param_change_flag_fm.reset ();
      update_fm ();
   }
}



// A new variant takes over the current ladder's whole data, so the switch
// keeps states and coefficients; only the feedback shaper changes.
void  MoogLpf::update_mode ()
{
   // Mode and variant are choices, so they take the target value at once and ignore any ramp.
   _mode    = conv_enum_index (get_nat_tgt (MoogLpfDesc::Param_MODE), MoogLpfDesc::Mode_NBR_ELT);
   _weights = _weight_table [size_t (_mode)];

   const int      variant = conv_enum_index (
      get_nat_tgt (MoogLpfDesc::Param_VARIANT), MoogLpfDesc::Variant_NBR_ELT
   );
   if (variant != _variant)
   {
      for (auto &chn : _chn_arr)
      {
         FltInterface & flt = chn.use_flt (variant);
         // The copy must come before the pointer moves, or the ladder would be copied onto itself.
         // A pending stale mark travels with the data, so the new ladder still recomputes its
         // coefficients.
         flt.use_data () = chn._flt_ptr->use_data ();
         chn._flt_ptr = &flt;
      }
      _variant = variant;
   }
}



void  MoogLpf::update_filter ()
{
   const float    fc   = get_nat_end (MoogLpfDesc::Param_CUTOFF);
   const float    res  = get_nat_end (MoogLpfDesc::Param_RESO);
   const float    comp = get_nat_end (MoogLpfDesc::Param_GCOMP);
   for (auto &chn : _chn_arr)
   {
      // This only marks the coefficients stale; each ladder recomputes them when it next processes
      // audio.
      chn._flt_ptr->set_param (fc, res, comp);
   }
}



// The self-FM low-pass is two second-order Butterworth sections in series.
void  MoogLpf::update_fm ()
{
   _sc_flag = (get_nat_end (MoogLpfDesc::Param_SC_FM) >= 0.5f);
   // The factor 8 turns the parameter into octaves per unit of signal.
   _sc_amt.set_target (8 * get_nat_end (MoogLpfDesc::Param_SC_FM_AMP));

   _self_flag = (get_nat_end (MoogLpfDesc::Param_SELF_FM) >= 0.5f);
   if (! _self_flag)
   {
      for (auto &chn : _chn_arr)
      {
         // Drops the stored output so that an old value does not enter the loop when self-FM is
         // turned on from the block path.
         chn._fm_mem = 0;
      }
   }
   _self_amt.set_target (8 * get_nat_end (MoogLpfDesc::Param_SELF_FM_AMP));

   double         b [3];
   double         a [3];
   // Designed for four times the sample rate because the sections run inside the oversampled loop.
   dsp::iir::BilinDbl::butterworth_2p (
      b, a, get_nat_end (MoogLpfDesc::Param_SELF_FM_FREQ), 4 * double (_sample_freq), false
   );
   for (auto &chn : _chn_arr)
   {
      for (auto &biq : chn._fm_lpf)
      {
         biq.set_z_eq (b, a);
      }
   }
}



void  MoogLpf::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._us_main.clear_buffers ();
      chn._us_sc.clear_buffers ();
      chn._ds.clear_buffers ();
      // Only the current ladder needs clearing, as another variant has its whole data overwritten
      // when it takes over.
      chn._flt_ptr->clear_buffers ();
      chn._dc_blk.clear_buffers ();
      for (auto &biq : chn._fm_lpf)
      {
         biq.clear_buffers ();
      }
      chn._fm_mem = 0;
   }
   // A ramp begun before the clearing would otherwise continue into the fresh signal.
   _sc_amt.snap ();
   _self_amt.snap ();
}



float MoogLpf::get_nat_tgt (int index) const
{
   const auto &   desc = _desc.get_param_info (piapi::ParamCateg_GLOBAL, index);
   // The state set keeps targets normalised, so they are converted through the parameter's
   // description.
   return float (desc.conv_nrm_to_nat (_state_set.get_val_tgt (index)));
}



float MoogLpf::get_nat_end (int index) const
{
   return float (_state_set.get_val_end_nat (index));
}



// First-order high-pass by the bilinear transform
void  MoogLpf::design_dc_blocker ()
{
   double         b [2];
   double         a [2];
   // The blocker works on the ladder output before downsampling, hence the rate of four times the
   // host's.
   dsp::iir::BilinDbl::butterworth_1p (b, a, _dc_freq, 4 * double (_sample_freq), true);
   for (auto &chn : _chn_arr)
   {
      chn._dc_blk.set_z_eq (b, a);
   }
}



void  MoogLpf::AmountRamp::set_target (float tgt)
{
   _val_tgt = tgt;
   // Starts from the current value, so a target that changes during a ramp causes no jump.
   _step    = (tgt - _val_cur) * _len_inv;
   _rem     = _len;
}



void  MoogLpf::AmountRamp::set_len (int len)
{
   assert (len > 0);

   if (len == _len)
   {
      return;
   }
   _len     = len;
   _len_inv = fstb::rcp_uint <float> (len);
   // Refits a ramp that is still under way. A ramp from 0 to 1 set for 64 samples has a step of 1
   // / 64; for a block of 128 it becomes 1 / 128 with 128 samples left.
   if (_rem > 0 && _step != 0)
   {
      _step = (_val_tgt - _val_cur) * _len_inv;
      _rem  = len;
   }
}



void  MoogLpf::AmountRamp::tick (int nbr_spl)
{
   // _val_beg and _val_cur bound the slice about to be processed, and stay equal once the ramp has
   // ended.
   _val_beg = _val_cur;
   if (_rem > 0)
   {
      _val_cur += float (nbr_spl) * _step;
      _rem     -= nbr_spl;
      if (_rem <= 0)
      {
         _rem     = 0;
         _step    = 0;
         // Lands exactly on the target, removing the rounding left by the accumulated steps.
         _val_cur = _val_tgt;
      }
   }
}



void  MoogLpf::AmountRamp::snap ()
{
   _val_beg = _val_tgt;
   _val_cur = _val_tgt;
   _step    = 0;
   _rem     = 0;
}



MoogLpf::Channel::Channel ()
:  _flt_ptr (&std::get <MoogLpfDesc::Variant_STANDARD> (_flt_tpl))
{
}



FltInterface & MoogLpf::Channel::use_flt (int variant)
{
   switch (variant)
   {
   case MoogLpfDesc::Variant_QUANTIZE: return std::get <MoogLpfDesc::Variant_QUANTIZE> (_flt_tpl);
   case MoogLpfDesc::Variant_FLIP:     return std::get <MoogLpfDesc::Variant_FLIP> (_flt_tpl);
   default:                            return std::get <MoogLpfDesc::Variant_STANDARD> (_flt_tpl);
   }
}



} // namespace moog1
} // namespace pi
} // namespace mfx
