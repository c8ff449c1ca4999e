/*
 * Filters each channel through a cascade of biquads picked by the type parameter, subtracts a
 * short delayed copy of the result, then routes or bypasses channels. Analogue prototypes sit in a
 * per-instance stage table; update_param refreshes the type 0 shelves there, and update_filter
 * maps the rows of the current type to the biquad pack. A change of type or channel count is not
 * applied at once: _nbr_chn_cfg differs from the channel count of the next block, which makes that
 * block set up the pack before any audio passes. do_reset has to come first, because the
 * coefficients and the comb delay depend on the sample rate.
 */
#include "effects/spkem/SpeakerEmu.h"

#include "effects/common/EnumIndex.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace spkem
{

namespace
{

// Upper bound for the ring size. The delay in use is 24 / 44100 s, about 0.54 ms, so it fits with
// a wide margin.
constexpr double  _comb_max_delay = 0.005;   // s

} // namespace



// Type "0" stages 3, 5, 6 and 7 hold what the default parameters give;
// update_param rewrites them.
const SpeakerEmu::StageTable  SpeakerEmu::_stage_table_init =
{ {
   { {
      { 1   , 0.31108478f  , 1          , 1, 0.3571731f  , 1         , 320   },
      { 1   , 0.64784336f  , 1          , 1, 0.38589576f , 1         , 1050  },
      { 1   , 0.26477608f  , 1          , 1, 0.41964176f , 1         , 1500  },
      { 1   , 0.8154714f   , 1.4962356f , 1, 0.5450154f  , 0.66834396f, 1700 },
      { 1   , 0.18744712f  , 1          , 1, 0.5927598f  , 1         , 10000 },
      { 1   , 0.9714909f   , 0.53088444f, 1, 1.829948f   , 1.8836491f, 6500  },
      { 1   , 0.9714909f   , 0.53088444f, 1, 1.829948f   , 1.8836491f, 6500  },
      { 1   , 0.9714909f   , 0.53088444f, 1, 1.829948f   , 1.8836491f, 6500  }
   } },
   { {
      { 0.34f, 0.4485348f  , 1          , 1, 0.7692308f  , 1         , 73    },
      { 0   , 0            , 1          , 1, 0.8f        , 1         , 73    },
      { 1   , 0.35355338f  , 1          , 1, 0.70710677f , 1         , 144   },
      { 1   , 0.61237246f  , 1          , 1, 0.40824828f , 1         , 180   },
      { 1   , 0.18439089f  , 1          , 1, 0.21693046f , 1         , 300   },
      { 1   , 0.11517511f  , 1          , 1, 0.17719248f , 1         , 620   },
      { 1   , 0.049497478f , 0.98f      , 1, 0.05f       , 1         , 760   },
      { 1   , 0.1264911f   , 1          , 1, 0.07905694f , 1         , 920   },
      { 1   , 0.06733003f  , 1.02f      , 1, 0.06666667f , 1         , 1100  },
      { 1   , 0.1457738f   , 1          , 1, 0.42874646f , 1         , 1580  },
      { 1   , 0.3125f      , 0.25f      , 1, 0.625f      , 1         , 2200  },
      { 1   , 1.3162727f   , 0.8660254f , 1, 1.5199008f  , 1.1547005f, 3300  },
      { 1   , 0            , 0          , 1, 0.11764706f , 1         , 3600  },
      { 1   , 0.21428572f  , 1          , 1, 0.0952381f  , 1         , 5000  },
      { 1   , 0.056237347f , 1.024695f  , 1, 0.054882035f, 0.9759001f, 7000  },
      { 1   , 0.4506939f   , 1          , 1, 0.13867505f , 1         , 9700  }
   } },
   { {
      { 0.34f, 0.4485348f  , 1          , 1, 0.7692308f  , 1         , 73    },
      { 0   , 0            , 1          , 1, 0.8f        , 1         , 73    },
      { 1   , 0.35355338f  , 1          , 1, 0.70710677f , 1         , 130   },
      { 1   , 0.5237828f   , 1          , 1, 0.2618914f  , 1         , 170   },
      { 0.8f, 1.6917939f   , 0.8944272f , 1, 1.8914832f  , 0.8944272f, 300   },
      { 1   , 0.1706856f   , 1.0488088f , 1, 0.16274235f , 0.9534626f, 870   },
      { 1   , 0.23143774f  , 1.183216f  , 1, 0.19560058f , 0.8451542f, 1780  },
      { 1   , 0            , 0          , 1, 1.25f       , 1         , 3750  },
      { 1   , 0.048476797f , 0.94f      , 1, 0.05f       , 1         , 3720  },
      { 1   , 0            , 0          , 1, 1.25f       , 1         , 6000  },
      { 1   , 0.2795085f   , 1.25f      , 1, 0.25f       , 1         , 8500  },
      { 1   , 0.1f         , 0.01f      , 1, 1           , 1         , 10000 }
   } }
} };

// Rows in use per type, in the order of _stage_table_init. Both must change together:
// update_filter visits only this many rows, and the lists of the shorter types have unused entries
// after them.
const std::array <int, SpeakerEmuDesc::Type_NBR_ELT>  SpeakerEmu::_nbr_stages_arr =
{ { 8, 16, 12 } };



// _stage_table starts as a copy of the constant table because update_param overwrites some type 0
// rows, so instances don't affect each other.
SpeakerEmu::SpeakerEmu (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _stage_table (_stage_table_init)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _biq_pack.set_config (0, 0);
   // Capacity is requested here for the longest type, as the audio block later switches the pack
   // between 8, 16 and 12 stages.
   _biq_pack.reserve (_max_nbr_stages, _nbr_chn);

   for (auto &line : _comb_line_arr)
   {
      line.set_max_delay_time (_comb_max_delay);
   }

   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_TYPE       , SpeakerEmuDesc::Type_0);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_MID_LVL    , 2.2387211);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_MID_FREQ   , 1700);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_TREBLE_LVL , 0.022387212);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_TREBLE_FREQ, 6500);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_COMB_LVL   , 0.125);
   _state_set.set_val_nat (desc_set, SpeakerEmuDesc::Param_CHANNELS   , SpeakerEmuDesc::Channels_ALL);
   // One flag serves every parameter, so a change to any of them makes update_param recompute
   // everything. The forced call in do_reset covers the values set above.
   for (int index = 0; index < SpeakerEmuDesc::Param_NBR_ELT; ++index)
   {
      _state_set.add_observer (index, _param_change_flag);
   }
}



