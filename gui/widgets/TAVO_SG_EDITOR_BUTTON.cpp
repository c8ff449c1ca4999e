/*
 * Draws and runs the tool buttons from one table: the kind picks a row of TOOLS, which gives the
 * label, the picture cell, the way of pressing and the command ids. mouseDown and mouseUp turn
 * that row into posted commands and a new state, and paint derives its colours, picture row and
 * glyphs from state and kind. Since state is public and can be written from outside, a press
 * starts from whatever value it holds then. Writing state does not repaint by itself.
 */
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"

#include "gui/widgets/Parent_Command.h"

#include "Gui_Resources.h"

#include <algorithm>

namespace
{

enum class Press
{
   // Kinds 3 and 4 are never shown: they post nothing.
   none,
   // Lit by its press; only the tool panel unlights it.
   radio,
   // Posts the "on" id and lights, or posts the "off" id and unlights.
   toggle,
   // MORPH MODE: 0 -> 1 -> 2 -> 0.
   cycle,
   // Lit from press to release.
   one_shot,
   // Lit from press to release; the right mouse button posts the second id.
   two_buttons
};

// One row of the table. first_id goes out on a press, or when a toggle switches on; second_id when
// a toggle switches off or the right button is used. An id of 0 marks a place that is not posted.
struct Tool
{
   const char *label;
   int cell;
   Press press;
   int first_id;
   int second_id;
};

constexpr int NO_CELL = -1;

// The row number is the kind, so the order has to match the Kind enumeration: row 7 is
// SNAP_GRID_X, with cell 5, 5013 for the left button and 5014 for the right. A row left out at the
// end would be zero-filled, giving a null label and cell 0 instead of NO_CELL.
const Tool TOOLS [TAVO_SG_EDITOR_BUTTON::NBR_KINDS] = {
   { "Points",        3,       Press::radio,       5005, 0 },
   { "",              1,       Press::radio,       5006, 0 },
   { "",              2,       Press::radio,       5007, 0 },
   { "",              NO_CELL, Press::none,        0,    0 },
   { "",              NO_CELL, Press::none,        0,    0 },
   { "Select & Rate", 11,      Press::radio,       5009, 0 },
   { "Snap",          7,       Press::toggle,      5011, 5012 },
   { "",              5,       Press::two_buttons, 5013, 5014 },
   { "",              4,       Press::toggle,      5017, 5018 },
   { "",              6,       Press::two_buttons, 5015, 5016 },
   { "",              NO_CELL, Press::cycle,       0,    0 },
   { "",              NO_CELL, Press::one_shot,    5044, 0 },
   { "",              NO_CELL, Press::one_shot,    5045, 0 },
   { "",              NO_CELL, Press::one_shot,    5046, 0 },
   { "",              NO_CELL, Press::one_shot,    5047, 0 },
   { "",              19,      Press::one_shot,    5030, 0 },
   { "",              18,      Press::one_shot,    5033, 0 },
   { "",              12,      Press::two_buttons, 5031, 5032 },
   { "",              13,      Press::one_shot,    5034, 0 },
   { "",              NO_CELL, Press::one_shot,    5039, 0 },
   { "",              NO_CELL, Press::one_shot,    5054, 0 },
   { "",              8,       Press::one_shot,    5048, 0 },
   { "",              9,       Press::one_shot,    5049, 0 },
   { "",              10,      Press::one_shot,    5036, 0 },
   { "",              11,      Press::one_shot,    5035, 0 },
   { "",              14,      Press::one_shot,    5037, 0 },
   { "",              15,      Press::one_shot,    5038, 0 },
   { "Load",          16,      Press::one_shot,    5040, 0 },
   { "Save",          17,      Press::one_shot,    5053, 0 },
   { "Capture",       0,       Press::one_shot,    5050, 0 }
};

// MORPH MODE posts the mode it switches to.
constexpr int MORPH_MODE_IDS [3] = { 5055, 5056, 5057 };

// Hover commands: 5022 and 5023 are sent on entering certain groups of kinds, 5024 on leaving, and
// 5025 on both for every kind.
constexpr int ID_ENTER_FUNCTION = 5022;
constexpr int ID_ENTER_CLIPBOARD = 5023;
constexpr int ID_EXIT = 5024;
constexpr int ID_HOVER_CHANGED = 5025;

const juce::Colour UNLIT_FILL (0xff2d3237);
const juce::Colour LIT_FILL (0xffc1c0cc);
constexpr juce::uint8 OUTLINE_ALPHA_HOVERED = 0xab;
constexpr juce::uint8 OUTLINE_ALPHA = 0x80;
constexpr float LINE_WIDTH = 1.2f;

// Bounds the kind once, at construction; kind is const afterwards, so the other methods index
// TOOLS without a check.
int valid_kind (int kind)
{
   return (kind >= 0 && kind < TAVO_SG_EDITOR_BUTTON::NBR_KINDS) ? kind : 0;
}

// Tests the unbroken range 11 to 26, so a kind numbered inside it also becomes round.
bool is_round (int kind)
{
   return kind >= TAVO_SG_EDITOR_BUTTON::RANDOM_RE_ORDER && kind <= TAVO_SG_EDITOR_BUTTON::PASTE;
}

bool is_die (int kind)
{
   return kind >= TAVO_SG_EDITOR_BUTTON::RANDOM_RE_ORDER && kind <= TAVO_SG_EDITOR_BUTTON::RANDOMIZE;
}

// Each channel c goes to trunc (255 - (255 - c) x 0.4), in whole numbers
// so that no rounding of 0.4 moves a channel by one.
juce::Colour lightened (juce::Colour c)
{
   // 0.4 is taken as 2/5, and the + 4 rounds the subtracted part up, which truncates the result.
   // For 128, (2 x 127 + 4) / 5 = 51 gives 204; for 0 the result is 153.
   const auto channel = [] (juce::uint8 v) { return juce::uint8 (255 - (2 * (255 - v) + 4) / 5); };
   return juce::Colour (channel (c.getRed ()), channel (c.getGreen ()), channel (c.getBlue ()), c.getAlpha ());
}

} // namespace

