/*
 * Shifts the spectrum of each channel by a fixed number of hertz. The input is high-passed, split
 * by an all-pass network into the pair a and b, and the pair is multiplied by the cosine and sine
 * of a running oscillator and summed, which leaves one sideband. The oscillator is kept as four
 * lanes at successive phases that are rotated, not recomputed, and one pass of it serves all
 * channels of a block. Call reset first, then set_freq, then process_block.
 */
#include "effects/cdsp/FreqShift.h"

#include "fstb/def.h"
#include "fstb/fnc.h"
#include "hiir/PolyphaseIir2Designer.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace cdsp
{

namespace
{

// Rotation by a as three shears, t = tan (a / 2) and s = sin (a). Each
// shear keeps the area, so the amplitude does not drift.
template <class T>
inline void turn (T &x, T &y, T t, T s)
{
   // Each line needs the value the line before has just changed. For a quarter turn t and s are 1,
   // and (1, 0) goes through (1, 1) to (0, 1).
   x = x - t * y;
   y = y + s * x;
   x = x - t * y;
}

} // namespace



FreqShift::FreqShift ()
:  _aligned ()
{
   hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (
      _coef_arr.data (), _nbr_coefs, 0.001
   );
   for (auto &chn : _aligned->_chn_arr)
   {
      chn._phase90.set_coefs (_coef_arr.data ());
   }
   _aligned->_osc_cos = fstb::Vf32 { 1, 1, 1, 1 };
}



// The step angle and the high-pass depend on the rate but are not updated here, so set_freq has to
// follow.
void  FreqShift::reset (double sample_freq, int max_block_len)
{
   assert (sample_freq > 0);
   assert (max_block_len > 0);

   _sample_freq = sample_freq;

   // Whole groups of four are written past a block's last sample.
   const size_t   len = size_t (fstb::round_up_4 (max_block_len));
   for (auto *buf_ptr : { &_buf_cos, &_buf_sin, &_buf_hpf, &_buf_a, &_buf_b })
   {
      buf_ptr->resize (len);
   }
}



int   FreqShift::compute_latency () const
{
   const double   w    = 2 * fstb::PI * 1000 / _sample_freq;
   const double   c_2w = cos (2 * w);
   double         sum  = 0;
   for (int k = 0; k < _nbr_coefs; k += 2)
   {
      const double   c = _coef_arr [k];
      // Group delay at 1 kHz of one second-order all-pass section, summed over the even-numbered
      // coefficients. A coefficient of 0 would give 2, the delay of a plain two-sample shift.
      sum += 2 * (1 - c * c) / (1 - 2 * c * c_2w + c * c);
   }

   return int (std::nearbyint (sum));
}



void  FreqShift::set_freq (float freq)
{
   _freq       = freq;
   _step_angle = float (double (freq) * 2 * fstb::PI / _sample_freq);

   // Lane 0 keeps its phase and the others are laid out again for the new step, so the oscillator
   // does not jump when the frequency changes.
   spread_osc_lanes ();

   const double   t4 = tan (2 * double (_step_angle));
   const float    t  = float (t4);
   // The lanes advance four steps at a time, so the half angle that turn () wants is two steps.
   // The sine follows from its tangent as 2t / (1 + t²).
   const float    s  = float (2 * t4 / (1 + t4 * t4));
   _aligned->_step_tan = fstb::Vf32 { t, t, t, t };
   _aligned->_step_sin = fstb::Vf32 { s, s, s, s };

   update_hpf ();
}



void  FreqShift::clear_buffers ()
{
   for (auto &chn : _aligned->_chn_arr)
   {
      chn._hpf.clear_buffers ();
      chn._phase90.clear_buffers_and_input ();
   }
   _aligned->_osc_cos [0] = 1;
   _aligned->_osc_sin [0] = 0;
   spread_osc_lanes ();
}



void  FreqShift::process_block (float * const dst_arr [], const float * const src_arr [], int nbr_chn, int nbr_spl)
{
   assert (dst_arr != nullptr);
   assert (src_arr != nullptr);
   assert (nbr_chn > 0 && nbr_chn <= _nbr_chn);
   assert (nbr_spl > 0 && nbr_spl <= int (_buf_cos.size ()));

   // Done once, ahead of the channel loop: a call per channel would advance the phase several
   // times and set the channels apart.
   gen_osc (nbr_spl);

   const float *  cos_ptr = _buf_cos.data ();
   const float *  sin_ptr = _buf_sin.data ();
   float *        hpf_ptr = _buf_hpf.data ();
   float *        a_ptr   = _buf_a.data ();
   float *        b_ptr   = _buf_b.data ();
   for (int c = 0; c < nbr_chn; ++c)
   {
      Channel &      chn = _aligned->_chn_arr [c];
      // A channel's input is read completely into a work buffer before its output is written, so
      // dst_arr [c] may equal src_arr [c].
      chn._hpf.process_block (hpf_ptr, src_arr [c], nbr_spl);
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         // The first output goes to b and the second to a; swapping them would reverse the
         // direction of the shift.
         chn._phase90.process_sample_inl (b_ptr [pos], a_ptr [pos], hpf_ptr [pos]);
      }

      float *        dst_ptr = dst_arr [c];
      int            pos     = 0;
      for ( ; pos + 4 <= nbr_spl; pos += 4)
      {
         fstb::Vf32     vc;
         fstb::Vf32     vs;
         fstb::Vf32     va;
         fstb::Vf32     vb;
         std::memcpy (&vc, cos_ptr + pos, sizeof (vc));
         std::memcpy (&vs, sin_ptr + pos, sizeof (vs));
         std::memcpy (&va, a_ptr + pos, sizeof (va));
         std::memcpy (&vb, b_ptr + pos, sizeof (vb));
         const fstb::Vf32  y = vc * va + vs * vb;
         std::memcpy (dst_ptr + pos, &y, sizeof (y));
      }
      // The last one to three samples are written singly, as the caller's buffer need not extend
      // to a multiple of four.
      for ( ; pos < nbr_spl; ++pos)
      {
         dst_ptr [pos] = cos_ptr [pos] * a_ptr [pos] + sin_ptr [pos] * b_ptr [pos];
      }
   }
}



