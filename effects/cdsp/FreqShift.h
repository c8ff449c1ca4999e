#pragma once

#include "effects/phase1/Phase90Simd.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/iir/BiquadDbl.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace cdsp
{

// Single-sideband frequency shifter for up to two channels: a high-pass at
// max (20 Hz, -f) keeps components from crossing 0 Hz, a quadrature network
// splits the signal into A and B, 90 degrees apart, and cos * A + sin * B
// moves every component by f Hz.
class FreqShift
{
public:
   static constexpr int _nbr_chn = 2;

                  FreqShift ();
                  FreqShift (const FreqShift &other) = delete;
                  FreqShift (FreqShift &&other)      = delete;
   FreqShift &    operator = (const FreqShift &other) = delete;
   FreqShift &    operator = (FreqShift &&other)      = delete;

   // Sizes the buffers; clear_buffers () then starts from silence.
   void           reset (double sample_freq, int max_block_len);
   // Group delay of the network's B path at 1 kHz, in whole samples
   int            compute_latency () const;
   // Shift in Hz, within +/-5000. Keeps the oscillator phase.
   void           set_freq (float freq);
   // Histories, network memories and inputs to 0; the oscillator restarts
   // at phase 0.
   void           clear_buffers ();
   // 1 <= nbr_chn <= 2, 1 <= nbr_spl <= the maximum block length
   void           process_block (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl);

private:
   static constexpr int _nbr_coefs = 8;
   typedef phase1::Phase90Simd <_nbr_coefs> Phase90;
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Channel
   {
   public:
      // Double precision: its corner goes down to 20 Hz.
      dsp::iir::BiquadDbl
                  _hpf;
      Phase90     _phase90;   // B: first output, A: second output
   };

   class Aligned
   {
   public:
      std::array <Channel, _nbr_chn>
                  _chn_arr;
      // Lanes hold the points of 4 consecutive samples.
      fstb::Vf32  _osc_cos  {};
      fstb::Vf32  _osc_sin  {};
      fstb::Vf32  _step_tan {};   // tan (2 w): turns by 4 w
      fstb::Vf32  _step_sin {};   // sin (4 w)
   };

   void           spread_osc_lanes ();
   void           gen_osc (int nbr_spl);
   void           update_hpf ();

   double         _sample_freq = 44100;
   fstb::SingleObj <Aligned>
                  _aligned;
   float          _freq        = 0;
   float          _step_angle  = 0;   // Radians per sample
   BufAlign       _buf_cos;
   BufAlign       _buf_sin;
   BufAlign       _buf_hpf;
   BufAlign       _buf_a;
   BufAlign       _buf_b;
   std::array <double, _nbr_coefs>
                  _coef_arr {};

}; // class FreqShift

} // namespace cdsp
} // namespace pi
} // namespace mfx
