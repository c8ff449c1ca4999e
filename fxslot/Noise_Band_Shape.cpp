#include "fxslot/Noise_Band_Shape.h"

#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

namespace
{

constexpr int last = Noise_Band_Shape::WINDOW - 1;
// Kept whatever the slopes: the ends and the middle.
constexpr int middle = 33;

float x_at (int i)
{
   return (i < last) ? static_cast <float> (i) * 0.015873017f : 1.0f;
}

} // namespace

void Noise_Band_Shape::build_Waveform (const float window [WINDOW], TAVO_SHAPE_Store_Buffer &into)
{
   // Four heights at a time, each as 2 w + 0.5 limited to 0..1; past the
   // end the last height repeats, so that the rise there is 0.
   alignas (16) float y [WINDOW + 4];
   const __m128 zero = _mm_setzero_ps ();
   const __m128 one = _mm_set1_ps (1.0f);
   for (int i = 0; i < WINDOW; i += 4)
   {
      const __m128 v = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (2.0f), _mm_loadu_ps (window + i)), _mm_set1_ps (0.5f));
      // fmin's answer, a value that is not a number included: minps gives
      // its second operand then.
      const __m128 t = _mm_min_ps (v, one);
      _mm_store_ps (y + i, _mm_and_ps (t, _mm_cmpnlt_ps (t, zero)));
   }
   for (int i = WINDOW; i < WINDOW + 4; ++i)
   {
      y [i] = y [last];
   }

   // A point goes when the curve keeps its direction through it; a change
   // of sign always keeps it. The slope angles (atan of rise over run) of
   // two pieces differ by less than pi, always less than 3.38, and have the
   // signs of the rises: the x step is positive, and every height is 0 or a
   // multiple of 2^-25 of at least that, so a rise that is not 0 is too
   // large for its angle's product with another to underflow. The signs of
   // the rises decide alone; the ends and the middle stay in any case.
   // Bit i of falls and rises: the rise from point i to point i + 1.
   uint64_t falls = 0;
   uint64_t rises = 0;
   for (int i = 0; i < WINDOW; i += 4)
   {
      const __m128 d = _mm_sub_ps (_mm_loadu_ps (y + i + 1), _mm_load_ps (y + i));
      falls |= uint64_t (unsigned (_mm_movemask_ps (_mm_cmplt_ps (d, zero)))) << i;
      rises |= uint64_t (unsigned (_mm_movemask_ps (_mm_cmpgt_ps (d, zero)))) << i;
   }
   const uint64_t turns = (falls & (rises >> 1)) | (rises & (falls >> 1));
   const uint64_t kept = (turns << 1) | 1u | (uint64_t (1) << middle) | (uint64_t (1) << last);

   // One segment ends at every kept point but the first; those that do not
   // fit are left out. The segments held already are written over.
   const size_t count = into.set_segment_count (size_t (__builtin_popcountll (kept) - 1));
   into.shape.LI = false;
   into.shape.ST = 0.0f;
   into.shape.SP = 1.0f;
   // A kept point followed by removed ones starts a curve through the
   // middle of the gap, up to the next kept point before the last one.
   int from = 0;
   size_t k = 0;
   for (uint64_t rest = kept & (kept - 1); k < count; rest &= rest - 1, ++k)
   {
      const int to = __builtin_ctzll (rest);
      float c = 0.5f;
      if (to > from + 1 && to < last)
      {
         const int m = from + 1 + (to - from - 1) / 2;
         if (y [to] > y [from])
         {
            c = (y [m] - y [from]) / (y [to] - y [from]);
         }
         else if (y [from] > y [to])
         {
            c = (y [m] - y [to]) / (y [from] - y [to]);
         }
         // fmin's answer, a value that is not a number included.
         c = (c < 1.0f) ? c : 1.0f;
         if (c < 0.0f)
         {
            c = 0.0f;
         }
      }
      *into.shape.segments [k] = TAVO_SHAPE_SEGMENT_Store { x_at (from), y [from], 0.5f, c, x_at (to), y [to] };
      from = to;
   }
}

void Noise_Band_Shape::build_Flat (TAVO_SHAPE_Store_Buffer &into)
{
   into.clear ();
   into.shape.LI = false;
   into.shape.ST = 0.0f;
   into.shape.SP = 1.0f;
   into.add_segment (0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f);
}