// Builds a second-order shelf whose gain goes from 1 (b0 / a0) to gain squared (b2 / a2), so
// callers pass the square root of the level they want. With gain 1.4962 and div 1.5, a = 1.2232 /
// 1.5 = 0.8155, and the last ratio is 1.4962 / 0.6683 = 2.2387. A gain of 0 would divide by zero.
SpeakerEmu::StageProto   SpeakerEmu::make_shelf (float gain, float div, float f)
{
   const float    a = std::sqrt (gain) / div;
   return StageProto { 1, a, gain, 1, a / gain, 1 / gain, f };
}



// The prototypes are normalised to their own frequency; prewarping makes the bilinear transform
// land exactly on proto._f. The mapping runs in double and only the final coefficients are rounded
// to float.
void  SpeakerEmu::conv_s_to_z (float b [3], float a [3], const StageProto &proto, double sample_freq)
{
   const double   b_s [3] = { proto._b0, proto._b1, proto._b2 };
   const double   a_s [3] = { proto._a0, proto._a1, proto._a2 };
   double         bd [3];
   double         ad [3];
   dsp::iir::BilinDbl::map_2p (bd, ad, b_s, a_s, dsp::iir::BilinDbl::prewarp (proto._f, sample_freq));
   for (int k = 0; k < 3; ++k)
   {
      b [k] = float (bd [k]);
      a [k] = float (ad [k]);
   }
}