// Lanes 1 to 3 follow lane 0 by one step each.
void  FreqShift::spread_osc_lanes ()
{
   const double   t_d = tan (0.5 * double (_step_angle));
   const float    t   = float (t_d);
   const float    s   = float (2 * t_d / (1 + t_d * t_d));

   Aligned &      al = *_aligned;
   float          x  = al._osc_cos [0];
   float          y  = al._osc_sin [0];
   for (int lane = 1; lane < 4; ++lane)
   {
      turn (x, y, t, s);
      al._osc_cos [lane] = x;
      al._osc_sin [lane] = y;
   }
}



// Cosines and sines of the block's phases; the lanes then hold the phases
// that follow the block.
void  FreqShift::gen_osc (int nbr_spl)
{
   Aligned &      al    = *_aligned;
   fstb::Vf32     c     = al._osc_cos;
   fstb::Vf32     s     = al._osc_sin;
   const fstb::Vf32  t4 = al._step_tan;
   const fstb::Vf32  s4 = al._step_sin;
   float *        cos_ptr = _buf_cos.data ();
   float *        sin_ptr = _buf_sin.data ();

   int            pos = 0;
   for ( ; pos + 4 <= nbr_spl; pos += 4)
   {
      std::memcpy (cos_ptr + pos, &c, sizeof (c));
      std::memcpy (sin_ptr + pos, &s, sizeof (s));
      turn (c, s, t4, s4);
   }

   const int      rem = nbr_spl - pos;
   if (rem > 0)
   {
      std::memcpy (cos_ptr + pos, &c, sizeof (c));
      std::memcpy (sin_ptr + pos, &s, sizeof (s));

      // Lane k takes the point rem samples further: a lane of this group
      // or of the next one.
      fstb::Vf32     c_nxt = c;
      fstb::Vf32     s_nxt = s;
      turn (c_nxt, s_nxt, t4, s4);
      fstb::Vf32     c_new;
      fstb::Vf32     s_new;
      for (int lane = 0; lane < 4; ++lane)
      {
         // After a block of 6, rem is 2 and the lanes hold phases 4 to 7. The next block must
         // start at 6, so lanes 0 and 1 take c [2] and c [3], and lanes 2 and 3 take phases 8 and
         // 9 from c_nxt.
         const int      src = lane + rem;
         c_new [lane] = (src < 4) ? c [src] : c_nxt [src - 4];
         s_new [lane] = (src < 4) ? s [src] : s_nxt [src - 4];
      }
      c = c_new;
      s = s_new;
   }

   al._osc_cos = c;
   al._osc_sin = s;
}



// Second-order Butterworth high-pass at max (20, -f)
void  FreqShift::update_hpf ()
{
   // In a downward shift, content below the shift amount would cross zero and come back mirrored,
   // so it is attenuated first: -200 Hz puts the corner at 200 Hz, while +50 Hz leaves it at 20
   // Hz.
   const float    fc  = std::max (20.f, -_freq);
   double         b [3];
   double         a [3];
   dsp::iir::BilinDbl::butterworth_2p (b, a, fc, _sample_freq, true);
   for (auto &chn : _aligned->_chn_arr)
   {
      chn._hpf.set_z_eq (b, a);
   }
}

} // namespace cdsp
} // namespace pi
} // namespace mfx
