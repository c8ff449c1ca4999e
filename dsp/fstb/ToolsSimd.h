#pragma once

#include <array>

namespace fstb
{

class ToolsSimd
{
public:
   // Entry i is 4 / i for 1 <= i <= 1024, entry 0 is 4, three zeros follow.
   // SIMD ramps read it instead of dividing by the block length.
   static const std::array<float, 1024 + 4> _inv_table_4;
};

} // namespace fstb
