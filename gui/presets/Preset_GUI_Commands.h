#pragma once

// GUI command ids that the selector, the settings page and the gear post
// to their parents (and the preset bar handles).
enum
{
   GUI_CMD_SETTINGS_CLOSE      = 5080,   // gear: close the settings page
   GUI_CMD_SETTINGS_OPEN       = 5081,   // gear: open it
   GUI_CMD_PRESET_PREVIOUS     = 5093,   // selector arrows
   GUI_CMD_PRESET_NEXT         = 5094,
   GUI_CMD_NAME_RETURN         = 5095,   // Return in the name editor
   GUI_CMD_PRESET_RANDOM       = 5097,   // the die
   GUI_CMD_PRESET_DIE          = 5109,   // browser to bar: pick a random preset
   GUI_CMD_PREFERENCE_LEFT     = 5111,   // the pointer left a switch
   GUI_CMD_PREFERENCE_ENTERED  = 5112,   // + help index: the pointer entered a switch
   GUI_CMD_PREFERENCE_LAST     = 5122,   // 5112 + the last preference index
   GUI_CMD_SAVE_BUTTON         = 5181,   // the round save button
   GUI_CMD_PRESET_NAME_ENTERED = 5182    // a preset name to save under was accepted
};