const SpeakerEmu::StageProto & SpeakerEmu::use_stage (int type, int stage) const
{
   assert (type >= 0 && type < SpeakerEmuDesc::Type_NBR_ELT);
   assert (stage >= 0 && stage < _max_nbr_stages);

   return _stage_table [size_t (type)] [size_t (stage)];
}



piapi::PluginInterface::State SpeakerEmu::do_get_state () const
{
   return _state;
}



// Returns the target, not the smoothed value, so a host reads back what was last set even during a
// transition.
double   SpeakerEmu::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   SpeakerEmu::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   // No channel is configured from here on: update_filter leaves the pack alone during the update
   // below, and the first block with channels sets it up for the new sample rate.
   _nbr_chn_cfg = 0;

   // The whole block is written before it is read back.
   for (auto &line : _comb_line_arr)
   {
      line.set_sample_freq (sample_freq);
      line.set_interp_len (max_buf_len);
      line.update_buffer_size ();
   }
   // Has to follow the loop above, which fixes the ring length. Both rings have the same settings,
   // so the first one stands for both.
   _comb_vect.set_size (_comb_line_arr [0].get_len ());
   // The delay is rounded to whole samples, so the ring is read without interpolation: 24 samples
   // at 44.1 kHz, 26 at 48 kHz (from 26.12).
   _comb_delay = int (std::nearbyint (sample_freq * 24 / 44100));

   update_param (true);
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  SpeakerEmu::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  SpeakerEmu::do_process_block (piapi::ProcInfo &proc)
{
   // Pack and rings hold two channels.
   const int      nbr_chn = std::max (0, std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   ));
   if (nbr_chn != _nbr_chn_cfg)
   {
      // _type is the requested type and _type_cfg the one the pack was last set up for. The old
      // value is kept because clear_changed_stages needs it to compare the two stage lists.
      const int      type_old = _type_cfg;
      _nbr_chn_cfg = nbr_chn;
      _type_cfg    = _type;
      const int      nbr_stages = _nbr_stages_arr [size_t (_type)];
      if (   _biq_pack.get_nbr_stages () != nbr_stages
          || _biq_pack.get_nbr_chn () != nbr_chn)
      {
         _biq_pack.set_config (nbr_stages, nbr_chn);
      }
      // Coefficients are written after set_config, since the stage and channel counts they are
      // addressed by must be in place first.
      update_filter ();
      if (type_old != _type)
      {
         clear_changed_stages (type_old);
      }
   }

   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      // An empty block still takes parameter changes into account; it touches neither the audio
      // nor the comb position.
      update_param (false);
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // After a type change in this block the pack keeps its previous
   // configuration, for these same channels, until the next block.
   _biq_pack.process_block (proc.dst_arr, proc.src_arr, nbr_spl);
   process_comb (proc, nbr_chn);
   route_channels (proc, nbr_chn);
}



