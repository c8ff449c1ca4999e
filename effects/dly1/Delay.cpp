/*
 * Runs a stereo delay with feedback, ping-pong and band filtering. A parameter change raises a
 * group flag and the common flag; do_process_block() then advances the parameters over a short
 * slice, and update_param() turns their values into filter bands, delay times and gain ramp
 * targets. Slices are cut into runs, which read the delay lines, add the feedback to the input,
 * write the sum back and build the output. do_reset() must set the sample rate before processing
 * starts.
 */
#include "effects/dly1/Delay.h"

#include "fstb/Approx.h"
#include "mfx/dsp/StereoLevel.h"
#include "mfx/dsp/mix/Fpu.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dly1
{

Delay::Delay (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // Both sides start with equal settings and Link on, so switching Link off alone leaves the
   // right side's settings as they were.
   _state_set.set_val_nat (desc_set, DelayDesc::Param_LVL_IN   , 1.0);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_LVL_DLY  , 0.5);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_TIME_L   , 0.375);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_FDBK_L   , 0.5);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_FILTER_L , 0);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_LINK     , 1);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_TIME_R   , 0.375);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_FDBK_R   , 0.5);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_FILTER_R , 0);
   _state_set.set_val_nat (desc_set, DelayDesc::Param_PING_PONG, 0);

   // Each parameter raises the flag of the calculation that depends on it, so that update_param()
   // redoes only that group. Ping-pong sits with the levels because it is a ramped gain too.
   _state_set.add_observer (DelayDesc::Param_FILTER_L , _param_change_flag_filter);
   _state_set.add_observer (DelayDesc::Param_FILTER_R , _param_change_flag_filter);
   _state_set.add_observer (DelayDesc::Param_LVL_IN   , _param_change_flag_level);
   _state_set.add_observer (DelayDesc::Param_LVL_DLY  , _param_change_flag_level);
   _state_set.add_observer (DelayDesc::Param_FDBK_L   , _param_change_flag_level);
   _state_set.add_observer (DelayDesc::Param_FDBK_R   , _param_change_flag_level);
   _state_set.add_observer (DelayDesc::Param_PING_PONG, _param_change_flag_level);
   _state_set.add_observer (DelayDesc::Param_TIME_L   , _param_change_flag_time);
   _state_set.add_observer (DelayDesc::Param_TIME_R   , _param_change_flag_time);
   _state_set.add_observer (DelayDesc::Param_LINK     , _param_change_flag_link);

   // The common flag gathers the four groups, so the audio loop has a single flag to test.
   _param_change_flag_filter.add_observer (_param_change_flag);
   _param_change_flag_level.add_observer (_param_change_flag);
   _param_change_flag_time.add_observer (_param_change_flag);
   _param_change_flag_link.add_observer (_param_change_flag);

   for (auto &ramp : _ramp_arr)
   {
      ramp.set_time (_ramp_time);
   }

   // Sized before data() is taken below; a later resize could move the storage away from the
   // address given to the channels.
   _buf_work.resize (_buf_len);
   _buf_dly_l.resize (_buf_len);
   _buf_dly_r.resize (_buf_len);

   for (auto &chn : _chn_arr)
   {
      chn.set_interp_and_buf (_interp, _buf_work.data (), _buf_len);
   }
}



