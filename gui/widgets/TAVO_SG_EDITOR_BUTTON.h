#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// One button of the shape editor's tool panel. Its kind (0 to 29) fixes its
// label, its picture, the command ids it posts to its parent and how it
// reacts to presses: radio button, toggle, three-state switch or one-shot.
// The parent keeps the radio group and the toggles consistent by writing
// state; it reads hovered to find the tool under the pointer.
class TAVO_SG_EDITOR_BUTTON : public juce::Component
{
public:
   enum Kind
   {
      POINT_EDITOR = 0,
      LINE_PENCIL = 1,
      STEP_PENCIL = 2,
      SELECT_BLOCK_EDITOR = 5,
      SNAP_TO_GRID = 6,
      SNAP_GRID_X = 7,
      LINK_XY_GRID = 8,
      SNAP_GRID_Y = 9,
      MORPH_MODE = 10,
      RANDOM_RE_ORDER = 11,
      RANDOM_CURVE = 12,
      RANDOM_SEQUENCE = 13,
      RANDOMIZE = 14,
      SMOOTH = 15,
      NORMALIZE = 16,
      DOUBLE = 17,
      MIRROR = 18,
      CHOP_ON_GRID_X = 19,
      CHOP_ALL_SHAPES = 20,
      ROLL_POINTS_LEFT = 21,
      ROLL_POINTS_RIGHT = 22,
      FLIP_VERTICAL = 23,
      FLIP_HORIZONTAL = 24,
      COPY = 25,
      PASTE = 26,
      LOAD_MORPH_SHAPE = 27,
      SAVE_MORPH_SHAPE = 28,
      CAPTURE_FROM_EDIT = 29,
      NBR_KINDS = 30
   };

   // Cells of the picture strip: 64 x 64 pixels each, dark pictures (for
   // lit buttons) in the top row, white ones (unlit) in the bottom row.
   static constexpr int CELL_SIZE = 64;
   static constexpr int NBR_CELLS = 22;

   // A kind outside 0 .. 29 is taken as 0.
   TAVO_SG_EDITOR_BUTTON (const Editor_Platform &platform, int kind);
   ~TAVO_SG_EDITOR_BUTTON () override = default;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void mouseUp (const juce::MouseEvent &e) override;
   void paint (juce::Graphics &g) override;
   // Painting reads the size itself.
   void resized () override {}

   // The picture strip compiled into the program, 1408 x 128 pixels.
   static juce::Image tool_strip ();

   // 0 off (unlit), 1 on (lit), 2 the third state of MORPH MODE.
   int32_t state = 0;
   const int32_t kind;
   // The count shown by the two grid buttons.
   int32_t value = 16;
   // Base colour of the lit SELECT - BLOCK EDITOR button.
   juce::Colour colour = juce::Colours::green;
   bool hovered = false;
   // Cell of the picture strip, -1 for the kinds drawn with a glyph or
   // without a picture.
   const int32_t icon;

private:
   juce::String label () const;
   void paint_frame (juce::Graphics &g, juce::Rectangle <float> inner, juce::Colour fill, juce::Colour outline) const;
   void paint_morph_dots (juce::Graphics &g, juce::Colour ink) const;
   void paint_die (juce::Graphics &g, juce::Colour ink, juce::Colour pips) const;
   void paint_chop_row (juce::Graphics &g, juce::Colour ink, float c, float v) const;

   Editor_Platform platform;
   juce::Image _strip;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_BUTTON)
};
