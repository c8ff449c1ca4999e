/*
 * Runs a block of samples through one of a fixed set of tabulated waveshapers, picked by number.
 * use () holds the single shared bag; process_block () fetches it, and its switch turns the number
 * into a typed member that it hands to run_shaper (). The choice is thus made once per block, and
 * the sample loop is compiled separately for each shaper type.
 */
#include "effects/cdsp/ShaperBag.h"

#include <cassert>

namespace mfx
{
namespace pi
{
namespace cdsp
{

namespace
{

// Each output depends only on the input at the same position, which is read before the write, so
// working in place is possible.
template <class S>
void  run_shaper (const S &shaper, float dst [], const float src [], int nbr_spl)
{
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      dst [pos] = shaper (src [pos]);
   }
}

} // namespace



const ShaperBag & ShaperBag::use ()
{
   // Never destroyed: users may still run while the process exits.
   static const ShaperBag * const bag_ptr = new ShaperBag;

   return *bag_ptr;
}



void  ShaperBag::process_block (int member, float dst [], const float src [], int nbr_spl)
{
   // Null pointers are accepted only with an empty block, where the loop does not run.
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   // Through use (): a table is never built on the audio thread.
   const ShaperBag & bag = use ();
   // The members have unrelated types, so an array lookup cannot replace the switch. A new member
   // needs its own case here, otherwise its number falls into the default branch.
   switch (member)
   {
   case Member_TANH:           run_shaper (bag._tanh, dst, src, nbr_spl); break;
   case Member_ATAN:           run_shaper (bag._atan, dst, src, nbr_spl); break;
   case Member_ASINH:          run_shaper (bag._asinh, dst, src, nbr_spl); break;
   case Member_ASINH_QUARTER:  run_shaper (bag._asinh_quarter, dst, src, nbr_spl); break;
   case Member_PROG_CLIP_1:    run_shaper (bag._prog_clip_1, dst, src, nbr_spl); break;
   case Member_PROG_CLIP_2:    run_shaper (bag._prog_clip_2, dst, src, nbr_spl); break;
   case Member_PUNCHER_B0:     run_shaper (bag._puncher_b0, dst, src, nbr_spl); break;
   case Member_PUNCHER_B1:     run_shaper (bag._puncher_b1, dst, src, nbr_spl); break;
   case Member_PUNCHER_A:      run_shaper (bag._puncher_a, dst, src, nbr_spl); break;
   case Member_OVERSHOOT_ASYM: run_shaper (bag._overshoot_asym, dst, src, nbr_spl); break;
   case Member_LOPSIDED:       run_shaper (bag._lopsided, dst, src, nbr_spl); break;
   case Member_SMART_E1:       run_shaper (bag._smart_e1, dst, src, nbr_spl); break;
   case Member_SMART_E2:       run_shaper (bag._smart_e2, dst, src, nbr_spl); break;
   case Member_TANH_LIN:       run_shaper (bag._tanh_lin, dst, src, nbr_spl); break;
   case Member_BREAK:          run_shaper (bag._break, dst, src, nbr_spl); break;
   case Member_ASYM_2:         run_shaper (bag._asym_2, dst, src, nbr_spl); break;
   default:                    break;
   }
}



} // namespace cdsp
} // namespace pi
} // namespace mfx