void  Delay::compute_band (float &f_lo, float &f_hi, float x, float sample_freq)
{
   const float    x2 = x * x;
   // Flattens the control around its centre but keeps the ends and the sign: x = 1 gives c = 1, x
   // = 0.5 gives about 0.266.
   const float    c  = x * (x2 * x2 + 1) * 0.5f;
   const float    f_nyq = 0.48f * sample_freq;
   if (c < -0.1f)
   {
      f_lo = 5;
      // At c = -1 the exponent is 0 and the edge is 20 Hz; at c = -0.1 it is 10 and the edge is 20
      // * 1024 = 20480 Hz.
      f_hi = 20 * fstb::Approx::exp2 (10 * (c + 1) / 0.9f);
   }
   else if (c < 0)
   {
      f_lo = 5;
      // A straight line from 20480 Hz at c = -0.1 to f_nyq at c = 0, so the neighbouring branches
      // join without a jump.
      f_hi = (f_nyq - 20480) * (c + 0.1f) / 0.1f + 20480;
   }
   else if (c < 0.1f)
   {
      // Reaches 20 Hz at c = 0.1, where the next branch starts.
      f_lo = 5 + 15 * c / 0.1f;
      f_hi = f_nyq;
   }
   else
   {
      // x = 0.5 puts the high-pass edge near 72 Hz.
      f_lo = 20 * fstb::Approx::exp2 (10 * (c - 0.1f) / 0.9f);
      f_hi = f_nyq;
   }
}



piapi::PluginInterface::State Delay::do_get_state () const
{
   return _state;
}



double   Delay::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // Reports the target value, whereas get_nat() gives the value reached so far.
   return _state_set.get_val_tgt (index);
}



int   Delay::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   // Rounded to float precision, so the float that update_param() takes from it is exactly the
   // same number.
   _sample_freq = double (float (sample_freq));
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   for (auto &ramp : _ramp_arr)
   {
      ramp.set_sample_freq (_sample_freq);
   }
   for (auto &chn : _chn_arr)
   {
      chn.set_sample_freq (_sample_freq);
   }

   // Comes after the new rate has reached the ramps and channels. It is forced because the filter
   // bands depend on the rate even if no parameter moved; the snap then keeps the first block from
   // fading in from old gains.
   update_param (true);
   snap_ramps ();
   clear_channels ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Delay::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Delay::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl = proc.nbr_spl;
   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;

   // The output count helps choose between stereo and linked mono runs, and the latter leave the
   // right line and two ramps untouched. Refreshing and emptying everything keeps stale content
   // from being heard after the switch.
   if (nbr_out != _nbr_chn_out)
   {
      _nbr_chn_out = nbr_out;
      update_param (true);
      snap_ramps ();
      clear_channels ();
   }

   _param_proc.handle_msg (proc);
   // Honoured whether or not a parameter changes with it
   bool           clear_flag = _param_proc.is_clear_state ();

   // A clear request is carried out even with nothing to render, since the local flag is lost on
   // return.
   if (nbr_spl <= 0 || nbr_in < 1 || nbr_out < 1)
   {
      if (clear_flag)
      {
         snap_ramps ();
         clear_channels ();
      }
      return;
   }

   // A mono input feeds both channels.
   const float *  in_1_ptr = proc.src_arr [(nbr_in > 1) ? 1 : 0];

   int            pos = 0;
   do
   {
      int            len = nbr_spl - pos;
      // While parameters change, slices are 64 samples at most; otherwise the rest of the block is
      // one slice. A single change at the start of 256 samples gives 64, then 192.
      if (_param_change_flag.get_state ())
      {
         // Lowered before the parameters advance, so that a change raised during that step is kept
         // for the next slice.
         _param_change_flag.reset ();
         len = std::min (len, int (_sub_blk));
         _state_set.process_block (len);
         update_param (false);
      }
      // Done after update_param(), so that the ramps snap to the newest targets.
      if (clear_flag)
      {
         snap_ramps ();
         clear_channels ();
         clear_flag = false;
      }

      const bool     linked_mono_flag = (_link_flag && nbr_out == 1);
      int            done = 0;
      while (done < len)
      {
         // A run reads the lines before writing to them, so it must fit what both channels accept
         // as well as the scratch buffers.
         int            n = std::min (
            std::min (len - done, int (_buf_len)),
            std::min (_chn_arr [0].get_max_proc_len (), _chn_arr [1].get_max_proc_len ())
         );
         // Runs end where a gain ramp ends, so that each ramp lasts its own
         // time and not the run's.
         for (int r = 0; r < Ramp_NBR_ELT; ++r)
         {
            // Counts only the ramps that the chosen path advances. A skipped ramp with 10 samples
            // left would stay at 10 and cut every run to that length.
            const bool     moves =
                  ! linked_mono_flag
               || r == Ramp_FDBK_L || r == Ramp_LVL_IN || r == Ramp_LVL_DLY;
            if (moves)
            {
               n = std::min (n, _ramp_arr [size_t (r)].get_rem_len ());
            }
         }

         if (linked_mono_flag)
         {
            process_run_linked_mono (proc, pos + done, n);
         }
         else
         {
            process_run_stereo (proc, pos + done, n, in_1_ptr + pos + done);
         }
         done += n;
      }

      pos += len;
   }
   while (pos < nbr_spl);

   // Two channels at most: further outputs copy the first.
   for (int chn = 2; chn < nbr_out; ++chn)
   {
      dsp::mix::Fpu::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
   }
}



