#pragma once

#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReader.h"
#include "mfx/dsp/iir/BiquadDbl.h"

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
namespace dly1
{

// One channel of the stereo delay: a line of up to 4 s, read through a
// reader that crossfades between delay times, then band-passed. Only the
// constructor and set_sample_freq allocate.
class DelayChn
{
public:
   static constexpr double _max_dly_time = 4.0;   // s
   static constexpr int _xfade_len = 256;         // Samples

                  DelayChn ();
                  DelayChn (const DelayChn &other)     = delete;
   DelayChn &     operator = (const DelayChn &other)   = delete;

   // Both are kept, not owned. The buffer serves as the reader's scratch
   // and as the owner's work buffer, so runs are cut to its length.
   void           set_interp_and_buf (dsp::rspl::InterpolatorInterface &interp, float *buf_ptr, int buf_len);
   void           set_sample_freq (double sample_freq);
   // Band edges in Hz
   void           set_band (float f_lo, float f_hi);
   // Reached by a 256-sample crossfade, queued while one runs
   void           set_delay_time (double t);

   // Longest run that may be read before it is written back
   int            get_max_proc_len () const;
   // Reads and band-passes nbr_spl delayed samples.
   void           read_block (float dst [], int nbr_spl);
   void           write_block (const float src [], int nbr_spl);
   void           clear_buffers ();

   int            get_ring_len () const;

   // Second-order band-pass between f_lo and f_hi: a first-order high-pass
   // and low-pass around their geometric centre, by the bilinear transform
   static void    design_band (double b [3], double a [3], double f_lo, double f_hi, double sample_freq);

private:
   void           update_max_proc_len ();

   double         _sample_freq = 44100;
   dsp::dly::DelayLine
                  _line;
   dsp::dly::DelayLineReader
                  _reader;
   // Double precision: the band may lie between 5 and 20 Hz.
   dsp::iir::BiquadDbl
                  _filter;
   double         _f_lo = 5;            // Hz
   double         _f_hi = 20000;        // Hz
   double         _dly_time = 1.0;      // s
   float *        _buf_ptr = nullptr;
   int            _buf_len = 0;
   int            _max_proc_len = 0;

}; // class DelayChn

} // namespace dly1
} // namespace pi
} // namespace mfx
