#pragma once

#include "mfx/piapi/ParamDescInterface.h"

#include <string>
#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

// A list of labels; the natural value is the label index.
class TplEnum
:  public piapi::ParamDescInterface
{
public:
                  TplEnum (const char *val_list_0, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%s");

   void           set_flags (int flags) noexcept;
   int            get_nbr_labels () const noexcept;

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
   std::vector <std::string>
                  _label_list;
   std::string    _name;
   std::string    _unit;
   std::string    _format;
   int            _flags = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
