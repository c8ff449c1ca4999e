#pragma once

namespace mfx
{
namespace pi
{
namespace vstn
{

// The eight band signals of a channel, each ramped from its start to its
// end gain over the block and summed in pairs, (0 + 1) + (2 + 3) +
// (4 + 5) + (6 + 7). Gives what ramping each band in place and summing the
// buffers gives, in one pass and without writing the bands back.
class BandSum
{
public:
   static constexpr int _nbr_bands = 8;

   static void    ramp_sum (float dst_ptr [], const float * const src_ptr_arr [_nbr_bands], const float g0_arr [_nbr_bands], const float g1_arr [_nbr_bands], int nbr_spl);

}; // class BandSum

} // namespace vstn
} // namespace pi
} // namespace mfx
