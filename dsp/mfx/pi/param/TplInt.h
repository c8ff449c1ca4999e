#pragma once

#include "mfx/pi/param/HelperDispNum.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// Integers from min to max, evenly spread over the normalised range
class TplInt
:  public piapi::ParamDescInterface
{
public:
                  TplInt (int val_min, int val_max, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%f");

   void           set_flags (int flags) noexcept;
   HelperDispNum &
                  use_disp_num () noexcept;

protected:
   std::string    do_get_name (int len) const override;
   std::string    do_get_unit (int len) const override;
   Range          do_get_range () const override;
   int            do_get_categ () const override;
   int            do_get_flags () const override;
   double         do_get_nat_min () const override;
   double         do_get_nat_max () const override;
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;

private:
   HelperDispNum  _phdn;
   std::string    _name;
   std::string    _unit;
   int            _flags = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
