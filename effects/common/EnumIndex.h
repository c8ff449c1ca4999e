#pragma once

namespace mfx
{
namespace pi
{

// Nearest index 0 .. nbr_elt - 1 of an enumerated parameter's natural
// value, NaN giving 0. Its descriptor passes normalised values outside
// 0..1 through unclamped, and the index selects table rows.
int            conv_enum_index (double nat, int nbr_elt);

} // namespace pi
} // namespace mfx
