#pragma once

namespace mfx
{
namespace pi
{
namespace dist2
{

// Splits one channel into a low band and a high band made of the same two
// all-pass branches: their sum and their difference. The bands add up to
// an all-pass copy of the input, so the split loses no level anywhere.
class Crossover
{
public:
   // Both take effect at the next block.
   void           set_sample_freq (float sample_freq);
   void           set_cutoff (float freq);

   void           clear_buffers ();

   // lo and hi may not be src.
   void           process_block (float lo [], float hi [], const float src [], int nbr_spl);

private:
   // y = a0 (x - y[-2]) + a1 (x[-1] - y[-1]) + x[-2]. In double precision
   // like the rest: at a low cutoff and a high rate the poles lie too close
   // to 1 for single precision.
   class AllPass2
   {
   public:
      void           set_damping (double k, double damp);
      void           clear_buffers ();
      inline double  process_sample (double x);

      double         _a0     = 0;
      double         _a1     = 0;
      double         _mem_x [2] = { 0, 0 };
      double         _mem_y [2] = { 0, 0 };
   };

   void           update_coefs ();

   float          _sample_freq = 44100;
   float          _cutoff      = 1000;   // Hz
   // Coefficients to recompute from the rate and the cutoff
   bool           _dirty_flag  = true;

   AllPass2       _ap_a;
   // y = c (x - y[-1]) + x[-1]
   double         _ap1_c       = 0;
   double         _ap1_mem_x   = 0;
   double         _ap1_mem_y   = 0;
   AllPass2       _ap_b;

}; // class Crossover

} // namespace dist2
} // namespace pi
} // namespace mfx
