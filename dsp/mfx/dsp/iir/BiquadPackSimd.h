#pragma once

#include "fstb/AllocAlign.h"
#include "mfx/dsp/iir/Biquad4SimdMorph.h"

#include <vector>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A cascade of S biquads for each of C channels, spread over four-lane
// units, with coefficient ramps. The output carries no added latency.
// VD and VS state the alignment of the channel buffers (fstb::DataAlign).
// Allocates only in reserve and the configuration calls.
template <class VD, class VS>
class alignas (16) BiquadPackSimd
{
public:
   enum Mode
   {
      Mode_PARALLEL = 0,   // Four channels per unit, one unit per stage
      Mode_SERIAL,         // Four stages per unit, a chain of units per channel
      Mode_2X2             // One unit: two stages of two channels
   };

   BiquadPackSimd ();
   BiquadPackSimd (const BiquadPackSimd &other) = default;
   BiquadPackSimd & operator = (const BiquadPackSimd &other) = default;

   // Makes room for that many stages and channels, never shrinks.
   void reserve (int nbr_stages, int nbr_chn);
   // Reserves, chooses the distribution and resets every unit in use to
   // the identity filter with empty histories.
   void set_config_internal (int nbr_stages, int nbr_chn);
   // As set_config_internal, but the stages and channels present in both
   // configurations keep their coefficients and histories.
   void set_config (int nbr_stages, int nbr_chn);
   int get_nbr_stages () const { return _nbr_stages; }
   int get_nbr_chn () const { return _nbr_chn; }
   Mode get_mode () const { return _mode; }
   int get_nbr_units () const { return _nbr_units; }
   int get_capacity_units () const { return int (_unit_arr.size ()); }

   // Length in samples of the coefficient ramps, > 0
   void set_ramp_time (int nbr_spl);
   void set_biquad (int stage, int chn, const float b [3], const float a [3], bool ramp_flag);
   void get_biquad (int stage, int chn, float b [3], float a [3]) const;
   void clear_buffers ();
   // Empty histories for one stage of one channel
   void clear_buffers_one (int stage, int chn);

   // Filters each configured channel from src_arr [c] to dst_arr [c]; a
   // destination may be its own source.
   void process_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl);

private:
   // Coefficients and histories of one stage of one channel, kept while the
   // units are redistributed
   class StageRecord
   {
   public:
      float _b [3] = { 0, 0, 0 };
      float _a [3] = { 0, 0, 0 };
      float _mem [4] = { 0, 0, 0, 0 };
   };

   typedef std::vector <Biquad4SimdMorph, fstb::AllocAlign <Biquad4SimdMorph, 16> > UnitArray;

   static constexpr int _max_chunk = 64;

   void find_unit (int stage, int chn, int &unit_idx, int &lane) const;
   void process_parallel (float * const dst_arr [], const float * const src_arr [], int nbr_spl);
   void process_serial (float * const dst_arr [], const float * const src_arr [], int nbr_spl);
   void process_2x2 (float * const dst_arr [], const float * const src_arr [], int nbr_spl);

   UnitArray _unit_arr;
   int _nbr_stages = 0;
   int _nbr_chn    = 0;
   // Units per channel chain (serial) or stages (parallel)
   int _group_size = 0;
   int _nbr_units  = 0;
   int _ramp_len   = Biquad4SimdMorph::_default_ramp_len;
   Mode _mode      = Mode_PARALLEL;
   std::vector <StageRecord> _stage_arr;
   // Interleaved frames of up to four channels
   alignas (16) float _buf [_max_chunk * 4];
};

} // namespace iir
} // namespace dsp
} // namespace mfx

#include "mfx/dsp/iir/BiquadPackSimd.hpp"
