#pragma once

#include "mfx/piapi/ParamDescInterface.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// What every descriptor kind reports the same way: the range kind, the
// names and unit ("\n"-separated variants), the display category and the
// flags.
class DescInfo
:  public piapi::ParamDescInterface
{
public:
   void           set_flags (int flags) noexcept;

protected:
                  DescInfo (Range range, const char *name_0, const char *unit_0, int group_index);

   // Public only in the kinds that have a display category; the others
   // answer 0.
   void           set_categ (int categ) noexcept;

   std::string    do_get_name (int len) const override;
   std::string    do_get_unit (int len) const override;
   Range          do_get_range () const override;
   int            do_get_categ () const override;
   int            do_get_flags () const override;

private:
   Range          _range;
   std::string    _name;
   std::string    _unit;
   int            _categ = 0;
   int            _flags = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
