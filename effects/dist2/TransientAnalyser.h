#pragma once

#include "fstb/AllocAlign.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/iir/OnePole.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace dist2
{

// Tells attacks from sustained parts: four envelopes with different times
// follow the level of the channels' mean, and the ratios of fast to slow
// ones give, in octaves, how much the signal is rising (attack) or being
// held (sustain).
class TransientAnalyser
{
public:
   static constexpr int _max_nbr_chn = 8;
   static constexpr int _nbr_lanes   = 4;

   // Sizes the buffers for blocks of up to max_buf_len samples and starts
   // from silence.
   void           reset (double sample_freq, int max_buf_len);
   void           clear_buffers ();

   // Attack and sustain amounts, >= 0, one per sample. 1 <= nbr_chn <= 8.
   void           process_block (float atk_ptr [], float sus_ptr [], const float * const src_ptr_arr [], int nbr_chn, int nbr_spl);

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Channel
   {
   public:
      BufAlign       _buf;
      // Shelf from 0.125 at low frequencies to 3 at high ones, so that
      // the treble of an attack weighs more
      dsp::iir::OnePole
                     _prefilter;
   };

   // Lane j: envelope 1, envelope 2 (follows envelope 1), coefficients
   // and hold counter, which keeps envelope 1 on a peak for a while
   fstb::Vf32     _env_1    {};
   fstb::Vf32     _env_2    {};
   fstb::Vf32     _coef_atk {};
   fstb::Vf32     _coef_rls {};
   fstb::Vf32     _hold_len {};   // Samples
   fstb::Vf32     _hold_cnt {};
   BufAlign       _buf_det;       // Detector: mean of the rectified channels
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   float          _sample_freq = 0;
   int            _max_buf_len = 0;

}; // class TransientAnalyser

} // namespace dist2
} // namespace pi
} // namespace mfx
