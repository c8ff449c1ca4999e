#pragma once

#include "fstb/AllocAlign.h"
#include "mfx/dsp/FilterBypass.h"
#include "mfx/dsp/FilterCascade.h"
#include "mfx/dsp/dyn/LimiterRms.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/dsp/iir/FilterComb.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/dsp/rspl/InterpFirMakerLagrange4.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace hcomb
{

// One tuned feedback comb per channel. The loop holds a resonant peak, a
// damping shelf and an RMS limiter. A change of pitch or decay glides over
// the next block.
class Voice
{
public:
   static constexpr int _nbr_chn = 2;

   typedef dsp::iir::FilterComb <
      dsp::rspl::InterpFirMakerLagrange4 <float>,
      dsp::FilterCascade <
         dsp::iir::BiquadDbl, dsp::iir::OnePole, dsp::dyn::LimiterRms, dsp::FilterBypass
      >,
      dsp::FilterBypass,
      fstb::AllocAlign <float, 16>
   > Comb;

   // Feedback filters: the peak biquad (b0..b2, 1, a1, a2), in double
   // precision as its peak goes down to 20 Hz, and the shelf (b0, b1, 1, a1)
   class FilterCoefs
   {
   public:
      double         _bq_b [3] = { 1, 0, 0 };
      double         _bq_a [3] = { 1, 0, 0 };
      float          _op_b [2] = { 1, 0 };
      float          _op_a [2] = { 1, 0 };
   };

                  Voice ();
                  Voice (const Voice &other)            = delete;
                  Voice (Voice &&other)                 = delete;
   Voice &        operator = (const Voice &other)       = delete;
   Voice &        operator = (Voice &&other)            = delete;

   // buf_in_ptr: the input block buffer shared by the voices, holding at
   // least max_buf_len samples
   void           reset (double sample_freq, int max_buf_len, float *buf_in_ptr);

   // Semitones, tune and finetune included
   void           set_note (float note);
   // Seconds to fall by 2^-10
   void           set_decay (float t);
   void           set_polarity_neg (bool neg_flag);
   // The coefficients are those compute_filter gives for these values.
   void           set_filter (float freq, float reso, float damp, const FilterCoefs &coefs);
   void           update_filter ();
   void           clear_buffers ();

   // Channel c's comb from src_arr [c] into dst_arr [c], c < nbr_chn
   void           process_block (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl);

   // Peak of height 1 / q at freq over a level b, then a shelf falling to d
   // above freq
   static FilterCoefs
                  compute_filter (float freq, float reso, float damp, float inv_fs);

   float          get_freq () const;
   float          get_feedback () const;
   float          get_input_gain () const;

private:
   void           update_pitch ();
   void           apply_filter (const FilterCoefs &coefs);
   void           glide_comb (Comb &comb, float dst [], const float src [], int nbr_spl);

   float          _sample_freq   = 44100;
   float          _inv_fs        = 1.f / 44100;
   float          _note          = 60;
   float          _decay         = 1;       // s
   float          _flt_freq      = 4000;    // Hz
   float          _flt_reso      = 0;
   float          _flt_damp      = 0.5f;
   int            _max_buf_len   = 0;
   bool           _neg_flag      = false;
   float *        _buf_in_ptr    = nullptr;

   float          _in_gain       = 1;
   float          _fdbk          = 0;
   float          _freq          = 262;     // Hz
   float          _in_gain_old   = 1;
   float          _fdbk_old      = 0;
   float          _freq_old      = 262;
   bool           _pitch_changed_flag = true;

   std::array <Comb, _nbr_chn>
                  _comb_arr;

}; // class Voice

} // namespace hcomb
} // namespace pi
} // namespace mfx
