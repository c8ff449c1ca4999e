#pragma once

#include "fstb/AllocAlign.h"

#include <array>
#include <cassert>
#include <vector>

namespace mfx
{
namespace pi
{
namespace vstn
{

// One channel of the band splitter: a tree of seven all-pass crossovers
// whose eight band outputs add up to an all-pass of the input, the band
// envelopes, the expander law and the fade values of the matrix gate.
class FilterBankSimd
{
public:
   static constexpr int _nbr_bands  = 8;
   static constexpr int _nbr_xover  = 7;
   // Envelopes follow the signal in pieces of this many samples.
   static constexpr int _env_piece  = 64;

   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Band
   {
   public:
      float          _thr         = 0;
      float          _time_atk    = 0.001f;
      float          _time_rls    = 0.1f;
      float          _env         = 0;
      float          _coef_atk    = 1.0f / (0.001f * 44100 + 0.501f);
      float          _coef_rls    = 1.0f / (0.1f   * 44100 + 0.501f);
      BufAlign       _buf;
   };

                  FilterBankSimd ();
                  FilterBankSimd (const FilterBankSimd &other) = default;
                  FilterBankSimd (FilterBankSimd &&other)      = default;
   FilterBankSimd &
                  operator = (const FilterBankSimd &other)     = default;
   FilterBankSimd &
                  operator = (FilterBankSimd &&other)          = default;

   void           reset (float sample_freq, int max_block_len);
   int            compute_latency () const;
   void           clear_buffers ();

   void           set_threshold (int band, float thr);
   float          get_threshold (int band) const;
   const Band &   use_band (int band) const;

   // Splits the block into the band buffers and follows the band envelopes.
   void           split (const float src_ptr [], int nbr_spl);
   // The same for two channels at once (both reset at the same rate), the
   // two trees side by side in the vector lanes.
   static void    split_pair (FilterBankSimd &fb_0, FilterBankSimd &fb_1, const float src_0_ptr [], const float src_1_ptr [], int nbr_spl);

   inline float * use_band_buf (int band);
   inline float   get_env_beg (int band) const;
   inline float   get_env_end (int band) const;

   float          compute_gain (float env, int band) const;

   inline float & use_fade_band (int band);
   float &        use_fade_removed ();
   float &        use_fade_amount ();

private:
   // Crossover coefficients, index k for 125 * 2^k Hz
   struct XoverCoef
   {
      float          _p1b = 0;
      float          _p2b = 0;
      float          _p1a = 0;
      float          _p2a = 0;
      float          _c   = 0;
   };

   struct alignas (16) Float4
   {
      float          _v [4];
   };

   // Four-lane sections of the tree, in processing order
   enum Sec2Idx
   {
      Sec2_S1 = 0,   // stage 1: S_b and S_a at 1 kHz
      Sec2_C1a,      // compensation after stage 1, low | high path
      Sec2_C1b,
      Sec2_C1c,
      Sec2_S2,       // stage 2: S_b, S_a at 250 Hz (low) and 4 kHz (high)
      Sec2_C2,       // compensation after stage 2, one lane per path
      Sec2_S3a,      // stage 3: bands 0 to 3
      Sec2_S3b,      // stage 3: bands 4 to 7

      Sec2_NBR_ELT
   };
   enum Sec1Idx
   {
      Sec1_S1 = 0,
      Sec1_S2,
      Sec1_S3a,
      Sec1_S3b,

      Sec1_NBR_ELT
   };

   // Signals of the tree whose last two values are kept
   static constexpr int _nbr_nodes = 18;
   typedef std::array <Float4, _nbr_nodes> Frame;

   void           compute_xover_coefs ();
   void           set_tree_coefs ();
   static void    split_piece (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl);
   void           store_bands (const float frame_ptr [], int pos, int nbr_spl);
   void           update_env (const float sum_sq [_nbr_bands], int nbr_spl);

   float          _sample_freq   = 44100;
   float          _inv_fs        = 1.0f / 44100;
   int            _max_block_len = 0;
   float          _ratio         = 20.0f;
   float          _damp_a        = 0.5f;
   float          _damp_b        = 1.0f;

   std::array <XoverCoef, _nbr_xover>
                  _xover;
   std::array <Float4, Sec2_NBR_ELT>
                  _p1;
   std::array <Float4, Sec2_NBR_ELT>
                  _p2;
   std::array <Float4, Sec1_NBR_ELT>
                  _c;

   // History of the tree: every node one and two samples back. The nodes of
   // stage 1 use lanes 0 and 1 only.
   std::array <Frame, 2>
                  _hist {};

   std::array <Band, _nbr_bands>
                  _band_arr;
   std::array <float, _nbr_bands>
                  _env_beg {};
   std::array <float, _nbr_bands>
                  _env_end {};

   std::array <float, _nbr_bands>
                  _fade_band;
   float          _fade_removed  = 1;
   float          _fade_amount   = 1;

}; // class FilterBankSimd



float *  FilterBankSimd::use_band_buf (int band)
{
   assert (band >= 0 && band < _nbr_bands);

   return _band_arr [band]._buf.data ();
}



float FilterBankSimd::get_env_beg (int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _env_beg [band];
}



float FilterBankSimd::get_env_end (int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _env_end [band];
}



float &  FilterBankSimd::use_fade_band (int band)
{
   assert (band >= 0 && band < _nbr_bands);

   return _fade_band [band];
}



} // namespace vstn
} // namespace pi
} // namespace mfx
