#pragma once

#include "mfx/dsp/iir/Biquad.h"

namespace mfx
{
namespace pi
{
namespace tssl
{

// One adaptive notch: a band-pass isolates the band around f, a follower
// measures its level, and the band is subtracted from the signal while that
// level stays low: fully at or below the threshold, not at all from R times
// the threshold up.
class Notch
{
public:
   // Pieces of the block over which the removal is ramped
   static constexpr int _piece = 64;
   // Thresholds below this pass the signal through untouched.
   static constexpr float _thr_min = 1e-9f;

   void           set_sample_freq (float sample_freq, float inv_fs, int max_block_len);
   // Shared scratch of the block length rounded up to a multiple of four
   void           set_band_buf (float *buf_ptr);
   void           set_freq (float f);
   void           set_q (float q);
   void           set_thr (float thr);
   float          get_thr () const;
   float          get_env () const;

   void           clear_buffers ();
   // dst may equal src.
   void           process_block (float dst [], const float src [], int nbr_spl);

private:
   class Follower
   {
   public:
      void           set_sample_freq (float sample_freq);
      void           set_times (float t_atk, float t_rls);

      float          _sample_freq = 44100;
      float          _time_atk    = 0.005f;
      float          _time_rls    = 0.05f;
      float          _env         = 0;   // Mean square
      float          _coef_atk    = 1;
      float          _coef_rls    = 1;

   private:
      void           update_coefs ();
   };

   void           update_coefs ();
   float          compute_removal (float env) const;
   void           subtract_band (float dst [], const float src [], const float band [], int nbr_spl, float t0, float t1) const;

   float          _sample_freq   = 44100;
   float          _inv_fs        = 1.0f / 44100;
   int            _max_block_len = 0;
   float          _freq          = 1000;
   float          _q             = 1;
   float          _thr           = 0;
   float          _ratio         = 20;
   bool           _update_flag   = true;
   dsp::iir::Biquad
                  _biquad;
   Follower       _follower;
   float *        _band_ptr      = nullptr;

}; // class Notch

} // namespace tssl
} // namespace pi
} // namespace mfx
