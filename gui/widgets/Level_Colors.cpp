#include "gui/widgets/Level_Colors.h"

#include <cstdint>

namespace
{

// 0 to 9: a light grey tinted towards ten hues; 10 to 19: a dark grey
// tinted more strongly towards ten hues.
constexpr int NBR_LEVEL_COLORS = 20;
constexpr uint32_t LEVEL_COLORS [NBR_LEVEL_COLORS] = {
   0xFFA87373, 0xFFA89A73, 0xFF73A888, 0xFF7388A8, 0xFF9E73A8,
   0xFFA87973, 0xFF7DA873, 0xFF73A8A8, 0xFF7D73A8, 0xFFA87393,
   0xFF823E3E, 0xFF75823E, 0xFF3E8259, 0xFF3E5982, 0xFF753E82,
   0xFF82673E, 0xFF4B823E, 0xFF3E8282, 0xFF4B3E82, 0xFF823E67
};
constexpr uint32_t OTHER_LEVEL_COLOR = 0xFF8D8D8D;

} // namespace

juce::Colour _get_Level_Color (int index)
{
   if (index < 0 || index >= NBR_LEVEL_COLORS)
      return juce::Colour (OTHER_LEVEL_COLOR);
   return juce::Colour (LEVEL_COLORS [index]);
}
