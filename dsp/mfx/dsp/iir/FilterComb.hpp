/*
 * Implements a feedback comb on a ring buffer. Each step reads the delayed samples through
 * interpolation weights already multiplied by the feedback, filters the sum, adds the input and
 * writes the result back to the ring. The output filter sits outside the loop, so it does not
 * affect what recirculates. Parameter changes flow from frequency to delay, then to the
 * interpolator, then to the feedback weights, and each setter enters this chain at the point it
 * affects.
 */
#include <cassert>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace iir
{

template <class FIRM, class FFDBK, class FOUT, class AL>
FilterComb<FIRM, FFDBK, FOUT, AL>::FilterComb (const AL &/*al*/)
{
   // The line must know its unit rate, margin and interpolation length before resize_line asks it
   // to size the buffer.
   _line_data.set_sample_freq (1);
   _line_data.set_extra_len (0, NBR_TAPS - 1);
   _line_data.set_interp_len (NBR_TAPS - 1);
   resize_line ();
   update_delay ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);
   _sample_freq = sample_freq;
   resize_line ();
   update_delay ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::set_min_freq (float freq)
{
   assert (freq > 0);
   _min_freq = freq;
   resize_line ();
   // A frequency under the new minimum would need a longer loop than the ring was sized for.
   if (_freq < _min_freq)
   {
      _freq = _min_freq;
      update_delay ();
   }
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::set_freq (float freq)
{
   assert (freq > 0);
   _freq = freq;
   update_delay ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::set_feedback (float fdbk)
{
   _fdbk = fdbk;
   update_fir_fdbk ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::set_delay_feedback (float dly, float fdbk)
{
   _dly  = dly;
   _fdbk = fdbk;
   update_fir ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::clear_buffers ()
{
   _line_data.clear_buffers ();
   _write_pos = 0;
   _filter_fdbk.clear_buffers ();
   _filter_out.clear_buffers ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
float FilterComb<FIRM, FFDBK, FOUT, AL>::process_sample (float x)
{
   float * const buf_ptr = _line_data.get_buffer ();
   const int len  = _line_data.get_len ();
   const int mask = _line_data.get_mask ();
   const int w    = int (_write_pos);

   // The post margin lets the taps run past the ring's end unmasked.
   const float *tap_ptr = buf_ptr + ((w - _dly_int32) & mask);
   float sum = 0;
   for (int k = 0; k < NBR_TAPS; ++ k)
   {
      sum += _fir_fdbk [k] * tap_ptr [k];
   }
   const float y = _filter_fdbk.process_sample (sum) + x;

   // The ring gets the value from before the output filter. The first NBR_TAPS - 1 samples are
   // repeated past the end, so a read starting near the end finds its last taps without wrapping.
   buf_ptr [w] = y;
   if (w < NBR_TAPS - 1)
   {
      buf_ptr [len + w] = y;
   }
   _write_pos = (w + 1) & mask;

   return _filter_out.process_sample (y);
}

// Ring position and weights stay in registers: the ring stores could
// otherwise alias them.
template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::process_block (float dst [], const float src [], int nbr_spl)
{
   float * const buf_ptr = _line_data.get_buffer ();
   const int len  = _line_data.get_len ();
   const int mask = _line_data.get_mask ();
   const int dly  = _dly_int32;
   float fir [NBR_TAPS];
   for (int k = 0; k < NBR_TAPS; ++ k)
   {
      fir [k] = _fir_fdbk [k];
   }
   FFDBK flt_fdbk = _filter_fdbk;
   int w = int (_write_pos);
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      const float *tap_ptr = buf_ptr + ((w - dly) & mask);
      float sum = 0;
      for (int k = 0; k < NBR_TAPS; ++ k)
      {
         sum += fir [k] * tap_ptr [k];
      }
      const float y = flt_fdbk.process_sample (sum) + src [pos];
      buf_ptr [w] = y;
      if (w < NBR_TAPS - 1)
      {
         buf_ptr [len + w] = y;
      }
      // Masking wraps the position, which relies on a ring length that is a power of two.
      w = (w + 1) & mask;
      dst [pos] = _filter_out.process_sample (y);
   }
   _filter_fdbk = flt_fdbk;
   _write_pos = w;
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::resize_line ()
{
   // With 44100 Hz and a 50 Hz minimum this gives 882 + 2 = 884. The longest integer delay from
   // set_freq is then 883, which leaves one sample of room.
   _max_dly = int64_t (std::ceil (_sample_freq / _min_freq)) + 2;
   _line_data.set_max_delay_time (double (_max_dly));
   _line_data.update_buffer_size ();
   _line_data.clear_buffers ();
   _line_data.update_post ();
   _write_pos = 0;
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::update_delay ()
{
   // At 44100 Hz and 441 Hz the delay is 100 + 1 = 101.
   _dly = _sample_freq / _freq + 1;
   update_fir ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::update_fir ()
{
   // The delay is rounded up and the interpolator receives the excess, from 0 to below 1. A delay
   // of 101.25 gives 102 and 0.75.
   _dly_int   = int64_t (std::ceil (_dly));
   _dly_int32 = int32_t (_dly_int);
   FIRM::make_interpolator (_fir, float (_dly_int) - _dly);
   update_fir_fdbk ();
}

template <class FIRM, class FFDBK, class FOUT, class AL>
void FilterComb<FIRM, FFDBK, FOUT, AL>::update_fir_fdbk ()
{
   for (int k = 0; k < NBR_TAPS; ++ k)
   {
      _fir_fdbk [k] = _fir [k] * _fdbk;
   }
}

} // namespace iir
} // namespace dsp
} // namespace mfx
