#pragma once

#include <string>
#include <vector>

namespace mfx
{
namespace piapi
{

class PluginInfo
{
public:
   std::string unique_id;               // Lower case, e.g. "noisevostane"
   std::string names;                   // "\n"-separated, longest first
   std::vector<std::string> tag_list;
   int chn_pref = 0;
};

} // namespace piapi
} // namespace mfx
