/*
 * Models a photocell phaser: an LFO drives a lamp, the lamp lights a cell, and the cell's
 * resistance moves the filters of a chain of transistor stages with feedback around it. Parameter
 * changes raise flags that update_param turns into ramp targets and LFO settings at the start of a
 * block. process_sub_block then writes the wet signal in short runs, and do_process_block applies
 * crossmix, pan and dry/wet mix over the whole block. Filter coefficients depend on the sample
 * rate, so do_reset must run before any processing.
 */
#include "effects/smood/SkoolMood.h"

#include "fstb/fnc.h"
#include "mfx/dsp/StereoLevel.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace smood
{

namespace
{

constexpr double  _ramp_time = 0.01;         // s
constexpr float   _beta      = -0.9933775f;  // Transistor current ratio
// Starting value, close to compute_tau (0) = 0.04495.
constexpr float   _tau_dark  = 0.045f;       // s
constexpr float   _r_coll    = 4700;         // Ohm

// Stage capacitors, farad
constexpr float   _cs_arr [SkoolMood::_nbr_stages] = { 1.5e-8f, 2.2e-7f, 4.7e-10f, 4.7e-9f };

} // namespace



SkoolMood::SkoolMood (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _lfo_param (SkoolMoodDesc::Param_LFO_BASE)
{
   dsp::mix::Align::setup ();

   for (auto &chn : _chn_arr)
   {
      for (int s = 0; s < _nbr_stages; ++s)
      {
         // set_fixed divides by this capacitance and does not store it, so it must be in place
         // before the first reset.
         chn._stage_arr [size_t (s)]._cs = _cs_arr [s];
      }
   }

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // do_restart repeats the width, depth and stereo defaults as literals, with the width halved to
   // 0.25. Change them in both places.
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_SPEED      , 1);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_WIDTH      , 0.5);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_DEPTH      , 0.15);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_MIX        , 0.5);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_FDBK       , 0);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_STEREO_DIFF, 0.25);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_XMIX       , 0);
   _state_set.set_val_nat (desc_set, SkoolMoodDesc::Param_PAN        , 0);
   _lfo_param.init_states (
      _state_set, desc_set, LfoParamBlock::Waveform_TRIANGLE, _param_change_flag_lfo
   );

   for (int index : {
      SkoolMoodDesc::Param_WIDTH, SkoolMoodDesc::Param_DEPTH,
      SkoolMoodDesc::Param_MIX, SkoolMoodDesc::Param_FDBK,
      SkoolMoodDesc::Param_XMIX, SkoolMoodDesc::Param_PAN })
   {
      _state_set.add_observer (index, _param_change_flag_mix);
   }
   _state_set.add_observer (SkoolMoodDesc::Param_STEREO_DIFF, _param_change_flag_stereo);
   _state_set.add_observer (SkoolMoodDesc::Param_SPEED, _param_change_flag_speed);
   // update_param looks at the speed flag only inside its LFO branch, so a speed change has to
   // raise the LFO flag as well.
   _param_change_flag_speed.add_observer (_param_change_flag_lfo);

   // The three group flags feed the one flag that update_param tests first; a group left out here
   // would go unnoticed.
   _param_change_flag_mix.add_observer (_param_change_flag);
   _param_change_flag_stereo.add_observer (_param_change_flag);
   _param_change_flag_lfo.add_observer (_param_change_flag);

   for (int index : {
      SkoolMoodDesc::Param_MIX, SkoolMoodDesc::Param_FDBK,
      SkoolMoodDesc::Param_XMIX, SkoolMoodDesc::Param_PAN })
   {
      // Width and depth are not in this list: they act through the lamp target, which has its own
      // ramp in each sub-block.
      _state_set.set_ramp_time (index, _ramp_time);
   }
}



const dsp::ctrl::lfo::LfoModule &   SkoolMood::use_lfo (int chn) const
{
   assert (chn >= 0 && chn < _nbr_chn);

   return _chn_arr [size_t (chn)]._lfo;
}



float SkoolMood::transistor (float s)
{
   // The clamp keeps v + 1 at 1 or more, so the division below cannot fail. It also makes the
   // output flat for inputs beyond ±1.
   const float    v = std::min (std::max (7.5f * (s + 1), 0.f), 15.f);

   // The offset brings silence back to 0: s = 0 gives v = 7.5, then (7.5 - 0.88235) x 0.13333 =
   // 0.88235. The curve is not symmetrical: s = 1 gives about 0.993 and s = -1 about -0.882.
   return (v - (1 - 1 / (v + 1))) * 0.13333334f - 0.88235295f;
}



