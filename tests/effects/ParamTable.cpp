/*
 * Checks a parameter description, and the values a module instance holds, against a table of
 * expected rows matched by index.
 */
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velq_test
{

void  expect_params (const mfx::piapi::PluginDescInterface &desc, const mfx::piapi::PluginInterface &fx, const std::vector <ParamExpect> &table)
{
   constexpr auto categ = mfx::piapi::ParamCateg_GLOBAL;
   // A count mismatch leaves the function here, before the loop could ask for a missing index.
   ASSERT_EQ (desc.get_nbr_param (categ), int (table.size ()));
   for (int index = 0; index < int (table.size ()); ++index)
   {
      SCOPED_TRACE (index);
      const ParamExpect &  c = table [size_t (index)];
      const auto &   p = desc.get_param_info (categ, index);
      EXPECT_EQ (p.get_name (0), c.names);
      EXPECT_EQ (p.get_unit (0), c.unit);
      EXPECT_EQ (p.get_categ (), c.categ);
      // The tolerance scales with the expected value: 1000 allows 1e-6, while 0 must match
      // exactly.
      EXPECT_NEAR (p.conv_nrm_to_nat (0), c.nat_min, std::abs (c.nat_min) * 1e-9);
      EXPECT_NEAR (p.conv_nrm_to_nat (1), c.nat_max, std::abs (c.nat_max) * 1e-9);
      const double   nat = p.conv_nrm_to_nat (fx.get_param_val (categ, index, 0));
      EXPECT_NEAR (nat, c.nat_def, std::abs (c.nat_def) * 1e-7);
      EXPECT_EQ (p.conv_nat_to_str (nat, 0), c.txt_def);
   }
}

} // namespace velq_test