void  Delay::update_param (bool force_flag)
{
   // Link goes first because it raises the other three groups, whose right-channel values depend
   // on it.
   if (_param_change_flag_link.get_state () || force_flag)
   {
      _param_change_flag_link.reset ();
      _link_flag = (get_nat (DelayDesc::Param_LINK) >= 0.5);
      _param_change_flag_filter.set ();
      _param_change_flag_level.set ();
      _param_change_flag_time.set ();
   }

   if (_param_change_flag_filter.get_state () || force_flag)
   {
      _param_change_flag_filter.reset ();
      const float    fs = float (_sample_freq);
      float          f_lo;
      float          f_hi;
      compute_band (f_lo, f_hi, float (get_nat (DelayDesc::Param_FILTER_L)), fs);
      _chn_arr [0].set_band (f_lo, f_hi);
      // When linked, f_lo and f_hi still hold the left band, which the right channel then
      // receives.
      if (! _link_flag)
      {
         compute_band (f_lo, f_hi, float (get_nat (DelayDesc::Param_FILTER_R)), fs);
      }
      _chn_arr [1].set_band (f_lo, f_hi);
   }

   if (_param_change_flag_level.get_state () || force_flag)
   {
      _param_change_flag_level.reset ();
      // All five targets are set again even if just one moved, which relies on set_tgt() not
      // slowing a ramp whose target is repeated.
      _ramp_arr [Ramp_LVL_IN   ].set_tgt (get_nat (DelayDesc::Param_LVL_IN));
      _ramp_arr [Ramp_LVL_DLY  ].set_tgt (get_nat (DelayDesc::Param_LVL_DLY));
      _ramp_arr [Ramp_FDBK_L   ].set_tgt (get_nat (DelayDesc::Param_FDBK_L));
      _ramp_arr [Ramp_FDBK_R   ].set_tgt (get_nat (
         _link_flag ? DelayDesc::Param_FDBK_L : DelayDesc::Param_FDBK_R
      ));
      _ramp_arr [Ramp_PING_PONG].set_tgt (get_nat (DelayDesc::Param_PING_PONG));
   }

   if (_param_change_flag_time.get_state () || force_flag)
   {
      _param_change_flag_time.reset ();
      const float    time_l = float (get_nat (DelayDesc::Param_TIME_L));
      const float    time_r = float (get_nat (DelayDesc::Param_TIME_R));
      _chn_arr [0].set_delay_time (time_l);
      _chn_arr [1].set_delay_time (_link_flag ? time_l : time_r);
   }
}



void  Delay::snap_ramps ()
{
   for (auto &ramp : _ramp_arr)
   {
      ramp.snap ();
   }
}



void  Delay::clear_channels ()
{
   for (auto &chn : _chn_arr)
   {
      chn.clear_buffers ();
   }
}