TAVO_SG_EDITOR_BUTTON::TAVO_SG_EDITOR_BUTTON (const Editor_Platform &platform_, int kind_)
:  kind (valid_kind (kind_))
,  icon (TOOLS [valid_kind (kind_)].cell)
,  platform (platform_)
,  _strip (tool_strip ())
{
}

juce::Image TAVO_SG_EDITOR_BUTTON::tool_strip ()
{
   // The image cache lets the buttons share one decoded strip instead of decoding the picture for
   // each of them.
   return juce::ImageCache::getFromMemory (BinaryData::resource_TAVO_SG_EDITOR_BUTTON_alltools_png,
                                           BinaryData::resource_TAVO_SG_EDITOR_BUTTON_alltools_pngSize);
}

void TAVO_SG_EDITOR_BUTTON::mouseEnter (const juce::MouseEvent &)
{
   // A group id goes out before the general one: COPY posts 5023 and then 5025, while POINT_EDITOR
   // posts 5025 alone.
   if (kind >= RANDOM_RE_ORDER && kind <= FLIP_HORIZONTAL)
      post_command_to_parent (*this, ID_ENTER_FUNCTION);
   else if (kind == COPY || kind == PASTE)
      post_command_to_parent (*this, ID_ENTER_CLIPBOARD);
   post_command_to_parent (*this, ID_HOVER_CHANGED);
   hovered = true;
   repaint ();
}

void TAVO_SG_EDITOR_BUTTON::mouseExit (const juce::MouseEvent &)
{
   post_command_to_parent (*this, ID_EXIT);
   post_command_to_parent (*this, ID_HOVER_CHANGED);
   hovered = false;
   repaint ();
}

void TAVO_SG_EDITOR_BUTTON::mouseDown (const juce::MouseEvent &e)
{
   const Tool &tool = TOOLS [kind];
   switch (tool.press)
   {
   case Press::none:
      return;
   case Press::toggle:
      // The id depends on the state before the flip: SNAP_TO_GRID posts 5011 when it was 0 and
      // 5012 otherwise.
      post_command_to_parent (*this, state != 0 ? tool.second_id : tool.first_id);
      state = (state != 0) ? 0 : 1;
      break;
   case Press::cycle:
      // Here the state moves first, because the new one selects the id: from 1 it goes to 2 and
      // posts 5057. Any value other than 0 and 1 returns to 0, which keeps the index within the
      // three ids.
      state = (state == 0) ? 1 : (state == 1) ? 2 : 0;
      post_command_to_parent (*this, MORPH_MODE_IDS [state]);
      break;
   case Press::two_buttons:
      post_command_to_parent (*this, e.mods.isRightButtonDown () ? tool.second_id : tool.first_id);
      state = 1;
      break;
   // Both kinds of press act alike here; they part in mouseUp, which unlights the one-shot and
   // leaves the radio button lit. Pressing a lit radio button posts its id again.
   case Press::radio:
   case Press::one_shot:
      post_command_to_parent (*this, tool.first_id);
      state = 1;
      break;
   }
   repaint ();
}

