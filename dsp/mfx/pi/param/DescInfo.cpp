/*
 * Stores the descriptive part of a parameter once, at construction, and picks a text variant to
 * suit the requested length on each query.
 */
#include "mfx/pi/param/DescInfo.h"

#include "mfx/pi/param/Tools.h"

namespace mfx
{
namespace pi
{
namespace param
{

// The group index is worked into the name only. unit_0 must not be null, as a std::string is built
// from it.
DescInfo::DescInfo (Range range, const char *name_0, const char *unit_0, int group_index)
:  _range (range)
,  _name (Tools::format_with_group (name_0, group_index))
,  _unit (unit_0)
{
}

void DescInfo::set_flags (int flags) noexcept
{
   _flags = flags;
}

void DescInfo::set_categ (int categ) noexcept
{
   _categ = categ;
}

std::string DescInfo::do_get_name (int len) const
{
   return Tools::get_name_variant (len, _name);
}

std::string DescInfo::do_get_unit (int len) const
{
   return Tools::get_name_variant (len, _unit);
}

DescInfo::Range DescInfo::do_get_range () const
{
   return _range;
}

int DescInfo::do_get_categ () const
{
   return _categ;
}

int DescInfo::do_get_flags () const
{
   return _flags;
}

} // namespace param
} // namespace pi
} // namespace mfx
