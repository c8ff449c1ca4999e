#pragma once

#include "mfx/dsp/dly/DelayLineData.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A feedback comb tuned to a frequency f: the loop delay rate / f samples
// is read between ring samples with the weights of FIRM, and the feedback
// runs through FFDBK. FOUT filters the output. The ring is kept in samples
// (its line's rate is 1). Only set_sample_freq and set_min_freq allocate.
template <class FIRM, class FFDBK, class FOUT, class AL>
class FilterComb
{
public:
   static constexpr int NBR_TAPS = FIRM::NBR_TAPS;

   explicit FilterComb (const AL &al = AL ());

   // Both resize and silence the ring; set_min_freq raises a lower comb
   // frequency to the new lowest one.
   void set_sample_freq (float sample_freq);
   void set_min_freq (float freq);
   // From the lowest frequency up; lower ones read the ring modulo its
   // length.
   void set_freq (float freq);
   void set_feedback (float fdbk);
   // Sets the delay d (a loop of d - 1 samples, within the ring) and the
   // feedback at once, for glides; the frequency keeps its last value.
   void set_delay_feedback (float dly, float fdbk);
   void clear_buffers ();

   // Reads the loop, filters it, and writes and returns input + feedback.
   inline float process_sample (float x);
   // The same for a block; dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);

   float get_sample_freq () const { return _sample_freq; }
   float get_min_freq () const { return _min_freq; }
   float get_freq () const { return _freq; }
   float get_feedback () const { return _fdbk; }
   // The delay d = rate / f + 1 and its ceiling D
   float get_delay () const { return _dly; }
   int get_delay_int () const { return _dly_int32; }
   int64_t get_max_delay () const { return _max_dly; }
   int get_ring_len () const { return _line_data.get_len (); }
   const float * get_fir () const { return _fir; }
   const float * get_fir_fdbk () const { return _fir_fdbk; }
   FFDBK & use_filter_fdbk () { return _filter_fdbk; }
   FOUT & use_filter_out () { return _filter_out; }

private:
   void resize_line ();
   void update_delay ();
   void update_fir ();
   void update_fir_fdbk ();

   float _fir [NBR_TAPS] = {};
   float _fir_fdbk [NBR_TAPS] = {};           // Times the feedback
   dly::DelayLineData<float, AL> _line_data;
   int64_t _max_dly = 884;                    // Samples
   int64_t _dly_int = 0;
   int64_t _write_pos = 0;
   float _sample_freq = 44100;
   float _freq = 441;                         // Hz
   float _dly = 0;                            // Samples
   float _min_freq = 50;                      // Hz
   float _fdbk = 0.5f;
   int32_t _dly_int32 = 0;
   FFDBK _filter_fdbk;
   FOUT _filter_out;
};

} // namespace iir
} // namespace dsp
} // namespace mfx

#include "mfx/dsp/iir/FilterComb.hpp"
