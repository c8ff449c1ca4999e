#pragma once

#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <vector>

namespace velq_test
{

// What a module's description and a freshly built module say of one
// global parameter
struct ParamExpect
{
   const char *   names;
   const char *   unit;
   int            categ;
   double         nat_min;
   double         nat_max;
   double         nat_def;
   const char *   txt_def;   // Value text of the default
};

// One row per global parameter, in index order
void  expect_params (const mfx::piapi::PluginDescInterface &desc, const mfx::piapi::PluginInterface &fx, const std::vector <ParamExpect> &table);

} // namespace velq_test
