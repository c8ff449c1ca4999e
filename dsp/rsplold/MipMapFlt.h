#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsplold
{

// A sample (here: one period of a waveform) with further copies, each
// low-passed and decimated by two from the one before, so that a reader can
// pick the copy whose bandwidth fits its read step. Every copy carries
// margins before and after its data, so an interpolator reading around any
// position inside the data never leaves the buffer.
class MipMapFlt
{
public:
   // The decimation low-pass: the 41 half coefficients (centre first) of a
   // symmetric 81-tap filter, and the configuration the wavetables use.
   static constexpr int NBR_DECIM_COEFS = 41;
   static const double _decim_coef_arr [NBR_DECIM_COEFS];
   static constexpr long WAVETABLE_LEN = 1024;
   static constexpr long WAVETABLE_MARGIN = 80;
   static constexpr int WAVETABLE_NBR_TABLES = 12;

   MipMapFlt () = default;
   virtual ~MipMapFlt () = default;
   MipMapFlt (const MipMapFlt &) = delete;
   MipMapFlt &operator = (const MipMapFlt &) = delete;

   // A periodic sample wraps: its margins and every copy continue it
   // cyclically. Set before init_sample.
   void set_periodic (bool flag) { _periodic = flag; }
   bool is_periodic () const { return _periodic; }

   // Allocates nbr_tables zero-filled levels for a sample of len samples
   // (len >= 1), each with margins of add_len_pre and add_len_post samples
   // (at least 11 and 12 for the resampler's reads), and keeps the half
   // impulse of the decimation filter (centre first) in single precision.
   void init_sample (long len, long add_len_pre, long add_len_post, int nbr_tables, const double imp_ptr [], int nbr_taps);

   // Appends up to nbr_spl samples to level 0; once it is complete, builds
   // the other levels.
   void fill_sample (const float spl_ptr [], long nbr_spl);

   // Builds the margins and the levels once level 0 is complete; does
   // nothing before, or after they were built. Releases the filter.
   void check_sample_and_build_mip_map ();

   bool is_ready () const { return _built; }
   long get_sample_len () const { return long (_len); }
   int get_nbr_tables () const { return _nbr_tables; }
   long get_lev_len (int level) const;
   // First data sample of a level; the margins lie before and after it.
   const float *use_table (int level) const { return _level_arr [std::size_t (level)]._data; }
   long get_pre () const { return long (_pre); }
   long get_post () const { return long (_post); }
   // Empty once the levels are built.
   const std::vector <float> &use_filter () const { return _filter; }

private:
   struct Level
   {
      std::vector <float> _buf;
      float *_data = nullptr;
      int64_t _len = 0;
   };

   void build_margins (Level &lev);
   // True when the new level's margins continue its data cyclically. wide
   // is room for the source in double precision.
   bool build_level (const Level &src, Level &dst, bool src_wrapped, std::vector <double> &wide);
   float read_src (const Level &src, int64_t pos) const;

   std::vector <Level> _level_arr;
   std::vector <float> _filter;
   int64_t _len = -1;
   int64_t _pre = 0;
   int64_t _post = 0;
   int64_t _filled = 0;
   int32_t _nbr_tables = 0;
   bool _periodic = false;
   bool _built = false;
};

} // namespace rsplold
