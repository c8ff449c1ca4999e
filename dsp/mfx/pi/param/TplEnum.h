/*
 * Declares a discrete parameter built from a text list, whose conversions derived classes can
 * override to place the labels differently.
 */
#pragma once

#include "mfx/pi/param/DescInfo.h"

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
:  public DescInfo
{
public:
                  TplEnum (const char *val_list_0, const char *name_0, const char *unit_0, int group_index = 0, const char *format_0 = "%s");

   int            get_nbr_labels () const noexcept;

protected:
   double         do_get_nat_min () const override;
   double         do_get_nat_max () const override;
   std::string    do_conv_nat_to_str (double nat, int len) const override;
   bool           do_conv_str_to_nat (double &nat, const std::string &txt) const override;
   double         do_conv_nrm_to_nat (double nrm) const override;
   double         do_conv_nat_to_nrm (double nat) const override;

private:
   // Filled by the constructor with at least one entry; the order matters, as an entry's index is
   // its natural value.
   std::vector <std::string>
                  _label_list;
   // printf format that receives one string, the label, as its argument.
   std::string    _format;
};

} // namespace param
} // namespace pi
} // namespace mfx
