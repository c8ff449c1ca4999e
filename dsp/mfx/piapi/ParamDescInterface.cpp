/*
 * Forwards each public call to its protected virtual counterpart, so callers use one fixed
 * interface while descriptors override just the do_ methods. Nothing is checked or clamped on the
 * way.
 */
#include "mfx/piapi/ParamDescInterface.h"

namespace mfx
{
namespace piapi
{

std::string ParamDescInterface::get_name (int len) const
{
   return do_get_name (len);
}

std::string ParamDescInterface::get_unit (int len) const
{
   return do_get_unit (len);
}

ParamDescInterface::Range ParamDescInterface::get_range () const
{
   return do_get_range ();
}

int ParamDescInterface::get_categ () const
{
   return do_get_categ ();
}

int ParamDescInterface::get_flags () const
{
   return do_get_flags ();
}

double ParamDescInterface::get_nat_min () const
{
   return do_get_nat_min ();
}

double ParamDescInterface::get_nat_max () const
{
   return do_get_nat_max ();
}

std::string ParamDescInterface::conv_nat_to_str (double nat, int len) const
{
   return do_conv_nat_to_str (nat, len);
}

// When this returns false, the content of nat depends on the descriptor: TplInt sets its minimum,
// TplEnum and TplPan leave it unchanged.
bool ParamDescInterface::conv_str_to_nat (double &nat, const std::string &txt) const
{
   return do_conv_str_to_nat (nat, txt);
}

double ParamDescInterface::conv_nrm_to_nat (double nrm) const
{
   return do_conv_nrm_to_nat (nrm);
}

double ParamDescInterface::conv_nat_to_nrm (double nat) const
{
   return do_conv_nat_to_nrm (nat);
}

} // namespace piapi
} // namespace mfx
