#pragma once

#include <array>

namespace mfx
{
namespace pi
{
namespace vstn
{

class ControlBlock;
class FilterBankSimd;

// How the control block turns the expander gains of one channel into the
// gains applied to its bands: amount fade, matrix blend, solo fades.
class MatrixGate
{
public:
   static constexpr int _nbr_bands = 8;
   typedef std::array <float, _nbr_bands> GainArr;

   // Moves both gain sets towards 1 as the amount fade falls, and the fade
   // towards the amount. Returns true when the block counts as switched off.
   static bool    apply_amount (GainArr &g0, GainArr &g1, float &fade, float amount, int nbr_spl);

   // Blend of a band's own gain g with the gain h of its source band:
   // 1 - h, min, g, max, h at positions 0, 0.25, 0.5, 0.75, 1.
   static float   blend (float g, float h, float pos);

   static void    apply_matrix (GainArr &r0, GainArr &r1, const GainArr &g0, const GainArr &g1, const ControlBlock &ctrl, bool off_flag);

   // True when the solo fades act on the band buffers this block.
   static bool    is_fade_pending (FilterBankSimd &bank, const ControlBlock &ctrl, bool off_flag);

   // Fades the bands out and in around a solo, after their gains were
   // applied, and the removed part (rem_ptr_arr, null when off) with them.
   // pend_flag: what is_fade_pending gave before. Silenced bands read 0 in
   // the final and pre-matrix gains of ctrl_out.
   static void    fade_solo (FilterBankSimd &bank, float * const rem_ptr_arr [], int nbr_spl, const ControlBlock &ctrl, bool off_flag, bool pend_flag, float ctrl_out []);

private:
   static float   fade_out (float buf_ptr [], int nbr_spl, float fade);
   static float   fade_in (float buf_ptr [], int nbr_spl, float fade);

}; // class MatrixGate

} // namespace vstn
} // namespace pi
} // namespace mfx
