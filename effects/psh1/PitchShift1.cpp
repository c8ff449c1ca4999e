#include "effects/psh1/PitchShift1.h"

#include "fstb/Approx.h"
#include "fstb/Vf32.h"
#include "fstb/fnc.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace psh1
{

namespace
{

constexpr double  _win_dur_max = 0.32;   // s, the parameter's top
constexpr double  _dly_max_ext = 0.64;   // s, 2 x 0.32 x (2 - 1): the longest start delay

// (3 - 2x) x^2 with x = min (i / len, 1), from 0 at i = 0 up to 1 at
// i = len and beyond: the two heads' gains sum to 1. Four entries at a
// time, up to the next multiple of 4.
void  fill_win (float w_ptr [], int len)
{
   const fstb::Vf32  len_v = { float (len), float (len), float (len), float (len) };
   const fstb::Vf32  one   = { 1, 1, 1, 1 };
   fstb::Vf32     i_v = { 0, 1, 2, 3 };
   for (int i = 0; i < len; i += 4)
   {
      fstb::Vf32     x = i_v / len_v;
      x = fstb::select (x < one, x, one);
      const fstb::Vf32  w = (3.f - 2.f * x) * (x * x);
      std::memcpy (w_ptr + i, &w, sizeof (w));
      i_v += 4.f;
   }
}

} // namespace



PitchShift1::PitchShift1 (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, PitchShift1Desc::Param_PITCH, 0);
   _state_set.set_val_nat (desc_set, PitchShift1Desc::Param_WIN_DUR, 0.1);
   for (int index = 0; index < PitchShift1Desc::Param_NBR_ELT; ++index)
   {
      _state_set.add_observer (index, _param_change_flag);
   }
}



float PitchShift1::compute_ratio (float pitch)
{
   return fstb::Approx::exp2 (pitch);
}



float PitchShift1::get_min_delay () const
{
   return _dly_min;
}



int   PitchShift1::get_win_len () const
{
   return _win_len;
}



const PitchShift1::Reader & PitchShift1::use_reader (int chn) const
{
   assert (chn >= 0 && chn < _nbr_chn);

   return _chn_arr [size_t (chn)]._reader;
}



piapi::PluginInterface::State PitchShift1::do_get_state () const
{
   return _state;
}



double   PitchShift1::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   PitchShift1::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency = 0;
   _buf_tmp.resize (size_t (fstb::round_up_4 (max_buf_len)));
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Room for the longest window: a window change while processing only
   // refills the table.
   _win_table.reserve (size_t (std::ceil (_win_dur_max * sample_freq)) + 3);
   _sample_freq = sample_freq;
   update_win_len ();

   for (auto &chn : _chn_arr)
   {
      Reader &       reader = chn._reader;
      reader.set_tmp_buf (_buf_tmp.data (), int (_buf_tmp.size ()));
      reader.set_delay_line (chn._dly_line);
      reader.set_resampling_range (-2, 2);
      reader.set_crossfade_normal (_win_len, _win_table.data ());
      reader.set_crossfade_pitch (_win_len, _win_table.data ());

      // The lines keep their contents unless their size changes.
      dsp::dly::DelayLine &   line = chn._dly_line;
      line.set_interpolator (_interp);
      line.set_sample_freq (sample_freq, 0);
      line.set_max_delay_time (max_buf_len / sample_freq + _dly_max_ext);
   }
   _dly_min = float (_chn_arr [0]._dly_line.get_min_delay_time () + 1e-6);

   _param_change_flag.set ();
   update_param (true);
   restart_readers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  PitchShift1::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
   // The reset keeps the lines' contents.
   for (auto &chn : _chn_arr)
   {
      chn._dly_line.clear_buffers ();
   }
}



void  PitchShift1::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      restart_readers ();
   }

   // Records are kept for two channels only.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );
   for (int chn_index = 0; chn_index < nbr_chn; ++chn_index)
   {
      Channel &      chn = _chn_arr [size_t (chn_index)];
      chn._dly_line.write_block (proc.src_arr [chn_index], nbr_spl);
      chn._reader.read_data (proc.dst_arr [chn_index], nbr_spl);
   }

   if (nbr_chn > 0)
   {
      const float *  out0_ptr = proc.dst_arr [0];
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         std::copy (out0_ptr, out0_ptr + nbr_spl, proc.dst_arr [chn]);
      }
   }
}



void  PitchShift1::update_param (bool force_flag)
{
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   const float    pitch   = float (_state_set.get_val_end_nat (PitchShift1Desc::Param_PITCH));
   const float    win_dur = float (_state_set.get_val_end_nat (PitchShift1Desc::Param_WIN_DUR));
   if (double (win_dur) != _win_dur)
   {
      _win_dur = win_dur;
      if (_sample_freq > 0)
      {
         update_win_len ();
      }
   }

   // Going up, a head starts far enough back to glide down to 0 over its
   // two windows.
   const float    ratio = compute_ratio (pitch);
   const float    dly   = std::max (_dly_min, (ratio - 1) * 2 * win_dur);
   const bool     pitch_flag = (std::fabs (1 - ratio) > 0.001f);
   for (auto &chn : _chn_arr)
   {
      Reader &       reader = chn._reader;
      reader.set_delay_time (dly, 0);
      reader.set_pitch (ratio);
      reader.set_pitch_mode (pitch_flag);
      reader.set_crossfade_normal (_win_len, _win_table.data ());
      reader.set_crossfade_pitch (_win_len, _win_table.data ());
   }
}



// The table is rebuilt only when its length in samples changes.
void  PitchShift1::update_win_len ()
{
   const int      len = int (std::nearbyint (float (_sample_freq * _win_dur)));
   if (len != _win_len)
   {
      _win_len = len;
      _win_table.resize (size_t (len + 3));
      if (len >= 1)
      {
         fill_win (_win_table.data (), len);
      }
   }
}



// The heads start again at the current delay; the lines keep what they
// hold.
void  PitchShift1::restart_readers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._reader.clear_buffers ();
   }
}



} // namespace psh1
} // namespace pi
} // namespace mfx
