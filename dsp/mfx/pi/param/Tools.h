#pragma once

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// Text helpers shared by the parameter descriptors
class Tools
{
public:
   // Longest display text of a value
   static constexpr long _max_txt_len = 1024;

   // From "\n"-separated variants, the longest that holds at most max_len
   // characters; when none fits, the shortest cut to max_len characters.
   static std::string
                  print_name_bestfit (long max_len, const char *src_0);

   // The whole text for len 0, else the best-fitting variant.
   static std::string
                  get_name_variant (int len, const std::string &names);

   // Uses the text as a printf format whose integer conversions all take
   // the group number ("Voice %d" -> "Voice 3"). Other conversions are kept
   // as they are, "%%" gives "%".
   static std::string
                  format_with_group (const char *format_0, int group_index);

   // Maximum text length given to the number display: len when it lies in
   // 1 to lim - 1, else lim.
   static long    limit_len (int len, long lim) noexcept;
};

} // namespace param
} // namespace pi
} // namespace mfx