float SkoolMood::lamp_drive (float v, float half_width, float depth)
{
   // With half_width = 0.25 and depth = 0.15, v = 1 gives x = 0.4 and a drive of about 0.574,
   // while v = -1 gives -0.1, clamped to 0: the lamp stays off for part of the cycle.
   const float    x = std::min (std::max (v * half_width + depth, 0.f), 1.f);

   // The cubic keeps both ends in place: 0 gives 0 and 1 gives 1.
   return ((0.453125f * x - 1.359375f) * x + 1.90625f) * x;
}



float SkoolMood::compute_tau (float cell)
{
   const float    u = -2.8903718f * cell;

   // The time constant in seconds shrinks with light: about 0.045 at cell = 0 and 0.0106 at 0.5,
   // the level a full lamp settles to. The fit turns negative before cell = 1, so it must not be
   // used that far.
   return ((0.0036670098f * u + 0.019365031f) * u + 0.044099417f) * u + 0.044954687f;
}



float SkoolMood::compute_res (float cell)
{
   const float    w = 5.060138f * cell;

   // Result in ohms: about 500000 for a dark cell and 2730 at cell = 0.5.
   return   (((-483.794f * w + 7939.76f) * w - 17615.6f) * w + 128782.f)
          / (((1.82899f * w + 2.12768f) * w + 1.21012f) * w + 0.257557f);
}



// 16/11 on the side it is panned to, 0 on the other at the ends
float SkoolMood::compute_pan_l (float p)
{
   const float    t = 1 + p;

   // The centre, p = 0, gives a gain of 1.
   return (0.27272728f * p - 0.45454547f) * (t * t * t) + 1.4545455f;
}



float SkoolMood::compute_pan_r (float p)
{
   const float    t = 1 - p;

   // Mirror of compute_pan_l: the gain at p equals the left one at -p.
   return (-0.45454547f - 0.27272728f * p) * (t * t * t) + 1.4545455f;
}



piapi::PluginInterface::State SkoolMood::do_get_state () const
{
   return _state;
}



