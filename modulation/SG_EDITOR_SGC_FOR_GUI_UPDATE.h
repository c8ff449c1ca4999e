#pragma once

// The live values of the generator open in the shape editor. One per slot
// tree node: the chain writes the header before every slice, the modulation
// nodes write the values, the processor sends copies to the editor.
struct SG_EDITOR_SGC_FOR_GUI_UPDATE
{
   bool  active = false;
   bool  updated = false;
   float control_values [18] = {};
   float connected_values [18] = {};
   bool  connected_flags [18] = {};
   int   ID_RK = -1;
   int   ID_LV = -1;
   int   ID_SG = -1;
   float generator_values [3] = {};
   bool  playing = false;
};
