#pragma once

#include "effects/dist3/Shaper.h"
#include "fstb/AllocAlign.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace dist2
{

// One distortion stage for up to two channels: input high-pass, a bias
// that follows the signal's smoothed level, drive, one of 30 shapers at
// four times the rate, compensation and an output low-pass. Drive,
// compensation and bias glide over each block towards their new values.
class DistoStage
{
public:
   static constexpr int _max_nbr_chn = 2;

   enum Type
   {
      Type_ARCSINH = 0,
      Type_ASYM_1,
      Type_PROG_1,
      Type_PROG_2,
      Type_PROG_3,
      Type_SUDDEN,
      Type_HARDCLIP,
      Type_PUNCHER_1,
      Type_PUNCHER_2,
      Type_PUNCHER_3,
      Type_OVERSHOOT,
      Type_BITCRUSH,
      Type_SLEW_RATE,
      Type_LOPSIDED,
      Type_PORRIDGE,
      Type_SMARTE_1,
      Type_SMARTE_2,
      Type_ATTRACT,
      Type_RANDWALK,
      Type_SQ_ROOT,
      Type_BELT,
      Type_BAD_MOOD,
      Type_BOUNCE,
      Type_LIGHT_1,
      Type_LIGHT_2,
      Type_LIGHT_3,
      Type_TANH,
      Type_TANH_LIN,
      Type_BREAK,
      Type_ASYM_2,

      Type_NBR_ELT
   };

                  DistoStage ();
                  DistoStage (const DistoStage &other)     = delete;
                  DistoStage (DistoStage &&other)          = delete;
   DistoStage &   operator = (const DistoStage &other)     = delete;
   DistoStage &   operator = (DistoStage &&other)          = delete;

   // Sizes the buffers for blocks of up to max_buf_len samples, starts from
   // silence and gives the delay of the stage in samples.
   void           reset (double sample_freq, int max_buf_len, double &latency);
   // Filters, oversamplers and stateful shapers from silence; the next
   // block starts at the new drive, compensation and bias.
   void           clear_buffers ();

   // Cutoffs in Hz; filter histories are kept.
   void           set_hpf_freq (float freq);
   void           set_lpf_freq (float freq);
   void           set_env_lpf_freq (float freq);
   // -1 .. 1
   void           set_bias (float bias);
   // Nearest type, kept within the list (NaN gives 0); from the next block.
   void           set_type (float type);
   void           set_gain (float gain);

   // nbr_spl up to the maximum block length, 1 <= nbr_chn <= 2. Each
   // source is read completely before its destination is written, so a
   // destination may be its own source.
   void           process_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl, int nbr_chn);

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef dsp::iir::Upsampler4xSimd <3, 8> UpSpl;
   typedef dsp::iir::Downsampler4xSimd <3, 8> DwSpl;

   class Ramp
   {
   public:
      float          _tgt = 0;
      float          _cur = 0;
   };

   class Channel
   {
   public:
      // Double precision: the high-pass reaches down to a few hertz.
      dsp::iir::BiquadDbl
                     _hpf;
      dsp::iir::BiquadDbl
                     _lpf;
      dsp::iir::BiquadDbl
                     _env_lpf;
      UpSpl          _us;
      DwSpl          _ds;
      // Every type but "Arcsinh" and "Slew rate"
      dist3::Shaper  _shaper;
      float          _slew_prev = 0;
   };

   void           update_filter (dsp::iir::BiquadDbl Channel::*biq_ptr, float freq, bool hpf_flag);
   void           shape (Channel &chn, float data [], int nbr_spl);
   void           process_slew_rate (Channel &chn, float data [], int nbr_spl);

   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   float          _sample_freq  = 0;
   float          _hpf_freq     = 30;     // Hz
   float          _lpf_freq     = 5000;   // Hz
   float          _env_lpf_freq = 500;    // Hz
   Ramp           _drive   { 1, 1 };      // 8 x gain
   Ramp           _comp    { 1, 1 };      // 0.125 / min (gain, 1)
   Ramp           _bias    { 0, 0 };      // 2 x bias
   int            _type         = Type_ARCSINH;
   float          _slew_step    = 0;      // Largest change per 4x sample
   BufAlign       _buf;
   BufAlign       _buf_env;
   BufAlign       _buf_ovr;               // 4x rate
   bool           _first_blk_flag = true;

}; // class DistoStage

} // namespace dist2
} // namespace pi
} // namespace mfx
