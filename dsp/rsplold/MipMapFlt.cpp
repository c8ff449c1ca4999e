/*
 * Turns one sample into a stack of low-passed copies, each half as long as the one before, rounded
 * up. init_sample lays out the buffers and keeps the filter, fill_sample gathers level 0 over one
 * or more blocks, and the block that completes it sets off the build. The margins of level 0 are
 * filled first, then every further level is filtered from its predecessor, margins included, so
 * the order of the build is fixed. Only then are the levels marked as built and the filter
 * released.
 */
#include "rsplold/MipMapFlt.h"

#include <algorithm>

namespace rsplold
{

const double MipMapFlt::_decim_coef_arr [NBR_DECIM_COEFS] =
{
    0.49002740,      0.31763828,      0.0099089304,   -0.10410190,
   -0.0097195506,    0.060371604,     0.0094113741,   -0.040958669,
   -0.0089936871,    0.029718064,     0.0084795915,   -0.022259660,
   -0.0078847567,    0.016903520,     0.0072266101,   -0.012869962,
   -0.0065248120,    0.0097469613,    0.0057984614,   -0.0072940290,
   -0.0050674579,    0.0053583612,    0.0043470454,   -0.0038382343,
   -0.0036577471,    0.0026552766,    0.0030098921,   -0.0017501935,
   -0.0024173227,    0.0010764668,    0.0018863741,   -0.00059035985,
   -0.0014273317,    0.00026186297,   0.0010430071,   -0.000056384484,
   -0.00076416187,  -0.000052077070,  0.00073218386,   0.00065268134,
    0.00019916125
};

void MipMapFlt::init_sample (long len, long add_len_pre, long add_len_post, int nbr_tables, const double imp_ptr [], int nbr_taps)
{
   _len = len;
   _pre = add_len_pre;
   _post = add_len_post;
   _filled = 0;
   _nbr_tables = nbr_tables;
   _built = false;

   _level_arr.assign (size_t (nbr_tables), Level ());
   for (int t = 0; t < nbr_tables; ++t)
   {
      Level &lev = _level_arr [size_t (t)];
      // Rounding up keeps a level from becoming empty: a length of 5 gives 5, 3, 2, 1, and 1024
      // reaches 1 at level 10 and stays there.
      lev._len = (_len + (int64_t (1) << t) - 1) >> t;
      lev._buf.assign (size_t (_pre + lev._len + _post), 0.0f);
      // Points past the leading margin, which makes indices from -_pre to _len + _post - 1 valid.
      // Resizing _buf later would leave this pointer dangling.
      lev._data = lev._buf.data () + _pre;
   }

   _filter.assign (imp_ptr, imp_ptr + nbr_taps);
}

void MipMapFlt::fill_sample (const float spl_ptr [], long nbr_spl)
{
   if (_len < 0)
   {
      return;
   }
   // Surplus input is dropped: with 1000 of 1024 samples filled, a block of 100 adds 24.
   const int64_t nbr = std::min (_len - _filled, int64_t (nbr_spl));
   if (nbr > 0)
   {
      std::copy (spl_ptr, spl_ptr + nbr, _level_arr [0]._data + _filled);
      _filled += nbr;
   }
   check_sample_and_build_mip_map ();
}

void MipMapFlt::check_sample_and_build_mip_map ()
{
   if (_built || _len < 0 || _filled < _len)
   {
      return;
   }
   build_margins (_level_arr [0]);
   bool wrapped = _periodic;
   std::vector <double> wide;
   // Level 0 has the largest buffer, so build_level can refill this space without allocating
   // again.
   wide.reserve (_level_arr [0]._buf.size ());
   for (int t = 1; t < _nbr_tables && ! _filter.empty (); ++t)
   {
      wrapped = build_level (_level_arr [size_t (t - 1)], _level_arr [size_t (t)], wrapped, wide);
   }
   // Swapping with a temporary gives the memory back, which clear () need not do.
   std::vector <float> ().swap (_filter);
   _built = true;
}

long MipMapFlt::get_lev_len (int level) const
{
   return long (_level_arr [size_t (level)]._len);
}

void MipMapFlt::build_margins (Level &lev)
{
   if (! _periodic)
   {
      return;   // the margins stay silent
   }
   for (int64_t n = -_pre; n < 0; ++n)
   {
      lev._data [n] = read_src (lev, n);
   }
   for (int64_t n = lev._len; n < lev._len + _post; ++n)
   {
      lev._data [n] = read_src (lev, n);
   }
}

bool MipMapFlt::build_level (const Level &src, Level &dst, bool src_wrapped, std::vector <double> &wide)
{
   const int64_t half = int64_t (_filter.size ()) - 1;
   // A periodic level halved exactly is periodic again: filter its data
   // only, reading the source's margins, and copy its own margins. Same
   // terms in the same order as the general loop below, so the same values.
   const bool exact = (src._len == 2 * dst._len) || (src._len == 1 && dst._len == 1);
   // Reads reach half samples to either side of 2n, 40 with 41 coefficients, so both margins must
   // be at least that long. The second case of exact covers a one-sample level, which repeats at
   // length one.
   if (src_wrapped && exact && _pre >= half && _post >= half)
   {
      // The source widened once, then four outputs side by side:
      // independent sums run in parallel.
      wide.assign (src._buf.begin (), src._buf.end ());
      const double *data = wide.data () + _pre;
      constexpr int64_t GROUP = 4;
      int64_t n = 0;
      for ( ; n + GROUP <= dst._len; n += GROUP)
      {
         const double *c = data + 2 * n;
         double sum [GROUP];
         for (int64_t g = 0; g < GROUP; ++g)
         {
            sum [g] = double (_filter [0]) * c [2 * g];
         }
         for (int64_t k = 1; k <= half; ++k)
         {
            const double f = double (_filter [size_t (k)]);
            for (int64_t g = 0; g < GROUP; ++g)
            {
               sum [g] += f * (c [2 * g - k] + c [2 * g + k]);
            }
         }
         for (int64_t g = 0; g < GROUP; ++g)
         {
            dst._data [n + g] = float (sum [g]);
         }
      }
      for ( ; n < dst._len; ++n)
      {
         const double *c = data + 2 * n;
         double sum = double (_filter [0]) * c [0];
         for (int64_t k = 1; k <= half; ++k)
         {
            sum += double (_filter [size_t (k)]) * (c [-k] + c [k]);
         }
         dst._data [n] = float (sum);
      }
      build_margins (dst);
      return true;
   }
   // The margins are filtered like the data, since the low-pass spreads a sample that does not
   // repeat past its ends.
   for (int64_t n = -_pre; n < dst._len + _post; ++n)
   {
      const int64_t c = 2 * n;
      double sum = double (_filter [0]) * read_src (src, c);
      // With the whole window inside the data, the bounds test for each sample can be left out.
      if (c - half >= 0 && c + half < src._len)
      {
         for (int64_t k = 1; k <= half; ++k)
         {
            sum += double (_filter [size_t (k)]) * (double (src._data [c - k]) + double (src._data [c + k]));
         }
      }
      else
      {
         for (int64_t k = 1; k <= half; ++k)
         {
            sum += double (_filter [size_t (k)]) * (double (read_src (src, c - k)) + double (read_src (src, c + k)));
         }
      }
      dst._data [n] = float (sum);
   }
   return false;
}

// Sample pos of a level's data, continued cyclically when the sample is
// periodic and by silence when it is not.
float MipMapFlt::read_src (const Level &src, int64_t pos) const
{
   if (pos >= 0 && pos < src._len)
   {
      return src._data [pos];
   }
   if (! _periodic)
   {
      return 0.0f;
   }
   // The remainder takes the sign of pos: -3 in a level of 8 stays -3 and is lifted to 5.
   // Positions several periods away work too, as when the level is shorter than the filter.
   int64_t p = pos % src._len;
   if (p < 0)
   {
      p += src._len;
   }
   return src._data [p];
}

} // namespace rsplold