double   SkoolMood::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   SkoolMood::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _dt          = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // One-pole coefficient of the lamp's 12 ms lag; about 0.00174 at 48 kHz.
   _k_lamp = _dt / (0.012f + _dt);
   // Bilinear transform constant, 2 x sample rate. The section coefficients multiplied by s carry
   // it, so set_fixed and set_res need it first.
   _k      = 2 * _sample_freq;
   _k_1e6  = _k * 1e-6f;
   _k_beta = _k * _beta;

   for (auto &chn : _chn_arr)
   {
      chn._lfo.set_sample_freq (sample_freq);
      chn._tau = _tau_dark;
      chn._b   = 1 - _dt / (_tau_dark + _dt);
      chn._a   = chn._b;
      for (auto &stage : chn._stage_arr)
      {
         stage.set_fixed (stage._cs, _k, _k_1e6);
      }
   }

   _param_change_flag_mix.set ();
   _param_change_flag_stereo.set ();
   _param_change_flag_speed.set ();
   _lfo_param.raise_all ();
   // Must come before clear_buffers, which reads the width, depth and pan targets set here.
   update_param (true);
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  SkoolMood::do_restart ()
{
   // The reset jumps the lamp ramps only; the others glide from where
   // they stand.
   for (auto &chn : _chn_arr)
   {
      chn._ramp_lamp = Ramp ();
      chn._ramp_pan  = Ramp ();
   }
   _ramp_mix    = Ramp ();
   _ramp_xmix   = Ramp ();
   _ramp_fdbk   = Ramp ();
   // These three have no ramp, so they are put back directly to the defaults of the constructor.
   _stereo_diff = 0.25f;
   _depth       = 0.15f;
   _half_width  = 0.25f;
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  SkoolMood::do_process_block (piapi::ProcInfo &proc)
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
      clear_buffers ();
   }

   // Every block ramp runs over this block.
   for (Ramp *ramp_ptr : {
      &_ramp_mix, &_ramp_xmix, &_ramp_fdbk,
      &_chn_arr [0]._ramp_pan, &_chn_arr [1]._ramp_pan })
   {
      // update_param may have set targets using the previous block's length; set_len recomputes
      // any slope in progress for this one.
      ramp_ptr->set_len (nbr_spl);
   }
   for (Ramp *ramp_ptr : {
      &_ramp_mix, &_ramp_xmix, &_chn_arr [0]._ramp_pan, &_chn_arr [1]._ramp_pan })
   {
      // These four gains are applied to the whole block at the end, so they advance in one go. The
      // feedback is used inside the sub-blocks and advances with them.
      ramp_ptr->advance (nbr_spl);
   }

   const int      nbr_in  = proc.nbr_chn_in;
   const int      nbr_out = proc.nbr_chn_out;
   // Records are kept for two channels only.
   const int      nbr_proc = (nbr_in > 0) ? std::min (nbr_out, int (_nbr_chn)) : 0;

   // Channel 1 reads input 1 if there is one.
   const float *  src_arr [_nbr_chn] = {};
   float *        dst_arr [_nbr_chn] = {};
   for (int chn = 0; chn < nbr_proc; ++chn)
   {
      // With one input and two outputs, min (1, 0) = 0: both channels process input 0, each with
      // its own LFO.
      src_arr [chn] = proc.src_arr [std::min (chn, nbr_in - 1)];
      dst_arr [chn] = proc.dst_arr [chn];
   }

   for (int pos = 0; pos < nbr_spl; pos += _sub_blk)
   {
      const int      len       = std::min (nbr_spl - pos, int (_sub_blk));
      // Start and slope are read before advance, which sets the slope to 0 once the target is
      // reached. For a block of 100 cut into 64 and 36, the second advance lands on the target.
      const float    fdbk      = _ramp_fdbk._val_cur;
      const float    fdbk_step = _ramp_fdbk._step;
      _ramp_fdbk.advance (len);

      const float *  src_ptr_arr [_nbr_chn];
      float *        dst_ptr_arr [_nbr_chn];
      for (int chn = 0; chn < nbr_proc; ++chn)
      {
         src_ptr_arr [chn] = src_arr [chn] + pos;
         dst_ptr_arr [chn] = dst_arr [chn] + pos;
      }
      if (nbr_proc == 2)
      {
         process_sub_block <2> (dst_ptr_arr, src_ptr_arr, len, fdbk, fdbk_step);
      }
      else if (nbr_proc == 1)
      {
         process_sub_block <1> (dst_ptr_arr, src_ptr_arr, len, fdbk, fdbk_step);
      }
   }

   if (nbr_proc <= 0)
   {
      return;
   }

   const float    mix_beg = _ramp_mix._val_beg;
   const float    mix_end = _ramp_mix._val_cur;
   if (nbr_proc >= 2)
   {
      // Crossmix, pan and phase mix as one matrix
      auto           make_mat = [] (float gl, float gr, float m, float x) {
         // x = 0 keeps the channels apart, x = 1 swaps them and x = -1 swaps them with inverted
         // polarity. Pan gains follow the source channel, not the output.
         const float    direct = 1 - std::fabs (x);
         return dsp::StereoLevel (gl * m * direct, gr * m * x, gl * m * x, gr * m * direct);
      };
      const dsp::StereoLevel  mat_beg = make_mat (
         _chn_arr [0]._ramp_pan._val_beg, _chn_arr [1]._ramp_pan._val_beg,
         mix_beg, _ramp_xmix._val_beg
      );
      const dsp::StereoLevel  mat_end = make_mat (
         _chn_arr [0]._ramp_pan._val_cur, _chn_arr [1]._ramp_pan._val_cur,
         mix_end, _ramp_xmix._val_cur
      );
      dsp::mix::Align::copy_mat_2_2_vlrauto (
         dst_arr [0], dst_arr [1], dst_arr [0], dst_arr [1],
         nbr_spl, mat_beg, mat_end
      );
   }
   else
   {
      // A single channel has no crossmix or pan, only the wet gain.
      dsp::mix::Align::scale_1_vlrauto (dst_arr [0], nbr_spl, mix_beg, mix_end);
   }

   for (int chn = 0; chn < nbr_proc; ++chn)
   {
      // The dry signal is read after the outputs have been written, so the input and output
      // buffers must not overlap. Dry and wet gains add up to 1.
      dsp::mix::Align::mix_1_1_vlrauto (
         dst_arr [chn], src_arr [chn], nbr_spl, 1 - mix_beg, 1 - mix_end
      );
   }
   for (int chn = nbr_proc; chn < nbr_out; ++chn)
   {
      // Further outputs receive the finished output 0, dry part included.
      dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
   }
}



