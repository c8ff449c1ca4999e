/*
 * Runs a cascade of biquad stages on several channels by packing the stages four to a SIMD unit.
 * The configuration picks one of three layouts: four channels side by side per unit, four
 * successive stages of one channel per unit, or two stages of two channels in a single unit.
 * Setters, getters and state access share one mapping from stage and channel to unit and lane, and
 * it has to agree with the order in which the processing loops walk the unit array. A
 * configuration must be set before biquads are written or blocks are processed.
 */
#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx
{
namespace dsp
{
namespace iir
{

template <class VD, class VS>
BiquadPackSimd<VD, VS>::BiquadPackSimd ()
:  _buf ()
{
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::reserve (int nbr_stages, int nbr_chn)
{
   assert (nbr_stages >= 0);
   assert (nbr_chn >= 0);

   const size_t nbr_rec = size_t (nbr_stages) * size_t (nbr_chn);
   if (nbr_rec > _stage_arr.size ())
   {
      _stage_arr.resize (nbr_rec);
   }

   // Takes the larger of the serial and parallel unit counts, so the array suits whichever layout
   // is chosen later. For 4 stages and 2 channels that is max (1 * 2, 1 * 4) = 4, although the
   // serial layout then uses 2. Storage only grows.
   const int nbr_units = std::max (
      (nbr_stages + 3) / 4 * nbr_chn,
      (nbr_chn + 3) / 4 * nbr_stages
   );
   if (size_t (nbr_units) > _unit_arr.size ())
   {
      _unit_arr.resize (size_t (nbr_units));
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::set_config_internal (int nbr_stages, int nbr_chn)
{
   reserve (nbr_stages, nbr_chn);

   const int s4 = (nbr_stages + 3) / 4;
   const int c4 = (nbr_chn    + 3) / 4;
   // The tests favour layouts with few partly filled units. 4 stages on 2 channels go serial with
   // 2 * 1 = 2 units, where parallel would need 4. 3 stages on 2 channels also take 2 units
   // instead of 3. A single stage is kept out of the serial branch, so 1 stage on 1 channel runs
   // as a parallel unit.
   if (nbr_stages == 2 && nbr_chn == 2)
   {
      _mode       = Mode_2X2;
      _nbr_units  = 1;
      _group_size = 1;
   }
   else if (   (nbr_stages == 3 && nbr_chn == 2)
            || (nbr_stages != 1 && nbr_chn % 4 != 0
                && (nbr_chn == 1 || nbr_stages % 4 == 0)))
   {
      _mode       = Mode_SERIAL;
      _nbr_units  = nbr_chn * s4;
      _group_size = s4;
   }
   else
   {
      _mode       = Mode_PARALLEL;
      _nbr_units  = nbr_stages * c4;
      _group_size = nbr_stages;
   }
   _nbr_stages = nbr_stages;
   _nbr_chn    = nbr_chn;

   // The units are reset with the current ramp length, so whatever must survive a reconfiguration
   // has to be read out before this call.
   for (int u = 0; u < _nbr_units; ++ u)
   {
      _unit_arr [u].reset (_ramp_len);
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::set_config (int nbr_stages, int nbr_chn)
{
   // Growing the arrays comes first because the loop below writes records sized for the new
   // configuration. The old layout stays in force until set_config_internal, so find_unit still
   // locates the old units here.
   reserve (nbr_stages, nbr_chn);

   const int nbr_stages_kept = std::min (nbr_stages, _nbr_stages);
   const int nbr_chn_kept    = std::min (nbr_chn, _nbr_chn);
   for (int c = 0; c < nbr_chn_kept; ++ c)
   {
      for (int s = 0; s < nbr_stages_kept; ++ s)
      {
         int unit_idx;
         int lane;
         find_unit (s, c, unit_idx, lane);
         // The records use the new stage count as their stride in both loops. Only stages and
         // channels present in both configurations are carried over, which keeps the index within
         // the reserved range.
         StageRecord &rec = _stage_arr [c * nbr_stages + s];
         _unit_arr [unit_idx].get_z_eq_one (lane, rec._b, rec._a);
         _unit_arr [unit_idx].get_state_one (lane, rec._mem);
      }
   }

   set_config_internal (nbr_stages, nbr_chn);

   for (int c = 0; c < nbr_chn_kept; ++ c)
   {
      for (int s = 0; s < nbr_stages_kept; ++ s)
      {
         int unit_idx;
         int lane;
         find_unit (s, c, unit_idx, lane);
         const StageRecord &rec = _stage_arr [c * nbr_stages + s];
         // find_unit now answers for the new layout, so a biquad can land in another unit and
         // lane. The coefficients are set without a ramp, together with their matching state.
         _unit_arr [unit_idx].set_z_eq_one (lane, rec._b, rec._a, false);
         _unit_arr [unit_idx].set_state_one (lane, rec._mem);
      }
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::set_ramp_time (int nbr_spl)
{
   assert (nbr_spl > 0);

   _ramp_len = nbr_spl;
   // Covers the reserved units too, not just the active ones. Units activated later receive the
   // stored length when they are reset.
   for (auto &unit : _unit_arr)
   {
      unit.set_ramp_time (nbr_spl);
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::set_biquad (int stage, int chn, const float b [3], const float a [3], bool ramp_flag)
{
   int unit_idx;
   int lane;
   find_unit (stage, chn, unit_idx, lane);
   _unit_arr [unit_idx].set_z_eq_one (lane, b, a, ramp_flag);
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::get_biquad (int stage, int chn, float b [3], float a [3]) const
{
   int unit_idx;
   int lane;
   find_unit (stage, chn, unit_idx, lane);
   _unit_arr [unit_idx].get_z_eq_one (lane, b, a);
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::clear_buffers ()
{
   for (int u = 0; u < _nbr_units; ++ u)
   {
      _unit_arr [u].clear_buffers ();
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::clear_buffers_one (int stage, int chn)
{
   static const float mem [4] = { 0, 0, 0, 0 };
   int unit_idx;
   int lane;
   // Goes through the single-lane setter because the other lanes of the unit belong to other
   // stages or channels.
   find_unit (stage, chn, unit_idx, lane);
   _unit_arr [unit_idx].set_state_one (lane, mem);
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::process_block (float * const dst_arr [], const float * const src_arr [], int nbr_spl)
{
   assert (nbr_spl >= 0);
   if (nbr_spl <= 0)
   {
      return;
   }

   if (_nbr_stages == 0)
   {
      for (int c = 0; c < _nbr_chn; ++ c)
      {
         // Without stages the pack is a plain copy. Channels processed in place need none, and
         // memmove accepts buffers that partly overlap.
         if (dst_arr [c] != src_arr [c])
         {
            std::memmove (dst_arr [c], src_arr [c], sizeof (float) * size_t (nbr_spl));
         }
      }
      return;
   }

   switch (_mode)
   {
   case Mode_PARALLEL:
      process_parallel (dst_arr, src_arr, nbr_spl);
      break;
   case Mode_SERIAL:
      process_serial (dst_arr, src_arr, nbr_spl);
      break;
   case Mode_2X2:
      process_2x2 (dst_arr, src_arr, nbr_spl);
      break;
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::find_unit (int stage, int chn, int &unit_idx, int &lane) const
{
   assert (stage >= 0 && stage < _nbr_stages);
   assert (chn >= 0 && chn < _nbr_chn);

   switch (_mode)
   {
   case Mode_PARALLEL:
      // Units are grouped by four channels, one unit per stage. With 3 stages, stage 1 of channel
      // 4 is unit 1 * 3 + 1 = 4, lane 0.
      unit_idx = (chn / 4) * _nbr_stages + stage;
      lane     = chn % 4;
      break;
   case Mode_SERIAL:
      // Each channel owns _group_size consecutive units. With 6 stages the group size is 2, so
      // stage 5 of channel 1 is unit 1 * 2 + 1 = 3, lane 1.
      unit_idx = chn * _group_size + stage / 4;
      lane     = stage % 4;
      break;
   case Mode_2X2:
   default:
      unit_idx = 0;
      lane     = stage * 2 + chn;
      break;
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::process_parallel (float * const dst_arr [], const float * const src_arr [], int nbr_spl)
{
   for (int chn_beg = 0; chn_beg < _nbr_chn; chn_beg += 4)
   {
      const int nbr_chn = std::min (_nbr_chn - chn_beg, 4);
      Biquad4SimdMorph *unit_ptr = &_unit_arr [(chn_beg / 4) * _nbr_stages];
      for (int pos = 0; pos < nbr_spl; pos += _max_chunk)
      {
         const int len = std::min (nbr_spl - pos, int (_max_chunk));
         for (int c = 0; c < 4; ++ c)
         {
            // Lanes beyond the last channel are fed zeros, so that leftovers of an earlier group
            // in _buf do not enter the filters.
            const float *src_ptr = (c < nbr_chn) ? src_arr [chn_beg + c] + pos : nullptr;
            for (int i = 0; i < len; ++ i)
            {
               _buf [i * 4 + c] = (src_ptr != nullptr) ? src_ptr [i] : 0.f;
            }
         }
         for (int s = 0; s < _nbr_stages; ++ s)
         {
            unit_ptr [s].process_block_parallel (_buf, _buf, len);
         }
         for (int c = 0; c < nbr_chn; ++ c)
         {
            float *dst_ptr = dst_arr [chn_beg + c] + pos;
            for (int i = 0; i < len; ++ i)
            {
               dst_ptr [i] = _buf [i * 4 + c];
            }
         }
      }
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::process_serial (float * const dst_arr [], const float * const src_arr [], int nbr_spl)
{
   for (int c = 0; c < _nbr_chn; ++ c)
   {
      Biquad4SimdMorph *unit_ptr = &_unit_arr [c * _group_size];
      unit_ptr [0].process_block_serial_immediate (dst_arr [c], src_arr [c], nbr_spl);
      for (int u = 1; u < _group_size; ++ u)
      {
         // Only the first unit reads the source. The next ones continue the cascade in place on
         // the destination, so their order is the stage order.
         unit_ptr [u].process_block_serial_immediate (dst_arr [c], dst_arr [c], nbr_spl);
      }
   }
}

template <class VD, class VS>
void BiquadPackSimd<VD, VS>::process_2x2 (float * const dst_arr [], const float * const src_arr [], int nbr_spl)
{
   for (int pos = 0; pos < nbr_spl; pos += _max_chunk)
   {
      const int len = std::min (nbr_spl - pos, int (_max_chunk));
      for (int i = 0; i < len; ++ i)
      {
         // Both channels are interleaved before either destination is written, in chunks bounded
         // by the capacity of _buf.
         _buf [i * 2    ] = src_arr [0] [pos + i];
         _buf [i * 2 + 1] = src_arr [1] [pos + i];
      }
      _unit_arr [0].process_block_2x2_immediate (_buf, _buf, len);
      for (int i = 0; i < len; ++ i)
      {
         dst_arr [0] [pos + i] = _buf [i * 2    ];
         dst_arr [1] [pos + i] = _buf [i * 2 + 1];
      }
   }
}

} // namespace iir
} // namespace dsp
} // namespace mfx
