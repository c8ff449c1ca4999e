#pragma once

#include "effects/dist3/Psu.h"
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
namespace dist3
{

// The signal path of the power-supply distortion, for up to two channels:
// input filter, a bias from the envelope of the input or of the output 16
// samples earlier, drive, then at four times the rate slew limits, DC
// removal, class A or class B shaping and the supply model, and back at
// the host rate compensation and an output filter.
class Dist3Proc
{
public:
   static constexpr int _max_nbr_chn = 2;
   // Delay of the envelope taken from the output, and the longest
   // sub-block while it is
   static constexpr int _fdbk_dly = 16;

                  Dist3Proc ();
                  Dist3Proc (const Dist3Proc &other)     = delete;
                  Dist3Proc (Dist3Proc &&other)          = delete;
   Dist3Proc &    operator = (const Dist3Proc &other)    = delete;
   Dist3Proc &    operator = (Dist3Proc &&other)         = delete;

   // Sizes the buffers and the feedback ring for sub-blocks of up to
   // max_buf_len samples, then clears.
   void           reset (double sample_freq, int max_buf_len);
   // Signal state from silence, ramps at their targets
   void           clear_buffers ();

   // Hz; from the next sub-block
   void           set_hpf_freq (float freq);
   void           set_lpf_freq (float freq);
   void           set_bias_lpf_freq (float freq);
   // Full-scale units per second
   void           set_slew_rate_in (float rate);
   void           set_slew_rate_out (float rate);
   // 0 .. 1, ramped over the next sub-block
   void           set_bias_stat (float bias);
   void           set_bias_dyn (float bias);
   void           set_bias_fdbk (bool fdbk_flag);
   bool           is_bias_fdbk () const;
   // Linear gain; ramped over the next sub-block
   void           set_gain (float gain);
   void           set_class_b (bool class_b_flag);
   // Shaper type of all four shapers
   void           set_type (int type);
   void           set_psu_overload (bool ovrl_flag);
   // The rail's peak is the reciprocal of the load.
   void           set_psu_load (float load);
   void           set_psu_freq (float freq);

   // nbr_spl up to the maximum, and up to _fdbk_dly while the bias comes
   // from the feedback; 0 <= nbr_chn <= 2. A destination may be its own
   // source.
   void           process_sub_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl, int nbr_chn);

   // Samples in the feedback ring of a channel
   int            get_ring_size () const;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef dsp::iir::Upsampler4xSimd <3, 8> UpSpl;
   typedef dsp::iir::Downsampler4xSimd <3, 8> DwSpl;

   // y follows x, within steps per sample
   class SlewLim
   {
   public:
      void           set_sample_freq (float sample_freq);
      void           set_rate (float rate);
      void           process_block (float data [], int nbr_spl);
      // Two limiters side by side, so that their recursions overlap
      static void    process_block_2 (SlewLim &s0, SlewLim &s1, float data_0 [], float data_1 [], int nbr_spl);

      float          _sample_freq = 44100;
      float          _inv_fs      = 1.f / 44100;
      float          _rate_rise   = 1000;
      float          _rate_fall   = 1000;
      float          _step_rise   = 1000.f / 44100;
      float          _step_fall   = 1000.f / 44100;
      float          _y           = 0;
   };

   // Second-order high-pass in double precision: at four times the rate
   // its poles lie too close to 1 for single-precision coefficients, which
   // put one on the unit circle at 192 kHz. Two run side by side.
   class DcHpf
   {
   public:
      void           set_freq (double freq, double sample_freq);
      void           clear_buffers ();
      void           process_block (float data [], int nbr_spl);
      static void    process_block_2 (DcHpf &f0, DcHpf &f1, float data_0 [], float data_1 [], int nbr_spl);
      inline double  process_sample (double x);

      double         _gain = 1;   // b0 = b2, b1 = -2 b0
      double         _a1   = 0;
      double         _a2   = 0;
      double         _mem_x [2] = { 0, 0 };
      double         _mem_y [2] = { 0, 0 };
   };

   class Channel
   {
   public:
      // Double precision: their corners reach down to 1 to 5 Hz.
      dsp::iir::BiquadDbl
                     _flt_in;
      dsp::iir::BiquadDbl
                     _bias_lpf;
      SlewLim        _slew_in;
      DcHpf          _dc_hpf;    // At 4x
      float          _bias_last = 0;
      UpSpl          _us;
      Shaper         _shaper_a;  // Class A, and negative half of class B
      Shaper         _shaper_b;  // Positive half of class B
      DwSpl          _ds;
      Psu            _psu;
      SlewLim        _slew_out;
      dsp::iir::BiquadDbl
                     _flt_out;
      // Output before its filter, read back _fdbk_dly samples later
      BufAlign       _ring = BufAlign (64);
      int            _ring_size = 64;
      int            _ring_mask = 63;
      int            _pos_w     = 0;
      int            _pos_r     = 0;
      int            _ring_dly  = 0;
   };

   class Ramp
   {
   public:
      void           advance (float inv_len);
      void           snap ();

      float          _tgt  = 0;
      float          _old  = 0;
      float          _cur  = 0;
      float          _step = 0;
   };

   void           update_flt_in ();
   void           update_flt_out ();
   void           update_bias_lpf ();
   void           update_dc_hpf ();
   void           set_with_hpf5 (dsp::iir::BiquadDbl Channel::*biq_ptr, double freq, double beta_1, double beta_0);
   void           design_first_order (double b [2], double a [2], double freq, double beta_1, double beta_0) const;
   float          compute_bias_mod (float gain, float bias_dyn) const;
   void           process_envelope (Channel &chn, float dst [], int nbr_spl);
   void           process_bias (float data [], int nbr_spl);
   void           spread_bias (Channel &chn, float dst [], int nbr_spl);
   template <class T>
   void           process_pair (T Channel::*obj_ptr, int nbr_chn, int len);
   void           shape (Channel &chn, float sig_ptr [], float bias_ptr [], int len);
   void           write_ring (Channel &chn, const float src [], int nbr_spl);

   float          _sample_freq = 0;
   float          _inv_fs      = 0;
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   float          _hpf_freq      = 20;      // Hz
   float          _bias_lpf_freq = 100;     // Hz
   float          _lpf_freq      = 20000;   // Hz
   Ramp           _gain      { 1, 1, 1, 0 };   // Drive, 8 x gain
   Ramp           _comp      { 1, 1, 1, 0 };   // Compensation
   Ramp           _bias_stat;
   Ramp           _bias_dyn;
   bool           _bias_fdbk_flag   = false;
   bool           _class_b_flag     = false;
   bool           _psu_ovrl_flag    = false;
   bool           _flt_in_dirty_flag = true;
   // 5 Hz high-pass, first order, part of the input and output filters
   double         _hpf5_b [2] = { 1, 0 };
   double         _hpf5_a [2] = { 1, 0 };
   BufAlign       _buf_sig;       // Host rate
   BufAlign       _buf_bias;
   // 4x, one per channel
   std::array <BufAlign, _max_nbr_chn>
                  _buf_sig_ovr_arr;
   std::array <BufAlign, _max_nbr_chn>
                  _buf_bias_ovr_arr;

}; // class Dist3Proc

} // namespace dist3
} // namespace pi
} // namespace mfx