void  Delay::process_run_stereo (piapi::ProcInfo &proc, int pos, int nbr_spl, const float *in_1_ptr)
{
   typedef dsp::mix::Fpu Mix;

   float          fl0, fl1, fr0, fr1, p0, p1, i0, i1, d0, d1;
   _ramp_arr [Ramp_FDBK_L   ].advance (nbr_spl, fl0, fl1);
   _ramp_arr [Ramp_FDBK_R   ].advance (nbr_spl, fr0, fr1);
   _ramp_arr [Ramp_PING_PONG].advance (nbr_spl, p0, p1);
   _ramp_arr [Ramp_LVL_IN   ].advance (nbr_spl, i0, i1);
   _ramp_arr [Ramp_LVL_DLY  ].advance (nbr_spl, d0, d1);

   float *        dly_l_ptr = _buf_dly_l.data ();
   float *        dly_r_ptr = _buf_dly_r.data ();
   _chn_arr [0].read_block (dly_l_ptr, nbr_spl);
   _chn_arr [1].read_block (dly_r_ptr, nbr_spl);

   // At 0 each side keeps its own signal; at 1 the sides are swapped. The mixed signals feed both
   // the outputs and the feedback, so at 1 an echo changes sides on each pass.
   const dsp::StereoLevel  pp_beg (1 - p0, p0, p0, 1 - p0);
   const dsp::StereoLevel  pp_end (1 - p1, p1, p1, 1 - p1);
   Mix::copy_mat_2_2_vlrauto (
      dly_l_ptr, dly_r_ptr, dly_l_ptr, dly_r_ptr, nbr_spl, pp_beg, pp_end
   );

   const float *  in_0_ptr = proc.src_arr [0] + pos;
   float *        work_ptr = _buf_work.data ();
   Mix::copy_1_1 (work_ptr, in_0_ptr, nbr_spl);
   Mix::mix_1_1_vlrauto (work_ptr, dly_l_ptr, nbr_spl, fl0, fl1);
   // The left line is written before the shared work buffer is refilled for the right one.
   _chn_arr [0].write_block (work_ptr, nbr_spl);
   Mix::copy_1_1 (work_ptr, in_1_ptr, nbr_spl);
   Mix::mix_1_1_vlrauto (work_ptr, dly_r_ptr, nbr_spl, fr0, fr1);
   _chn_arr [1].write_block (work_ptr, nbr_spl);

   float *        out_0_ptr = proc.dst_arr [0] + pos;
   if (proc.nbr_chn_out >= 2)
   {
      float *        out_1_ptr = proc.dst_arr [1] + pos;
      Mix::copy_2_2_vlrauto (out_0_ptr, out_1_ptr, in_0_ptr, in_1_ptr, nbr_spl, i0, i1);
      Mix::mix_2_2_vlrauto (out_0_ptr, out_1_ptr, dly_l_ptr, dly_r_ptr, nbr_spl, d0, d1);
   }
   else
   {
      // Both delayed channels go to the single output.
      Mix::copy_1_1_vlrauto (out_0_ptr, in_0_ptr, nbr_spl, i0, i1);
      Mix::mix_2_1_vlrauto (out_0_ptr, dly_l_ptr, dly_r_ptr, nbr_spl, d0, d1);
   }
}



