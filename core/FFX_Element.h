#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

class TAVO_SHAPE_Store;

// A value that the message thread writes and the editor's render thread
// reads at any moment: relaxed atomic storage that copies by value, so that
// records holding it keep their copy constructor. A value one frame old is
// harmless to the reader.
template <class T>
class Relaxed_Atomic
{
public:
   Relaxed_Atomic (T value = T ()) noexcept : _value (value) {}
   Relaxed_Atomic (const Relaxed_Atomic &other) noexcept : _value (other.load ()) {}
   Relaxed_Atomic &operator = (const Relaxed_Atomic &other) noexcept { store (other.load ()); return *this; }
   Relaxed_Atomic &operator = (T value) noexcept { store (value); return *this; }
   operator T () const noexcept { return load (); }

   T load () const noexcept { return _value.load (std::memory_order_relaxed); }
   void store (T value) noexcept { _value.store (value, std::memory_order_relaxed); }

private:
   std::atomic <T> _value;
};

// Element types, by the engine's display kind of the control.
enum FFX_ELEMENT_TYPE : int32_t
{
   FFX_TYPE_NONE         = 0,
   FFX_TYPE_BACKGROUND   = 1,
   FFX_TYPE_PLATE_1      = 2,
   FFX_TYPE_PLATE_2      = 3,
   FFX_TYPE_SUPERFORM_1  = 4,
   FFX_TYPE_SUPERFORM_2  = 5,
   FFX_TYPE_SUPERFORM_3  = 6,
   FFX_TYPE_CURVE        = 7,
   FFX_TYPE_CURVE_MORPH  = 8,
   FFX_TYPE_CURVE_EMPTY  = 9,
   FFX_TYPE_KNOB         = 15,
   FFX_TYPE_BUTTON       = 21,
   FFX_TYPE_FRONT        = 27,
   FFX_TYPE_META         = 33
};

// FFX_PARAM entries that the surface's interaction and parameter setting read.
enum FFX_PARAM_INDEX : int
{
   FFX_PARAM_BUTTON_LATCH    = 13,  // above 0.5: each press toggles
   FFX_PARAM_GRID_EXTRA_ROW  = 15,  // buttons in the extra row: floor (v * 9)
   FFX_PARAM_GRID_COLUMNS    = 16,  // floor (v * 9) + 1
   FFX_PARAM_GRID_ROWS       = 17,  // floor (v * 9) + 1
   FFX_PARAM_GRID_INSET_X    = 18,  // factor of 0.35 * cell width
   FFX_PARAM_GRID_INSET_Y    = 19,  // factor of 0.35 * cell height
   FFX_PARAM_GRID_TIMES_10   = 20,  // above 0.5: 15, 16 and 17 count ten times more
   FFX_PARAM_STEPS           = 48   // steps = floor (v * 100)
};

// One control of the editor's main surface, built by the root of the slot
// tree from a master control copy and handed to the editor in a 509 record.
// Owns its curve. The values that the message thread changes while the
// render thread draws are relaxed atomics.
struct FFX_Element
{
   FFX_Element () = default;
   // Every field of the source but the curve, which the copy does not get.
   // The flag has no effect.
   FFX_Element (const FFX_Element &source, bool flag);
   ~FFX_Element ();
   FFX_Element &operator = (const FFX_Element &) = delete;

   static constexpr int NBR_COLORS = 13;
   static constexpr int NBR_PARAM  = 64;
   static constexpr int NBR_GROUP  = 4;
   static constexpr int TEXT_SIZE  = 128;
   static constexpr int NBR_BANDS  = 8;

   int32_t ID_LV = -1;
   int32_t ID_SG = -1;
   int32_t FFX_HOST_PARAM = -1;
   int32_t FFX_TYPE = FFX_TYPE_NONE;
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
   Relaxed_Atomic <float> FFX_POS_CURRENT_IN { 0.f };
   Relaxed_Atomic <float> FFX_POS_CURRENT_OUT { 0.f };
   Relaxed_Atomic <float> FFX_POS_FOLLOW_OUT { 0.f };
   Relaxed_Atomic <float> FFX_POS_DEFAULT { 0.f };
   int32_t FFX_UNIT = 0;
   int32_t FFX_VPG_LOCK = -1;
   char FFX_NAME [TEXT_SIZE] = {};
   char FFX_LABEL_TEXT [TEXT_SIZE] = {};
   char FFX_LABEL_HELD [TEXT_SIZE] = {};
   // 0 .. 3.
   Relaxed_Atomic <float> FFX_LABEL_FLASH { 0.f };
   float FFX_RUN_A [8] = {};
   float FFX_RUN_B [8] = {};
   float FFX_RUN_C [8] = {};
   int32_t FFX_RUN_D = 0;
   bool FFX_ANIMATED = false;
   bool FFX_HOST_PLAYING = false;
   TAVO_SHAPE_Store *FFX_CURVE = nullptr;

   // A text field read within its bytes: a field that another writer filled
   // may lack its terminating zero or end inside a character, which is
   // dropped, as is anything from the first invalid byte on.
   static juce::String text_of (const char (&text) [TEXT_SIZE]);

private:
   FFX_Element (const FFX_Element &) = default;
};

// A button's cells: columns by rows, and the buttons of an extra row, from
// its grid parameters. Design values are read into 0 .. 1 first, so that a
// grid stays at most 91 columns and rows.
struct FFX_Button_Grid
{
   int columns = 1;
   int rows = 1;
   int extra = 0;
};
FFX_Button_Grid FFX_get_Button_Grid (const float (&param) [FFX_Element::NBR_PARAM]);
// Each press of the button toggles it. One threshold for press and
// release: exactly 0.5 is momentary.
bool FFX_is_Latching (const float (&param) [FFX_Element::NBR_PARAM]);
// A control of this element type is a trigger, on only while it is held:
// a button of one cell that does not latch.
bool FFX_is_Momentary_Button (int32_t type, const float (&param) [FFX_Element::NBR_PARAM]);