void  SpeakerEmu::update_param (bool force_flag)
{
   // The flag is tested before force_flag, but either is enough to go on; resetting it before
   // reading the values means that one update handles all pending changes.
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   const int      type = conv_enum_index (
      get_nat (SpeakerEmuDesc::Param_TYPE), SpeakerEmuDesc::Type_NBR_ELT
   );
   _mid_lvl     = float (get_nat (SpeakerEmuDesc::Param_MID_LVL));
   _mid_freq    = float (get_nat (SpeakerEmuDesc::Param_MID_FREQ));
   _treble_lvl  = float (get_nat (SpeakerEmuDesc::Param_TREBLE_LVL));
   _treble_freq = float (get_nat (SpeakerEmuDesc::Param_TREBLE_FREQ));
   _comb_lvl    = float (get_nat (SpeakerEmuDesc::Param_COMB_LVL));

   // The pack is set up for the new type at the start of the next block.
   if (type != _type)
   {
      _type        = type;
      // Zero differs from any usable channel count, so the next block enters its setup branch. It
      // also makes update_filter return early, which keeps the new type's stages out of a pack
      // still sized for the old one.
      _nbr_chn_cfg = 0;
   }

   if (_type == SpeakerEmuDesc::Type_0)
   {
      StageList &    stages = _stage_table [SpeakerEmuDesc::Type_0];
      // The square root compensates for the squaring in make_shelf: a level of 2.2387 gives sqrt =
      // 1.4962, as in the initial table.
      stages [3] = make_shelf (std::sqrt (_mid_lvl), 1.5f, _mid_freq);
      // Three equal shelves share the treble level: A^6 = level.
      const StageProto   treble =
         make_shelf (std::sqrt (std::cbrt (_treble_lvl)), 0.75f, _treble_freq);
      // With the default level 0.022387, the sixth root is 0.5309. Each shelf then ends at 0.5309
      // squared, or 0.2818, and the three in series multiply back to 0.0224.
      stages [5] = treble;
      stages [6] = treble;
      stages [7] = treble;
      // Takes effect at once if the pack is already set up for type 0. After a type change only
      // the table is updated here, and the next block writes the coefficients.
      update_filter ();
   }

   const int      chn_sel = conv_enum_index (
      get_nat (SpeakerEmuDesc::Param_CHANNELS), SpeakerEmuDesc::Channels_NBR_ELT
   );
   // The selection index doubles as a bit mask with bit 0 for channel 0: 1 processes the first
   // channel only, 2 the second only. ALL becomes -1, which has every bit set.
   _chn_mask = (chn_sel == SpeakerEmuDesc::Channels_ALL) ? -1 : chn_sel;
}



// Writes the current type's rows to the pack, with the same coefficients for each configured
// channel. Histories are not cleared here, so a level or frequency change doesn't interrupt the
// sound.
void  SpeakerEmu::update_filter ()
{
   if (_nbr_chn_cfg <= 0)
   {
      return;
   }

   const StageList & stages     = _stage_table [size_t (_type)];
   const int         nbr_stages = _nbr_stages_arr [size_t (_type)];
   for (int s = 0; s < nbr_stages; ++s)
   {
      float          b [3];
      float          a [3];
      conv_s_to_z (b, a, stages [size_t (s)], _sample_freq);
      for (int chn = 0; chn < _nbr_chn_cfg; ++chn)
      {
         _biq_pack.set_biquad (s, chn, b, a, false);
      }
   }
}



// A stage whose section changes with the type starts from silence: its
// histories, scaled for the old section, could drive the new one far past
// full scale. Stages that stay the same keep theirs, as does the comb.
void  SpeakerEmu::clear_changed_stages (int type_old)
{
   const StageList & stages_old = _stage_table [size_t (type_old)];
   const StageList & stages_new = _stage_table [size_t (_type)];
   const int         nbr_old    = _nbr_stages_arr [size_t (type_old)];
   const int         nbr_new    = _nbr_stages_arr [size_t (_type)];
   for (int s = 0; s < nbr_new; ++s)
   {
      const StageProto &   p_old = stages_old [size_t (s)];
      const StageProto &   p_new = stages_new [size_t (s)];
      // Exact float comparison is fine here, as both sides are stored table values and not results
      // computed in two ways. Between the second and third types the first two rows match, so
      // stages 0 and 1 keep their histories and the others are cleared. A stage the old type
      // didn't have counts as changed.
      const bool     same_flag =
            s < nbr_old
         && p_old._b0 == p_new._b0 && p_old._b1 == p_new._b1 && p_old._b2 == p_new._b2
         && p_old._a0 == p_new._a0 && p_old._a1 == p_new._a1 && p_old._a2 == p_new._a2
         && p_old._f  == p_new._f;
      if (! same_flag)
      {
         for (int chn = 0; chn < _nbr_chn_cfg; ++chn)
         {
            _biq_pack.clear_buffers_one (s, chn);
         }
      }
   }
}



// The write position is shared by all rings, so it is reset together with their content.
void  SpeakerEmu::clear_buffers ()
{
   _comb_pos_w = 0;
   _biq_pack.clear_buffers ();
   for (auto &line : _comb_line_arr)
   {
      line.clear_buffers ();
   }
}



