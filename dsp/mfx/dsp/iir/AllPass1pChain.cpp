/*
 * Manages the coefficients and memories of a chain of first-order all-pass stages. A stage stores
 * just its last output, which is also the last input of the stage after it, so one extra value,
 * _mem_x, serves the first stage.
 */
#include "mfx/dsp/iir/AllPass1pChain.h"

#include <cassert>
#include <cstddef>

namespace mfx
{
namespace dsp
{
namespace iir
{

void AllPass1pChain::reserve (int nbr_stages)
{
   assert (nbr_stages >= 0);
   _stage_arr.reserve (std::size_t (nbr_stages));
}

void AllPass1pChain::set_length (int nbr_stages)
{
   assert (nbr_stages >= 0);
   _stage_arr.resize (std::size_t (nbr_stages));
}

void AllPass1pChain::set_coef (int stage, float coef)
{
   use_stage (stage)._coef = coef;
}

void AllPass1pChain::set_coef_all (float coef)
{
   for (auto &stage : _stage_arr)
   {
      stage._coef = coef;
   }
}

float AllPass1pChain::get_coef (int stage) const
{
   assert (stage >= 0 && stage < get_length ());
   return _stage_arr [stage]._coef;
}

AllPass1pChain::Stage & AllPass1pChain::use_stage (int stage)
{
   assert (stage >= 0 && stage < get_length ());
   // The reference is lost if reserve or set_length reallocates the array or drops the stage.
   return _stage_arr [stage];
}

void AllPass1pChain::clear_buffers ()
{
   for (auto &stage : _stage_arr)
   {
      stage._mem = 0;
   }
   _mem_x = 0;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
