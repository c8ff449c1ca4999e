#pragma once

#include "fstb/AllocAlign.h"

#include <emmintrin.h>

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

   // Instruction sets the band split is built for, each giving the same
   // bits: plain SSE2, x86-64-v3 (eight-lane registers) and x86-64-v4
   // (twice as many of them).
   enum Isa
   {
      Isa_SSE2 = 0,
      Isa_V3,
      Isa_V4
   };

   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   // Envelopes, coefficients and thresholds are kept by lane, band b in
   // lane b, for the four-lane kernels.
   class Band
   {
   public:
      float          _time_atk    = 0.001f;
      float          _time_rls    = 0.1f;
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
   // Also the solo, removed-part and amount fades back at rest, as
   // construction leaves them.
   void           restart ();

   void           set_threshold (int band, float thr);
   float          get_threshold (int band) const;
   const Band &   use_band (int band) const;

   // Splits the block into the band buffers and follows the band envelopes.
   void           split (const float src_ptr [], int nbr_spl);
   // The same for two channels at once (both reset at the same rate), the
   // two trees side by side in the vector lanes.
   static void    split_pair (FilterBankSimd &fb_0, FilterBankSimd &fb_1, const float src_0_ptr [], const float src_1_ptr [], int nbr_spl);

   // The build every bank runs: the widest the processor offers, at most
   // the limit, which checks and measurements lower to reach the others.
   static Isa     get_isa ();
   static void    limit_isa (Isa isa);

   inline float * use_band_buf (int band);
   inline float   get_env_beg (int band) const;
   inline float   get_env_end (int band) const;
   // The mean square of each band over the last piece followed
   inline const float *
                  get_piece_power_ptr () const;
   // The eight bands in order
   inline const float *
                  get_env_beg_ptr () const;
   inline const float *
                  get_env_end_ptr () const;

   float          compute_gain (float env, int band) const;
   // The law for the eight bands at once, from their linked envelopes
   void           compute_gain_arr (float gain_ptr [_nbr_bands], const float env_ptr [_nbr_bands]) const;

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

   // Four-lane sections of the tree. Each lane pair holds one channel: the
   // S_b and S_a sections of stage 1, else the low and high paths of a
   // stage (see the .cpp).
   enum Sec2Idx
   {
      Sec2_S1 = 0,
      Sec2_C1a,
      Sec2_C1b,
      Sec2_C1c,
      Sec2_B2,
      Sec2_A2,
      Sec2_C2lo,
      Sec2_C2hi,
      Sec2_B3lo,
      Sec2_A3lo,
      Sec2_B3hi,
      Sec2_A3hi,

      Sec2_NBR_ELT
   };
   enum Sec1Idx
   {
      Sec1_S1 = 0,
      Sec1_S2,
      Sec1_S3lo,
      Sec1_S3hi,

      Sec1_NBR_ELT
   };

   // Last values of the signals of the tree, two lanes of this channel
   // each: h1 is one sample back, h2 two.
   enum HistIdx
   {
      Hist_U1 = 0, Hist_U2,      // scaled input
      Hist_Y1_1, Hist_Y1_2,      // stage 1 sections
      Hist_Z1_1,                 // stage 1 first-order section
      Hist_V1_1, Hist_V1_2,      // stage 1 outputs: low, high
      Hist_CA_1, Hist_CA_2,      // compensation after stage 1
      Hist_CB_1, Hist_CB_2,
      Hist_CC_1, Hist_CC_2,      // stage 2 input
      Hist_B2_1, Hist_B2_2,      // stage 2 S_b
      Hist_A2_1, Hist_A2_2,      // stage 2 S_a
      Hist_Z2_1,
      Hist_LO2_1, Hist_LO2_2,    // stage 2 outputs: LL, HL
      Hist_HI2_1, Hist_HI2_2,    // LH, HH
      Hist_CLO_1, Hist_CLO_2,    // compensation after stage 2
      Hist_CHI_1, Hist_CHI_2,
      Hist_B3lo_1, Hist_B3lo_2,  // stage 3
      Hist_A3lo_1, Hist_A3lo_2,
      Hist_Z3lo_1,
      Hist_B3hi_1, Hist_B3hi_2,
      Hist_A3hi_1, Hist_A3hi_2,
      Hist_Z3hi_1,

      Hist_NBR_ELT
   };

   void           compute_xover_coefs ();
   void           set_tree_coefs ();
   static void    split_piece (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl);
   static void    split_piece_v3 (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl);
   static void    split_piece_v4 (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl);
   template <class V8>
   __attribute__ ((always_inline)) static inline void
                  split_piece_tpl (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl);
   void           update_env (__m128 sum_sq_lo, __m128 sum_sq_hi, int nbr_spl);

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

   // Two floats per signal
   alignas (16) std::array <float, Hist_NBR_ELT * 2>
                  _hist {};

   std::array <Band, _nbr_bands>
                  _band_arr;
   // Band b in element b, loaded four at a time
   typedef std::array <float, _nbr_bands> BandArr;
   alignas (16) BandArr _thr {};
   alignas (16) BandArr _env {};
   alignas (16) BandArr _coef_atk {};
   alignas (16) BandArr _coef_rls {};
   alignas (16) BandArr _env_beg {};
   alignas (16) BandArr _piece_power {};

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

   return _env [band];
}



const float *  FilterBankSimd::get_env_beg_ptr () const
{
   return _env_beg.data ();
}



const float *  FilterBankSimd::get_env_end_ptr () const
{
   return _env.data ();
}



const float *  FilterBankSimd::get_piece_power_ptr () const
{
   return _piece_power.data ();
}



float &  FilterBankSimd::use_fade_band (int band)
{
   assert (band >= 0 && band < _nbr_bands);

   return _fade_band [band];
}



} // namespace vstn
} // namespace pi
} // namespace mfx
