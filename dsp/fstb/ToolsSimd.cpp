#include "fstb/ToolsSimd.h"

namespace fstb
{

namespace
{

constexpr std::array<float, 1024 + 4> make_inv_table_4 ()
{
   std::array<float, 1024 + 4> table {};
   table [0] = 4.0f;
   for (int i = 1; i <= 1024; ++ i)
   {
      // Correctly rounded single-precision division
      table [i] = 4.0f / float (i);
   }
   return table;
}

} // namespace

// Constant initialisation: usable from other static initialisers.
constexpr std::array<float, 1024 + 4> ToolsSimd::_inv_table_4 = make_inv_table_4 ();

} // namespace fstb