void  SkoolMood::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   bool           realign_flag = false;

   if (_param_change_flag_mix.get_state () || force_flag)
   {
      _param_change_flag_mix.reset ();
      // Halved because the LFO value swings both ways around the depth.
      _half_width = float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_WIDTH)) * 0.5f;
      _depth      = float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_DEPTH));
      _ramp_mix.set_tgt (float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_MIX)));
      _ramp_xmix.set_tgt (float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_XMIX)));
      _ramp_fdbk.set_tgt (float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_FDBK)));
      const float    pan = float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_PAN));
      // The pan law is applied to the target and the ramp then runs on the gain itself, so the
      // curve is computed once per change instead of per sample.
      _chn_arr [0]._ramp_pan.set_tgt (compute_pan_l (pan));
      _chn_arr [1]._ramp_pan.set_tgt (compute_pan_r (pan));
   }

   if (_param_change_flag_stereo.get_state () || force_flag)
   {
      _param_change_flag_stereo.reset ();
      _stereo_diff = float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_STEREO_DIFF));
      realign_flag = true;
   }

   if (_param_change_flag_lfo.get_state () || force_flag)
   {
      _param_change_flag_lfo.reset ();
      if (_param_change_flag_speed.get_state () || force_flag)
      {
         _param_change_flag_speed.reset ();
         const float    speed = float (_state_set.get_val_end_nat (SkoolMoodDesc::Param_SPEED));
         for (auto &chn : _chn_arr)
         {
            chn._lfo.set_period (1.0 / double (speed));
         }
      }
      dsp::ctrl::lfo::LfoModule *   lfo_arr [_nbr_chn] =
      {
         &_chn_arr [0]._lfo, &_chn_arr [1]._lfo
      };
      // The | operator evaluates its right side whatever the flag holds, so apply runs even when a
      // stereo change has already asked for realignment.
      realign_flag |= _lfo_param.apply (_state_set, lfo_arr, _nbr_chn, force_flag);
   }

   // Channel 1's LFO runs the stereo difference ahead of channel 0's.
   if (realign_flag)
   {
      // One correction of 1 is enough while the phase is in [0, 1) and the difference within ±1:
      // 0.9 + 0.25 = 1.15 becomes 0.15.
      float          phase = float (_chn_arr [0]._lfo.get_phase ()) + _stereo_diff;
      if (phase >= 1)
      {
         phase -= 1;
      }
      else if (phase < 0)
      {
         phase += 1;
      }
      _chn_arr [1]._lfo.set_phase (phase);
   }
}



// Audio memories only: the photocell's time constant, the coefficients
// and the block ramps stay.
void  SkoolMood::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._lfo.clear_buffers ();
      const float    v = float (chn._lfo.get_val ());
      // The ramp starts from the LFO's present value, so the first sub-block does not sweep from
      // an old level.
      chn._ramp_lamp.jump (lamp_drive (v, _half_width, _depth));
      // Pan jumps to its target as the lamp drive does; the mix, crossmix and feedback ramps are
      // left alone.
      chn._ramp_pan.jump (chn._ramp_pan._tgt);
      // Lamp and cell restart dark, so the resistance begins near 500 kOhm and falls as the lamp
      // warms up.
      chn._lamp = 0;
      chn._cell = 0;
      chn._fdbk = 0;
      for (auto &stage : chn._stage_arr)
      {
         stage._sec_a.clear_buffers ();
         stage._sec_b.clear_buffers ();
         stage._sec_c.clear_buffers ();
         stage._sec_d.clear_buffers ();
         stage._mem = 0;
      }
   }
}