// Advances only the three ramps it uses. With a single line there is nothing to cross, so
// ping-pong is not applied.
void  Delay::process_run_linked_mono (piapi::ProcInfo &proc, int pos, int nbr_spl)
{
   typedef dsp::mix::Fpu Mix;

   float          fl0, fl1, i0, i1, d0, d1;
   _ramp_arr [Ramp_FDBK_L ].advance (nbr_spl, fl0, fl1);
   _ramp_arr [Ramp_LVL_IN ].advance (nbr_spl, i0, i1);
   _ramp_arr [Ramp_LVL_DLY].advance (nbr_spl, d0, d1);

   float *        dly_l_ptr = _buf_dly_l.data ();
   _chn_arr [0].read_block (dly_l_ptr, nbr_spl);

   const float *  in_0_ptr = proc.src_arr [0] + pos;
   float *        work_ptr = _buf_work.data ();
   Mix::copy_1_1 (work_ptr, in_0_ptr, nbr_spl);
   Mix::mix_1_1_vlrauto (work_ptr, dly_l_ptr, nbr_spl, fl0, fl1);
   _chn_arr [0].write_block (work_ptr, nbr_spl);

   float *        out_0_ptr = proc.dst_arr [0] + pos;
   Mix::copy_1_1_vlrauto (out_0_ptr, in_0_ptr, nbr_spl, i0, i1);
   // Half level for the delayed signal: a delay level of 0.5 is mixed at 0.25.
   Mix::mix_1_1_vlrauto (out_0_ptr, dly_l_ptr, nbr_spl, 0.5f * d0, 0.5f * d1);
}



double   Delay::get_nat (DelayDesc::Param param) const
{
   return _state_set.get_val_end_nat (param);
}



void  Delay::Ramp::set_time (double t)
{
   assert (t >= 0);

   _time = t;
   // A zero time has no slope; set_tgt() then jumps straight to the target.
   _inc  = (t > 0) ? 1 / (t * _sample_freq) : 0;
}



void  Delay::Ramp::set_sample_freq (double sample_freq)
{
   assert (sample_freq > 0);

   // Keeps a running ramp's slope per second: a step of 1/60 at 48 kHz becomes 1/120 at 96 kHz.
   // The old rate is needed here, so it is replaced afterwards.
   _step       *= _sample_freq / sample_freq;
   _sample_freq = sample_freq;
   set_time (_time);
}



void  Delay::Ramp::set_tgt (double v)
{
   if (_time <= 0)
   {
      _org  = v;
      _tgt  = v;
      _cur  = v;
      _step = 0;
      return;
   }

   // At 48 kHz a 1.25 ms ramp takes 60 samples. Halfway from 0 to 1, setting 1 again would give a
   // step of 0.5/60; the running 1/60 is larger and stays, so the ramp still ends on time. A
   // reversal to 0 takes the new step and a full 60 samples.
   const double   new_step = (v - _cur) * _inc;
   const bool     running  = (_tgt != _org);
   if (running && new_step * _step > 0)
   {
      if (std::fabs (new_step) > std::fabs (_step))
      {
         _step = new_step;
      }
   }
   else
   {
      _step = new_step;
   }
   _org = _cur;
   _tgt = v;
}



void  Delay::Ramp::advance (int nbr_spl, float &beg, float &end)
{
   beg = float (_cur);
   if (_step != 0)
   {
      if (nbr_spl >= get_rem_len ())
      {
         // Lands exactly on the target instead of adding steps, so rounding errors do not remain.
         // Equal _org and _tgt mark the ramp as finished.
         _cur  = _tgt;
         _org  = _tgt;
         _step = 0;
      }
      else
      {
         _cur += _step * nbr_spl;
      }
   }
   end = float (_cur);
}



// Ends the ramp at once, without changing the target.
void  Delay::Ramp::snap ()
{
   _org  = _tgt;
   _cur  = _tgt;
   _step = 0;
}



int   Delay::Ramp::get_rem_len () const
{
   constexpr int  at_rest = 1 << 30;
   if (_step == 0)
   {
      return at_rest;
   }
   // Both terms have the same sign while a ramp runs, so the quotient is positive in either
   // direction. It is rounded up, and the minimum of 1 below keeps the run loop moving forward.
   const double   len = std::ceil ((_tgt - _cur) / _step);

   // A NaN length counts as at rest rather than reaching the conversion.
   return (len < double (at_rest)) ? std::max (int (len), 1) : at_rest;
}



} // namespace dly1
} // namespace pi
} // namespace mfx