void TAVO_SG_EDITOR_BUTTON::mouseUp (const juce::MouseEvent &)
{
   const Press press = TOOLS [kind].press;
   if (press == Press::one_shot || press == Press::two_buttons)
   {
      state = 0;
      repaint ();
   }
}

juce::String TAVO_SG_EDITOR_BUTTON::label () const
{
   // The grid buttons show their count, so their table labels stay empty. MORPH MODE reads "Morph"
   // in states 0 and 1 and "Linear" only in state 2.
   if (kind == SNAP_GRID_X || kind == SNAP_GRID_Y)
      return juce::String (value);
   if (kind == MORPH_MODE)
      return (state == 2) ? "Linear" : "Morph";
   return TOOLS [kind].label;
}

void TAVO_SG_EDITOR_BUTTON::paint (juce::Graphics &g)
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w < 1.f || h < 1.f)
      return;

   // The margin is 5 % of the height on all four sides, which leaves room for the outline. At 120
   // x 40, m is 2, W is 116 and H is 36; the limits at 0 keep a very narrow button from getting a
   // negative width.
   const float m = 0.05f * h;
   const float W = std::max (0.f, w - 2.f * m);
   const float H = std::max (0.f, h - 2.f * m);
   const juce::Rectangle <float> inner (m, m, W, H);

   const bool lit = (state != 0);
   juce::Colour fill = UNLIT_FILL;
   juce::Colour outline = juce::Colours::white.withAlpha (hovered ? OUTLINE_ALPHA_HOVERED : OUTLINE_ALPHA);
   juce::Colour ink = juce::Colours::white;
   if (lit)
   {
      // A lit button's outline takes the fill colour, so hovering shows only on unlit buttons.
      fill = (kind == SELECT_BLOCK_EDITOR) ? lightened (colour) : LIT_FILL;
      outline = fill;
      ink = juce::Colours::black;
   }
   paint_frame (g, inner, fill, outline);

   const juce::String text = label ();
   if (text.isNotEmpty ())
   {
      // The box starts 0.73 H inside the frame and is W - H wide: at 120 x 40 it runs from x = 28
      // to 108. Labels other than MORPH MODE's are set against its right end, away from the
      // picture.
      const juce::Rectangle <int> box =
         juce::Rectangle <float> (m + 0.73f * H, m, std::max (0.f, W - H), H).toNearestInt ();
      g.setColour (ink);
      g.setFont (platform.fonts.font ("Tahoma", 0.34f * h, "Regular"));
      g.drawText (text, box, (kind == MORPH_MODE) ? juce::Justification::centred : juce::Justification::centredRight,
                  false);
   }

   if (icon >= 0)
   {
      const int x = juce::roundToInt (m + 0.24f * H);
      const int y = juce::roundToInt (m + 0.16f * H);
      const int s = juce::roundToInt (std::max (0.f, 0.68f * H));
      g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
      // The cell number selects the column and the lit state the row: cell 5 unlit is read from
      // (320, 64), lit from (320, 0).
      g.drawImage (_strip, x, y, s, s, CELL_SIZE * icon, lit ? 0 : CELL_SIZE, CELL_SIZE, CELL_SIZE);
      if (kind == SELECT_BLOCK_EDITOR)
      {
         g.setColour (ink);
         g.drawRoundedRectangle (juce::Rectangle <int> (x, y, s, s).toFloat (), 0.07f * h, LINE_WIDTH);
      }
   }
   else if (kind == MORPH_MODE)
      paint_morph_dots (g, ink.withAlpha (juce::uint8 (lit ? 0x80 : 0x4c)));
   else if (is_die (kind))
      paint_die (g, ink.withAlpha (juce::uint8 (lit ? 0xc7 : 0xe0)), fill);
   else if (kind == CHOP_ON_GRID_X)
      paint_chop_row (g, ink.withAlpha (juce::uint8 (0x94)), 0.5f * h, 0.31f * h);
   else if (kind == CHOP_ALL_SHAPES)
   {
      // Two flatter rows share the height: at h = 60 their centres lie at 19.8 and 40.2, and with
      // lines reaching 8.2 up and down they do not touch.
      paint_chop_row (g, ink.withAlpha (juce::uint8 (0x94)), 0.33f * h, 0.17f * h);
      paint_chop_row (g, ink.withAlpha (juce::uint8 (0x94)), 0.67f * h, 0.17f * h);
   }
}