// The channels run side by side: their sample loops are independent.
template <int NC>
void  SkoolMood::process_sub_block (float * const dst_ptr_arr [], const float * const src_ptr_arr [], int nbr_spl, float fdbk, float fdbk_step)
{
   const float    dt     = _dt;
   const float    k_lamp = _k_lamp;
   float          lamp_beg [NC];
   float          lamp_step [NC];
   float          lamp [NC];
   float          cell [NC];
   float          b [NC];
   float          a [NC];
   float          tau [NC];
   float          fb_mem [NC];
   for (int c = 0; c < NC; ++c)
   {
      Channel &      chn = _chn_arr [size_t (c)];
      // The LFO is read once per sub-block, after moving to its end, and the lamp target glides
      // there in a straight line.
      chn._lfo.tick (nbr_spl);
      const float    v = float (chn._lfo.get_val ());
      Ramp &         ramp_lamp = chn._ramp_lamp;
      // The length goes first, because set_tgt derives the slope from it.
      ramp_lamp.set_len (nbr_spl);
      ramp_lamp.set_tgt (lamp_drive (v, _half_width, _depth));
      lamp_beg [c]  = ramp_lamp._val_cur;
      lamp_step [c] = ramp_lamp._step;
      ramp_lamp.advance (nbr_spl);

      lamp [c]   = chn._lamp;
      cell [c]   = chn._cell;
      b [c]      = chn._b;
      a [c]      = chn._a;
      tau [c]    = chn._tau;
      fb_mem [c] = chn._fdbk;
   }

   for (int i = 0; i < nbr_spl; ++i)
   {
      const float    fdbk_i = fdbk + float (i) * fdbk_step;
      for (int c = 0; c < NC; ++c)
      {
         Channel &      chn = _chn_arr [size_t (c)];
         const float    lamp_tgt = lamp_beg [c] + float (i) * lamp_step [c];

         lamp [c] += (lamp_tgt - lamp [c]) * k_lamp;
         // Uses a and b from the previous sample: they depend on the cell level being computed
         // here, and the delay avoids solving for both at once.
         cell [c]  = a [c] * cell [c] + b [c] * lamp [c];
         tau [c]   = compute_tau (cell [c]);
         b [c]     = dt / (tau [c] + dt);
         // The factor 2 makes the cell settle at half the lamp level: in a steady state cell x 2b
         // = b x lamp. A lamp at 1 thus leads to 0.5, the top of the range that compute_tau and
         // compute_res work over.
         a [c]     = 1 - 2 * b [c];
         const float    res = compute_res (cell [c]);

         // The stages follow the resistance every fourth sample.
         if ((i & 3) == 0)
         {
            // The count restarts with each sub-block, so new coefficients are in place from its
            // first sample, whatever the length of the one before.
            const float    rv = res + _r_coll;
            for (auto &stage : chn._stage_arr)
            {
               stage.set_res (rv, _k, _k_beta, _k_1e6);
            }
         }

         // Local feedback around each stage grows with light: 25 / 500000 = 0.00005 in the dark,
         // about 0.009 at cell = 0.5. Unlike the filters, it follows the resistance at each
         // sample.
         const float    fb_gain = 25 / res;
         float          x = transistor (src_ptr_arr [c] [i] + fb_mem [c]);
         float          o = 0;
         for (auto &stage : chn._stage_arr)
         {
            // _mem still holds this stage's output from the previous sample, which keeps the loop
            // computable.
            const float    z = x + stage._mem * fb_gain;
            // A takes the input with local feedback, C the plain input, and B filters their sum. D
            // is a parallel path that joins after B, ahead of the transistor.
            const float    h = stage._sec_a.process_sample (z) + stage._sec_c.process_sample (x);
            o = stage._sec_b.process_sample (h);
            stage._mem = o;
            const float    e = stage._sec_d.process_sample (x);
            x = transistor (o + e);
         }
         // The main feedback is taken from the last stage's B section, before D and the transistor
         // are added, and reaches the input one sample later.
         fb_mem [c] = o * fdbk_i;
         dst_ptr_arr [c] [i] = x;
      }
   }

   for (int c = 0; c < NC; ++c)
   {
      Channel &      chn = _chn_arr [size_t (c)];
      // The next sub-block resumes from these values, including a and b, which its first sample
      // uses before computing new ones.
      chn._lamp = lamp [c];
      chn._cell = cell [c];
      chn._b    = b [c];
      chn._a    = a [c];
      chn._tau  = tau [c];
      chn._fdbk = fb_mem [c];
   }
}



void  SkoolMood::Ramp::set_len (int len)
{
   assert (len > 0);

   if (len != _len)
   {
      _len     = len;
      _len_inv = fstb::rcp_uint <float> (len);
      // A zero slope means there is nothing left to travel. Otherwise the ramp starts again from
      // where it stands: going from 0 to 1, a change of length from 256 to 64 turns the slope from
      // 1/256 into 1/64.
      if (_step != 0)
      {
         _step = (_tgt - _val_cur) * _len_inv;
         _rem  = len;
      }
   }
}



void  SkoolMood::Ramp::set_tgt (float tgt)
{
   _tgt  = tgt;
   _step = (tgt - _val_cur) * _len_inv;
   _rem  = _len;
}



