#include "fstb/fnc.h"

#include <gtest/gtest.h>

namespace
{

TEST (RcpUint, TableAndDivision)
{
   EXPECT_EQ (fstb::rcp_uint<float> (0), 0.f);
   for (int i = 1; i < 256; ++ i)
   {
      EXPECT_EQ (fstb::rcp_uint<float> (i), 1.f / float (i)) << i;
   }
   for (int i : { 256, 257, 1000, 65536, -1, -7 })
   {
      EXPECT_EQ (fstb::rcp_uint<float> (i), 1.f / float (i)) << i;
   }
   EXPECT_EQ (fstb::rcp_uint<double> (3), 1.0 / 3.0);
}

} // namespace