void TAVO_SG_EDITOR_BUTTON::paint_frame (juce::Graphics &g, juce::Rectangle <float> inner, juce::Colour fill,
                                         juce::Colour outline) const
{
   // The circles take their radius from the height alone, so extra width stays empty. The second
   // one, at 0.85 r, makes a double rim.
   if (is_round (kind))
   {
      const juce::Point <float> centre = inner.getCentre ();
      const float r = inner.getHeight () * 0.5f;
      const auto circle = [centre] (float radius) {
         return juce::Rectangle <float> (2.f * radius, 2.f * radius).withCentre (centre);
      };
      g.setColour (fill);
      g.fillEllipse (circle (r));
      g.setColour (outline);
      g.drawEllipse (circle (r), LINE_WIDTH);
      g.drawEllipse (circle (0.85f * r), LINE_WIDTH);
      return;
   }
   // The inner frame is 0.9 of the height, so a corner of 0.48 exceeds its half and MORPH MODE
   // gets fully round ends.
   const float corner = ((kind == MORPH_MODE) ? 0.48f : 0.07f) * float (getHeight ());
   g.setColour (fill);
   g.fillRoundedRectangle (inner, corner);
   g.setColour (outline);
   g.drawRoundedRectangle (inner, corner, LINE_WIDTH);
}

void TAVO_SG_EDITOR_BUTTON::paint_morph_dots (juce::Graphics &g, juce::Colour ink) const
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   const float d = 0.24f * h;
   g.setColour (ink);
   for (const float y : { 0.33f * h, 0.69f * h })
   {
      const juce::Rectangle <float> dot = juce::Rectangle <float> (d, d).withCentre ({ 0.2f * w, y });
      // Dots are hollow in state 0 and filled in states 1 and 2, so only the label tells those two
      // apart.
      if (state != 0)
         g.fillEllipse (dot);
      else
         g.drawEllipse (dot, 0.42f * 0.12f * h);
   }
}

void TAVO_SG_EDITOR_BUTTON::paint_die (juce::Graphics &g, juce::Colour ink, juce::Colour pips) const
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   const juce::Point <float> centre (0.5f * w, 0.5f * h);
   g.setColour (ink);
   g.fillRoundedRectangle (juce::Rectangle <float> (0.5f * h, 0.5f * h).withCentre (centre), 0.095f * h);

   const float dx = 0.1f * h;
   const float dy = 0.1175f * h;
   const float d = 0.086f * h;
   // The pips take the button's fill colour and so look like holes in the die. Their number tells
   // the kinds apart: 1, 2, 4 and 6 for kinds 11 to 14.
   g.setColour (pips);
   const auto pip = [&g, centre, d] (float x, float y) {
      g.fillEllipse (juce::Rectangle <float> (d, d).withCentre (centre.translated (x, y)));
   };
   switch (kind)
   {
   case RANDOM_RE_ORDER:
      pip (0.f, 0.f);
      break;
   case RANDOM_CURVE:
      pip (-dx, -dy);
      pip (dx, dy);
      break;
   default:
      pip (-dx, -dy);
      pip (dx, -dy);
      pip (-dx, dy);
      pip (dx, dy);
      if (kind == RANDOMIZE)
      {
         pip (-dx, 0.f);
         pip (dx, 0.f);
      }
      break;
   }
}

void TAVO_SG_EDITOR_BUTTON::paint_chop_row (juce::Graphics &g, juce::Colour ink, float c, float v) const
{
   // Offsets of the five points from the row's centre, scaled by 0.31 h across and by v down; a
   // negative Y lies above the centre.
   static constexpr float X [5] = { -0.7f, -0.35f, 0.f, 0.35f, 0.7f };
   static constexpr float Y [5] = { -0.5f, 0.1f, -0.3f, 0.2f, 0.3f };
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   const float r = 0.043f * h;
   g.setColour (ink);
   juce::Point <float> previous;
   for (int i = 0; i < 5; ++i)
   {
      const juce::Point <float> dot (0.5f * w + X [i] * 0.31f * h, c + Y [i] * v);
      if (i > 0)
         g.drawLine ({ previous, dot }, LINE_WIDTH);
      // The upright line reaches 0.8 v both ways, past the largest point offset of 0.5 v, so each
      // point sits on its line.
      g.drawLine (dot.x, c - 0.8f * v, dot.x, c + 0.8f * v, LINE_WIDTH);
      g.fillEllipse (juce::Rectangle <float> (2.f * r, 2.f * r).withCentre (dot));
      previous = dot;
   }
}
