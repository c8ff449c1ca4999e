/*
 * Turns a windowed frame of samples into squared magnitudes per bin. The constructor works out the
 * window, the reversed order and the twiddles once; power loads a frame in that order, runs the
 * stages in place and folds mirrored bins together. The complex result stays in _re and _im, where
 * channel_power reads it, so it belongs to the latest power call and one object serves one frame
 * at a time.
 */
#include "HostSpectrum.h"

#include <xmmintrin.h>

#include <cassert>
#include <cmath>

Host_Spectrum::Host_Spectrum (int size)
   : _size (size), _window (size_t (size)), _reversed (size_t (size)), _re (size_t (size)), _im (size_t (size))
{
   assert (size >= 8 && (size & (size - 1)) == 0);
   const double pi = std::acos (-1.0);
   // Dividing by size, not size - 1, makes the window periodic: 0 at n = 0, 1 at size / 2, with a
   // sum of size / 2. Nothing scales that out later: a sine of amplitude 1 centred on bin 100 of
   // 1024 gives a power of (1024 / 4)^2 = 65536.
   for (int n = 0; n < size; ++n)
      _window [size_t (n)] = float (0.5 - 0.5 * std::cos (2.0 * pi * n / size));
   // The rows hold 1, 2, 4... entries, size - 1 in all; the row for half starts at index half - 1.
   for (int half = 1; half < size; half *= 2)
      for (int j = 0; j < half; ++j)
      {
         _twiddle_re.push_back (float (std::cos (pi * j / half)));
         _twiddle_im.push_back (float (-std::sin (pi * j / half)));
      }
   int bits = 0;
   while ((1 << bits) < size)
      ++bits;
   for (int n = 0; n < size; ++n)
   {
      int r = 0;
      // Mirrors the low bits of n: for size 8, 3 (011) becomes 6 (110).
      for (int b = 0; b < bits; ++b)
         r |= ((n >> b) & 1) << (bits - 1 - b);
      _reversed [size_t (n)] = r;
   }
}

void Host_Spectrum::power (const float *left, const float *right, float *into)
{
   const size_t n = size_t (_size);
   float *__restrict re = _re.data ();
   float *__restrict im = _im.data ();
   for (size_t k = 0; k < n; ++k)
   {
      const size_t from = size_t (_reversed [k]);
      re [k] = _window [from] * left [from];
      im [k] = right != nullptr ? _window [from] * right [from] : 0.0f;
   }
   // The first stage's twiddle is 1.
   for (size_t k = 0; k < n; k += 2)
   {
      const float ar = re [k], ai = im [k], br = re [k + 1], bi = im [k + 1];
      re [k] = ar + br;
      im [k] = ai + bi;
      re [k + 1] = ar - br;
      im [k + 1] = ai - bi;
   }
   // The second one's are 1 and -i.
   for (size_t k = 0; k < n; k += 4)
   {
      const float ar = re [k], ai = im [k], br = re [k + 2], bi = im [k + 2];
      re [k] = ar + br;
      im [k] = ai + bi;
      re [k + 2] = ar - br;
      im [k + 2] = ai - bi;
      // Times -i, dr + i di becomes di - i dr, so this product is only a swap and a sign.
      const float cr = re [k + 1], ci = im [k + 1], dr = re [k + 3], di = im [k + 3];
      re [k + 1] = cr + di;
      im [k + 1] = ci - dr;
      re [k + 3] = cr - di;
      im [k + 3] = ci + dr;
   }
   // Then four butterflies at a time.
   const float *twiddle_re = _twiddle_re.data () + 3;
   // The 3 entries skipped are the rows of the two stages done above. Rows starting there need not
   // lie on 16-byte boundaries, hence the unaligned loads.
   const float *twiddle_im = _twiddle_im.data () + 3;
   for (size_t half = 4; half < n; half *= 2)
   {
      for (size_t start = 0; start < n; start += 2 * half)
      {
         float *a_re = re + start;
         float *a_im = im + start;
         float *b_re = re + start + half;
         float *b_im = im + start + half;
         // half is a multiple of 4 here, so no remainder is left over.
         for (size_t j = 0; j < half; j += 4)
         {
            const __m128 w_re = _mm_loadu_ps (twiddle_re + j);
            const __m128 w_im = _mm_loadu_ps (twiddle_im + j);
            const __m128 x_re = _mm_loadu_ps (b_re + j);
            const __m128 x_im = _mm_loadu_ps (b_im + j);
            const __m128 t_re = _mm_sub_ps (_mm_mul_ps (w_re, x_re), _mm_mul_ps (w_im, x_im));
            const __m128 t_im = _mm_add_ps (_mm_mul_ps (w_re, x_im), _mm_mul_ps (w_im, x_re));
            const __m128 y_re = _mm_loadu_ps (a_re + j);
            const __m128 y_im = _mm_loadu_ps (a_im + j);
            _mm_storeu_ps (b_re + j, _mm_sub_ps (y_re, t_re));
            _mm_storeu_ps (b_im + j, _mm_sub_ps (y_im, t_im));
            _mm_storeu_ps (a_re + j, _mm_add_ps (y_re, t_re));
            _mm_storeu_ps (a_im + j, _mm_add_ps (y_im, t_im));
         }
      }
      twiddle_re += half;
      twiddle_im += half;
   }
   // Z = L + iR: |L(k)|^2 + |R(k)|^2 = (|Z(k)|^2 + |Z(n - k)|^2) / 2, which
   // is |Z(k)|^2 for one channel.
   into [0] = re [0] * re [0] + im [0] * im [0];
   // Bin 0 is done apart because its mirror, n - 0, would lie past the end.
   for (size_t k = 1; k <= n / 2; ++k)
      into [k] = 0.5f * (re [k] * re [k] + im [k] * im [k] + re [n - k] * re [n - k] + im [n - k] * im [n - k]);
}

void Host_Spectrum::channel_power (float *left, float *right) const
{
   // L(k) = (Z(k) + conj Z(n - k)) / 2, R(k) = (Z(k) - conj Z(n - k)) / 2i.
   const size_t n = size_t (_size);
   for (size_t k = 0; k <= n / 2; ++k)
   {
      // The remainder makes bin 0 its own mirror.
      const size_t m = (n - k) % n;
      const float sum_re = _re [k] + _re [m];
      const float sum_im = _im [k] - _im [m];
      const float dif_re = _re [k] - _re [m];
      const float dif_im = _im [k] + _im [m];
      left [k] = 0.25f * (sum_re * sum_re + sum_im * sum_im);
      right [k] = 0.25f * (dif_re * dif_re + dif_im * dif_im);
   }
}
