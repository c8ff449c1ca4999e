/*
 * Holds a module's parameter descriptors and tracks how many global slots are still to be filled.
 * The slots are created empty by the constructor, filled one at a time by add_glob, and may be
 * read through use_param once filled.
 */
#include "mfx/pi/ParamDescSet.h"

#include <cassert>
#include <utility>

namespace mfx
{
namespace pi
{

ParamDescSet::ParamDescSet (int nbr_glob, int /*nbr_aux*/)
:  _map_param_arr ()
,  _nbr_glob_left (nbr_glob)
{
   assert (nbr_glob >= 0);
   // The slots start as null pointers, and the other categories keep empty lists.
   _map_param_arr [piapi::ParamCateg_GLOBAL].resize (nbr_glob);
}

void ParamDescSet::add_glob (int index, ParamDescSPtr desc_sptr)
{
   auto &list = _map_param_arr [piapi::ParamCateg_GLOBAL];
   assert (index >= 0 && index < int (list.size ()));
   assert (desc_sptr);
   // A slot is filled once: storing twice would lower the countdown twice, and is_ready would then
   // answer true with another slot still null.
   assert (! list [index]);

   list [index] = std::move (desc_sptr);
   -- _nbr_glob_left;
}

bool ParamDescSet::is_ready () const
{
   return _nbr_glob_left == 0;
}

int ParamDescSet::get_nbr_param (piapi::ParamCateg categ) const
{
   assert (categ >= 0 && categ < piapi::ParamCateg_NBR_ELT);
   return int (_map_param_arr [categ].size ());
}

const piapi::ParamDescInterface & ParamDescSet::use_param (piapi::ParamCateg categ, int index) const
{
   assert (categ >= 0 && categ < piapi::ParamCateg_NBR_ELT);
   assert (index >= 0 && index < get_nbr_param (categ));
   // Catches a read of a slot that add_glob has not filled yet.
   assert (_map_param_arr [categ] [index]);
   return *_map_param_arr [categ] [index];
}

piapi::ParamDescInterface & ParamDescSet::use_param (piapi::ParamCateg categ, int index)
{
   assert (categ >= 0 && categ < piapi::ParamCateg_NBR_ELT);
   assert (index >= 0 && index < get_nbr_param (categ));
   assert (_map_param_arr [categ] [index]);
   return *_map_param_arr [categ] [index];
}

} // namespace pi
} // namespace mfx
