#pragma once

#include "effects/flancho/WfType.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReader.h"
#include "mfx/dsp/iir/OnePole.h"

#include <array>

namespace mfx
{
namespace dsp
{
namespace rspl
{
class InterpolatorInterface;
}
}

namespace pi
{
namespace flancho
{

// One channel of the flanger/chorus: a line of up to 80 ms read by up to
// four voices, each at a delay that its own LFO sweeps around the centre
// delay. The first voice feeds back into the line. Only the constructor
// and a rate above any earlier one allocate.
class FlanchoChn
{
public:
   static constexpr int _max_nbr_voices = 4;
   static constexpr double _max_dly_time = 0.08;   // s
   static constexpr int _xfade_len = 256;          // Samples

   // Maps an LFO value in [-1, 1] onto itself, bent towards +1 for a
   // positive shape and towards -1 for a negative one.
   class Shaper
   {
   public:
      void           set_shape (double shape);
      double         apply (double v) const;

   private:
      static double  bend (double u);

      double         _a = 1;
      double         _b = 0;
      double         _c = 1;
      double         _d = 0;
   };

   // The buffers are kept, not owned. buf_a: the readers' scratch, buf_b:
   // each voice's output in turn. Runs are cut to buf_b's length.
                  FlanchoChn (dsp::rspl::InterpolatorInterface &interp, float *buf_a_ptr, int len_a, float *buf_b_ptr, int len_b);
                  FlanchoChn (const FlanchoChn &other)   = delete;
   FlanchoChn &   operator = (const FlanchoChn &other)   = delete;

   // approx_flag: the feedback high-pass is designed with the fast
   // estimates (oversampled rates). The interpolator is kept, not owned.
   void           set_sample_freq (double sample_freq, bool approx_flag, dsp::rspl::InterpolatorInterface &interp);
   // LFO period in s
   void           set_period (double per);
   // Centre delay in s
   void           set_delay (double dly);
   // Sweep depth relative to the centre delay, 0 .. 1
   void           set_depth (double depth);
   void           set_fdbk (double fdbk);
   void           set_wf_type (WfType t);
   void           set_wf_shape (double shape);
   void           update_lfo_param ();
   // 1 .. 4. New voices keep their offsets from the first voice's phase.
   void           set_nbr_voices (int n);
   // Every voice jumps to this phase (cycles) plus its offsets.
   void           set_phase_set (double p);
   // Moves every voice by the change of this channel's offset (cycles).
   void           set_chn_phase_ofs (double o);
   void           set_subtract (bool flag);
   void           clear_buffers ();
   // As construction leaves it, at the current rate and with the current
   // interpolator: one voice, default settings, LFOs at their start, the
   // line silent. Allocates nothing.
   void           restart ();

   // nbr_spl samples, the feedback ramping from its previous value to the
   // current one. dst and src must not overlap.
   void           process_block (float dst [], const float src [], int nbr_spl);

private:
   class Voice
   {
   public:
      dsp::dly::DelayLineReader
                     _reader;
      dsp::ctrl::lfo::LfoModule
                     _lfo;
      double         _phase_ofs = 0;   // Cycles
      dsp::iir::OnePole
                     _hpf;
   };

   void           set_lfo_type (Voice &voice) const;
   void           update_max_run_len ();
   void           update_lfo_step ();
   double         compute_delay_time (const Voice &voice) const;
   void           process_run (float dst [], const float src [], int nbr_spl, float fdbk_beg, float fdbk_end);

   dsp::dly::DelayLine
                  _line;
   std::array <Voice, _max_nbr_voices>
                  _voice_arr;
   double         _sample_freq = 44100;
   double         _chn_phase_ofs = 0;   // Cycles
   float *        _buf_a_ptr;
   int            _len_a;
   float *        _buf_b_ptr;
   int            _len_b;
   int            _nbr_voices = 1;
   float          _voice_gain = 1;
   double         _period = 1.0;        // s
   double         _dly = 0.02;          // s
   double         _depth = 0.5;
   double         _fdbk = 0;
   double         _wf_shape = 0;
   WfType         _wf_type = WfType_SINE;
   bool           _subtract_flag = false;
   int            _max_run_len = 1;
   int            _lfo_step = 2;
   double         _fdbk_old = 0;        // Reached at the end of the last block
   Shaper         _shaper;

}; // class FlanchoChn

} // namespace flancho
} // namespace pi
} // namespace mfx