// dst = y [n] - level * y [n - D], y being the filter output. Each run is
// written into the ring before it is read back, so D may be shorter than
// the run.
void  SpeakerEmu::process_comb (piapi::ProcInfo &proc, int nbr_chn)
{
   const int      nbr_spl = proc.nbr_spl;
   const int      mask    = _comb_line_arr [0].get_mask ();
   // The mask wraps a negative difference to the end of the ring, which relies on a power-of-two
   // length: with a mask of 1023, position 10 and delay 24, -14 becomes 1010.
   const int      pos_r   = (_comb_pos_w - _comb_delay) & mask;
   const float    lvl_neg = -_comb_lvl;
   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      float *        ring_ptr = _comb_line_arr [size_t (chn)].get_buffer ();
      float *        dst_ptr  = proc.dst_arr [chn];
      // Splits the block where either cursor reaches the end of the ring, so each run is
      // contiguous for both writing and reading. Every channel restarts from the same position.
      for (_comb_vect.start (nbr_spl, _comb_pos_w, pos_r)
         ; _comb_vect.is_rem_elt ()
         ; _comb_vect.next ())
      {
         const int      len = _comb_vect.get_seg_len ();
         float *        w_ptr = ring_ptr + _comb_vect.get_curs_pos (0);
         const float *  r_ptr = ring_ptr + _comb_vect.get_curs_pos (1);
         // The ring has to receive the filter output before the subtraction changes it in place;
         // storing the result instead would turn the comb into a feedback one. At level 0.125 the
         // gain stays between 0.875 and 1.125.
         std::copy (dst_ptr, dst_ptr + len, w_ptr);
         for (int i = 0; i < len; ++i)
         {
            dst_ptr [i] += lvl_neg * r_ptr [i];
         }
         dst_ptr += len;
      }
   }
   // Advances once per block, after the channel loop, because the channels share this position.
   _comb_pos_w = (_comb_pos_w + nbr_spl) & mask;
}



// Channels outside the mask keep their input. Outputs beyond the processed
// channels take output 0 (or input 0 when outside the mask).
void  SpeakerEmu::route_channels (piapi::ProcInfo &proc, int nbr_chn)
{
   const int      nbr_spl = proc.nbr_spl;
   for (int chn = 0; chn < proc.nbr_chn_out; ++chn)
   {
      const bool     in_flag   = (chn < proc.nbr_chn_in);
      // The limit of 31 keeps the shift out of the sign bit of an int. Channels from 31 up
      // therefore count as outside the mask, even with ALL.
      const bool     mask_flag = (chn < 31 && (_chn_mask & (1 << chn)) != 0);
      // Stays null for a selected channel that was processed: its output is already in place and
      // needs no copy.
      const float *  src_ptr   = nullptr;
      if (in_flag && mask_flag)
      {
         if (chn >= nbr_chn)
         {
            src_ptr = proc.dst_arr [0];
         }
      }
      else if (in_flag)
      {
         src_ptr = proc.src_arr [chn];
      }
      else if (mask_flag)
      {
         // Channels are visited in ascending order, so output 0 is already final here: it holds
         // the processed signal if channel 0 is in the mask, and its input otherwise.
         src_ptr = proc.dst_arr [0];
      }
      else
      {
         src_ptr = proc.src_arr [0];
      }
      if (src_ptr != nullptr)
      {
         std::copy (src_ptr, src_ptr + nbr_spl, proc.dst_arr [chn]);
      }
   }
}



// The state set stores normalised values; the descriptor converts them to natural units. Reading
// the target means that filter and comb settings jump straight to the new value.
double   SpeakerEmu::get_nat (int index) const
{
   return _desc.get_param_info (piapi::ParamCateg_GLOBAL, index)
      .conv_nrm_to_nat (_state_set.get_val_tgt (index));
}



} // namespace spkem
} // namespace pi
} // namespace mfx