void  SkoolMood::Ramp::advance (int nbr_spl)
{
   // Also done when the ramp is idle, so that a steady gain gives equal start and end values.
   _val_beg = _val_cur;
   if (_rem > 0)
   {
      if (nbr_spl >= _rem)
      {
         // Assigning the target instead of adding the last step removes accumulated rounding
         // error.
         _val_cur = _tgt;
         _step    = 0;
         _rem     = 0;
      }
      else
      {
         _val_cur += _step * float (nbr_spl);
         _rem     -= nbr_spl;
      }
   }
}



void  SkoolMood::Ramp::jump (float val)
{
   // Start and end are set alike, so a block mixed right after the jump sees a constant gain.
   _val_beg = val;
   _val_cur = val;
   _tgt     = val;
   _step    = 0;
   _rem     = 0;
}



void  SkoolMood::Section::set (float num1, float num0, float den1, float den0)
{
   // Bilinear form of (num1 s + num0) / (den1 s + den0), where num1 and den1 already include the
   // factor k. For num 0, 1 and den 3, 1: b0 = b1 = 0.25 and a1 = -0.5, so the gain at DC is 0.5 /
   // 0.5 = 1. The sum den1 + den0 must not be 0.
   const float    g = 1 / (den1 + den0);
   _b0 = (num1 + num0) * g;
   _b1 = (num0 - num1) * g;
   _a1 = (den0 - den1) * g;
}



float SkoolMood::Section::process_sample (float x)
{
   const float    y = _b0 * x + _b1 * _x1 - _a1 * _y1;
   _x1 = x;
   _y1 = y;

   return y;
}



void  SkoolMood::Section::clear_buffers ()
{
   _x1 = 0;
   _y1 = 0;
}



void  SkoolMood::Stage::set_fixed (float cs, float k, float k_1e6)
{
   // Holds the terms that do not depend on the photocell, so they are computed once per reset.
   // set_res combines them with its own and must run afterwards. cs must be above 0.
   _q       = k_1e6 / (cs + 1e-6f);
   _ad_den0 = cs / 1e-6f + 1;
   // The same factor as in _ad_den0, so section A's gain at DC is exactly _beta.
   _a_num0  = _beta * (cs / 1e-6f + 1);
   _d_num1  = k * 4700 * cs;
   _d_num0  = 1;
   // A zero here makes C block DC.
   _c_num0  = 0;
   _c_den0  = 1;
   _b_num0  = 1;
   // For 15 nF this is about 67.7, so B passes DC at 1 / 67.7.
   _b_den0  = 1e-6f / cs + 1;
}



// rv: the photocell's resistance plus the collector resistor
void  SkoolMood::Stage::set_res (float rv, float k, float k_beta, float k_1e6)
{
   _ad_den1 = k * _cs * (rv + _r_coll);
   _a_num1  = k_beta * rv * _cs;
   // Built on _ad_den1, and _c_num1 on this one: the order of these lines matters.
   _c_den1  = _q * _ad_den1;
   // 4668.8745 is 4700 x 0.9933775, the collector resistor times the size of _beta; a change to
   // either constant must be carried over here. The gain of C at high frequencies is this ratio,
   // about -0.009 in the dark and -0.63 at cell = 0.5.
   _c_num1  = (-4668.8745f / rv) * _c_den1;
   _b_num1  = k_1e6 * rv;
   // Equal leading terms give B a gain of 1 at high frequencies.
   _b_den1  = _b_num1;

   // A and D share their denominator.
   const float    g_ad = 1 / (_ad_den1 + _ad_den0);
   // The formulas of Section::set are written out to divide once for both sections. A change to
   // the formulas there must be repeated here.
   _sec_a._b0 = (_a_num1 + _a_num0) * g_ad;
   _sec_a._b1 = (_a_num0 - _a_num1) * g_ad;
   _sec_a._a1 = (_ad_den0 - _ad_den1) * g_ad;
   _sec_d._b0 = (_d_num1 + _d_num0) * g_ad;
   _sec_d._b1 = (_d_num0 - _d_num1) * g_ad;
   _sec_d._a1 = _sec_a._a1;
   _sec_c.set (_c_num1, _c_num0, _c_den1, _c_den0);
   _sec_b.set (_b_num1, _b_num0, _b_den1, _b_den0);
}



} // namespace smood
} // namespace pi
} // namespace mfx
