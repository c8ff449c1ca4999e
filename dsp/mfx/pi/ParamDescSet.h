#pragma once

#include "mfx/piapi/ParamCateg.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <array>
#include <memory>
#include <vector>

namespace mfx
{
namespace pi
{

// A module's parameter descriptors, one list per category. The module's
// descriptor constructor stores one descriptor per global slot, in any order.
class ParamDescSet
{
public:
   typedef std::shared_ptr<piapi::ParamDescInterface> ParamDescSPtr;

   // The second-category list always stays empty; nbr_aux is not used.
   ParamDescSet (int nbr_glob, int nbr_aux);

   void add_glob (int index, ParamDescSPtr desc_sptr);
   // True once every global slot is filled
   bool is_ready () const;

   int get_nbr_param (piapi::ParamCateg categ) const;
   const piapi::ParamDescInterface & use_param (piapi::ParamCateg categ, int index) const;
   piapi::ParamDescInterface & use_param (piapi::ParamCateg categ, int index);

private:
   std::array<std::vector<ParamDescSPtr>, piapi::ParamCateg_NBR_ELT> _map_param_arr;
   int32_t _nbr_glob_left;
};

} // namespace pi
} // namespace mfx
