#pragma once

#include <cstdint>

class TAVO_SHAPE_Store;

// One control of the editor's main surface, built by the root of the slot
// tree from a master control copy and handed to the editor in a 509 record.
// Owns its curve.
struct FFX_Element
{
   FFX_Element () = default;
   ~FFX_Element ();
   FFX_Element (const FFX_Element &) = delete;
   FFX_Element &operator = (const FFX_Element &) = delete;

   static constexpr int NBR_COLORS = 13;
   static constexpr int NBR_PARAM  = 64;
   static constexpr int NBR_GROUP  = 4;
   static constexpr int TEXT_SIZE  = 128;

   int32_t ID_LV = -1;
   int32_t ID_SG = -1;
   int32_t FFX_HOST_PARAM = -1;
   int32_t FFX_TYPE = 0;
   float FFX_X = 0.f;
   float FFX_Y = 0.f;
   float FFX_W = 0.1f;
   float FFX_H = 0.04f;
   int32_t FFX_GRID_X = 16;
   int32_t FFX_GRID_Y = 16;
   int32_t FFX_SHAPE_COUNT = 1;
   float FFX_LABEL_X = 0.5f;
   float FFX_LABEL_Y = 0.5f;
   float FFX_LABEL_HSIZE = 0.f;
   float FFX_LABEL_FONT = 0.f;
   float FFX_UNIT_X = 0.f;
   float FFX_UNIT_Y = 0.f;
   float FFX_UNIT_HSIZE = 0.f;
   float FFX_UNIT_FONT = 0.f;
   float FFX_RATIO = 1.f;
   // Red, green, blue, alpha, each 0 .. 255.
   float FFX_COLOR [NBR_COLORS] [4] = {};
   float FFX_PARAM [NBR_PARAM] = {};
   bool FFX_GROUP [NBR_GROUP] = {};
   float FFX_POS_CURRENT_IN = 0.f;
   float FFX_POS_CURRENT_OUT = 0.f;
   float FFX_POS_FOLLOW_OUT = 0.f;
   float FFX_POS_DEFAULT = 0.f;
   int32_t FFX_UNIT = 0;
   int32_t FFX_VPG_LOCK = -1;
   char FFX_NAME [TEXT_SIZE] = {};
   char FFX_LABEL_TEXT [TEXT_SIZE] = {};
   char FFX_LABEL_HELD [TEXT_SIZE] = {};
   float FFX_LABEL_FLASH = 0.f;
   float FFX_RUN_A [8] = {};
   float FFX_RUN_B [8] = {};
   float FFX_RUN_C [8] = {};
   int32_t FFX_RUN_D = 0;
   bool FFX_ANIMATED = false;
   bool FFX_HOST_PLAYING = false;
   TAVO_SHAPE_Store *FFX_CURVE = nullptr;
};
