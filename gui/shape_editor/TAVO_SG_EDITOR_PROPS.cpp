/*
 * Runs the shape editor's tool panel, turning clicks, knob moves, slot drags and held keys into
 * records for the engine and command ids for the parent. Child components report by command id to
 * handleCommandMessage, which routes them through post, post_to_parent or both. In the other
 * direction, update_SG_Current rebuilds the panel from a generator, while morph_slot_from_engine,
 * clear_morph_row and flash_slot alter the morph row alone. The timer polls Escape and the
 * modifier keys; a held pencil lights up without replacing clicked_tool, so that releasing the key
 * can return to the tool chosen before. SG_id must be filled by update_SG_Current before records
 * can name the edited generator.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"

#include "core/COMMAND_POST.h"
#include "core/SG_Shape_Index.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER_RATE.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "gui/widgets/TAVO_SG_KNOB.h"
#include "modulation/SG.h"
#include "modulation/SHAPE_DRAW_Data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{

using B = TAVO_SG_EDITOR_BUTTON;

constexpr int TOOL_GROUP [4] = { B::POINT_EDITOR, B::LINE_PENCIL, B::STEP_PENCIL, B::SELECT_BLOCK_EDITOR };

// The engine's records.
constexpr int REC_ADD_SHAPE = 1028;
constexpr int REC_DELETE_SHAPE = 1031;
constexpr int REC_ORDER = 1032;
constexpr int REC_SELECT = 1033;
constexpr int REC_MORPH_MODE = 1034;
constexpr int REC_PENCIL = 1035;
constexpr int REC_GRID_X = 1036;
constexpr int REC_GRID_Y = 1037;
constexpr int REC_GRID_LINK = 1038;
constexpr int REC_GRID_SNAP = 1039;
constexpr int REC_KNOB = 1040;
constexpr int REC_KNOB_UP = 1042;
constexpr int REC_SPEED = 1043;

// Ids posted to the dispatcher besides the ones passed on.
constexpr int CMD_CLOSE = 5000;
constexpr int CMD_GRID_CHANGED = 5021;
constexpr int CMD_HOVER_TOOL = 5051;
constexpr int CMD_SHAPE_ADDED = 5091;

// The id the dispatcher knows each tool of the group by.
int tool_command (int tool)
{
   // The -1 for a kind outside the group is what restore_from_clicked tests before it lights or
   // posts anything.
   switch (tool)
   {
   case B::POINT_EDITOR: return 5005;
   case B::LINE_PENCIL: return 5006;
   case B::STEP_PENCIL: return 5007;
   case B::SELECT_BLOCK_EDITOR: return 5009;
   default: return -1;
   }
}

// SG_PENCIL_MODE of each tool of the group.
int pencil_code (int tool)
{
   // Must stay the inverse of the switch on SG_PENCIL_MODE in update_SG_Current, which turns the
   // stored code back into a lit tool. Code 2 is not produced here and lights no tool there.
   switch (tool)
   {
   case B::LINE_PENCIL: return 1;
   case B::STEP_PENCIL: return 3;
   case B::SELECT_BLOCK_EDITOR: return 4;
   default: return 0;
   }
}

// The two lines of one help text. A null first line marks an entry without help, for which
// help_text returns an empty string.
struct Help_Lines
{
   const char *first;
   const char *second;
};

// Indexed directly by button kind, so the rows must follow the order of the kinds. The two null
// rows are kinds 3 and 4, which update_visible_elements keeps hidden.
const Help_Lines TOOL_TEXTS [B::NBR_KINDS] = {
   { "POINT EDITOR", "(RIGHTCLICK on curve)" },
   { "LINE PENCIL", "(COMMAND)" },
   { "STEP PENCIL", "(ALT)" },
   { nullptr, nullptr },
   { nullptr, nullptr },
   { "SELECT - BLOCK EDITOR", "(RIGHTCLICK on curve)" },
   { "SNAP TO GRID", "(SHIFT)" },
   { "SNAP GRID X", "LR Click / Shift=fine / Wheel" },
   { "LINK X&Y GRID", "" },
   { "SNAP GRID Y", "Left=Down/Right/Up-Shift=fine" },
   { "MORPH MODE", "(Off / On / Linear)" },
   { "RANDOM RE-ORDER", "" },
   { "RANDOM CURVE", "" },
   { "RANDOM SEQUENCE", "" },
   { "RANDOMIZE", "" },
   { "SMOOTH", "" },
   { "NORMALIZE", "" },
   { "DOUBLE", "" },
   { "MIRROR", "" },
   { "CHOP ON GRID X", "" },
   { "CHOP ALL SHAPES", "" },
   { "ROLL POINTS LEFT", "" },
   { "ROLL POINTS RIGHT", "" },
   { "FLIP VERTICAL", "" },
   { "FLIP HORIZONTAL", "" },
   { "COPY", "" },
   { "PASTE", "(can paste from other VELQ)" },
   { "LOAD MORPH SHAPE", "" },
   { "SAVE MORPH SHAPE", "" },
   { "CAPTURE FROM EDIT", "(Edited curve goes to new shape)" }
};

// Indexed by help id minus HELP_MORPH_ROW, so the order must follow the ids from HELP_MORPH_ROW to
// HELP_MORPH_KNOB.
const Help_Lines PANEL_TEXTS [4] = {
   { "SHAPE MANAGER", "(Drag to exchange)" },
   { "CLOSE", "(Keyboard ESC if in pref)" },
   { "ADD NEW SHAPE", "(copy from current shape)" },
   { "SHAPE SELECT", "Select / morph shapes" }
};

// One button's place in the grid as fractions: a0 to a1 across the width, b0 down the height. In
// resized, { 0.375, 0.625, 0.1 } is the middle quarter of the second row. No cell uses row 0.4,
// because the help text is laid out there.
struct Cell
{
   int kind;
   float a0;
   float a1;
   float b0;
};

// The grid table: each button's column range and the top of its row (rows
// are a tenth high).
const Cell GRID_CELLS [] = {
   { B::SNAP_TO_GRID, 0.f, 0.5f, 0.f },         { B::LOAD_MORPH_SHAPE, 0.5f, 1.f, 0.f },
   { B::SNAP_GRID_X, 0.f, 0.375f, 0.1f },       { B::LINK_XY_GRID, 0.375f, 0.625f, 0.1f },
   { B::SNAP_GRID_Y, 0.625f, 1.f, 0.1f },
   { B::POINT_EDITOR, 0.f, 0.75f, 0.2f },       { B::LINE_PENCIL, 0.75f, 1.f, 0.2f },
   { B::SELECT_BLOCK_EDITOR, 0.f, 0.75f, 0.3f }, { B::STEP_PENCIL, 0.75f, 1.f, 0.3f },
   { B::SMOOTH, 0.f, 0.25f, 0.5f },             { B::NORMALIZE, 0.25f, 0.5f, 0.5f },
   { B::FLIP_VERTICAL, 0.5f, 0.75f, 0.5f },     { B::RANDOMIZE, 0.75f, 1.f, 0.5f },
   { B::DOUBLE, 0.f, 0.25f, 0.6f },             { B::MIRROR, 0.25f, 0.5f, 0.6f },
   { B::FLIP_HORIZONTAL, 0.5f, 0.75f, 0.6f },   { B::RANDOM_SEQUENCE, 0.75f, 1.f, 0.6f },
   { B::ROLL_POINTS_LEFT, 0.f, 0.25f, 0.7f },   { B::ROLL_POINTS_RIGHT, 0.25f, 0.5f, 0.7f },
   { B::CHOP_ON_GRID_X, 0.5f, 0.75f, 0.7f },    { B::RANDOM_CURVE, 0.75f, 1.f, 0.7f },
   { B::COPY, 0.f, 0.25f, 0.8f },               { B::PASTE, 0.25f, 0.5f, 0.8f },
   { B::CHOP_ALL_SHAPES, 0.5f, 0.75f, 0.8f },   { B::RANDOM_RE_ORDER, 0.75f, 1.f, 0.8f },
   { B::CAPTURE_FROM_EDIT, 0.f, 0.5f, 0.9f },   { B::SAVE_MORPH_SHAPE, 0.5f, 1.f, 0.9f }
};

// Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int rnd (double x)
{
   return int (std::lround (x));
}

// to_chars ignores the locale, so the decimal mark is a point everywhere. The largest float needs
// 39 digits, a point, two decimals and perhaps a sign, 43 characters, which fits the buffer. No
// terminating zero is written, hence the explicit length.
juce::String two_decimals (float value)
{
   char buf [64];
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), double (value), std::chars_format::fixed, 2);
   return juce::String (buf, size_t (res.ptr - buf));
}

// Each byte of the stored name is one Latin-1 character.
juce::String latin1 (const char *text, size_t size)
{
   juce::String s;
   // Stops at the first zero or at size, so a name filling its whole array needs no terminator.
   // The cast to uint8_t keeps bytes above 127 from turning negative: 0xE9 becomes character 233.
   for (size_t i = 0; i < size && text [i] != 0; ++i)
      s += juce::String::charToString (juce::juce_wchar (uint8_t (text [i])));
   return s;
}

} // namespace

// The children must exist before update_SG_Current and setSize, because both reach resized or the
// setters that use them. With a null sg the update returns at once, and the empty row made here
// stays in place.
TAVO_SG_EDITOR_PROPS::TAVO_SG_EDITOR_PROPS (const Editor_Platform &platform_, SG *sg, fast_Bezier *table)
:  bezier (table)
,  platform (platform_)
{
   close_button = new TAVO_SG_EDITOR_CLOSE ();
   addAndMakeVisible (close_button);
   for (int k = 0; k < NBR_BUTTONS; ++k)
   {
      buttons [k] = new TAVO_SG_EDITOR_BUTTON (platform, k);
      addAndMakeVisible (buttons [k]);
   }
   thumbnail_list = new TAVO_ARRAY (platform);
   addAndMakeVisible (thumbnail_list);
   add_button = new TAVO_FX_LOAD (platform);
   addAndMakeVisible (add_button);
   help = new TAVO_HELP (platform);
   help->text_only = true;
   addAndMakeVisible (help);
   hint_label = new TAVO_SG_EDITOR_PROPS_LABEL (platform);
   addAndMakeVisible (hint_label);
   for (int i = 0; i < NBR_KNOBS; ++i)
   {
      // Knobs start hidden; update_visible_elements decides which one shows.
      knobs [i] = new TAVO_KNOB_SHOW (platform, i);
      addChildComponent (knobs [i]);
   }
   draw_data = new SHAPE_DRAW_Data ();
   update_SG_Current (sg);
   // The layout done inside update_SG_Current had no size to work with and returned early, so this
   // call produces the first real one.
   setSize (600, 600);
   startTimer (TIMER_MS);
}

TAVO_SG_EDITOR_PROPS::~TAVO_SG_EDITOR_PROPS ()
{
   // Stopped first, so that no tick reaches children already deleted.
   stopTimer ();
   delete_thumbnails ();
   delete thumbnail_list;
   for (TAVO_KNOB_SHOW *&k : knobs)
   {
      delete k;
      k = nullptr;
   }
   for (TAVO_SG_EDITOR_BUTTON *&b : buttons)
   {
      delete b;
      b = nullptr;
   }
   delete hint_label;
   delete help;
   delete add_button;
   delete close_button;
   delete draw_data;
   COMMAND_POST_delete_list (POST_list);
}

// Leaves the row and every slot pointer null. A caller that keeps the panel alive must create a
// new row before calling resized, which uses the row without testing it.
void TAVO_SG_EDITOR_PROPS::delete_thumbnails ()
{
   // The row never frees its entries' components; drop it first so that it
   // holds none that are gone.
   delete thumbnail_list;
   thumbnail_list = nullptr;
   for (TAVO_SHAPE_PREVIEW_CONTAINER *&t : thumbnails)
   {
      delete t;
      t = nullptr;
   }
}

// The identity comes from SG_id, so a record goes to the generator last given to
// update_SG_Current. A payload is handed over with the record and not freed here.
void TAVO_SG_EDITOR_PROPS::post (int code, float f1, int i1, void *payload)
{
   // The engine takes shape speeds from records without the sender flag.
   ___POST (code != REC_SPEED, code, false, SG_id [0], SG_id [1], SG_id [2], SG_id [3], f1, 0.f, 0.f, i1, 0, 0, payload,
            nullptr);
}

void TAVO_SG_EDITOR_PROPS::post_to_parent (int id)
{
   post_command_to_parent (*this, id);
}

void TAVO_SG_EDITOR_PROPS::set_state (int kind, int state)
{
   TAVO_SG_EDITOR_BUTTON &b = *buttons [kind];
   if (b.state != state)
   {
      b.state = state;
      b.repaint ();
   }
}

// Lights one tool of the group and darkens the other three. It changes the display alone:
// clicked_tool, the engine and the dispatcher are left to the callers.
void TAVO_SG_EDITOR_PROPS::light_tool (int tool)
{
   for (int k : TOOL_GROUP)
      set_state (k, (k == tool) ? 1 : 0);
}

int TAVO_SG_EDITOR_PROPS::row_count () const
{
   return (thumbnail_list != nullptr) ? int (thumbnail_list->entries.size ()) : 0;
}

// Derives the slot from the morph position and the number of shapes. Without a generator it
// answers 0, which flash_slot ignores if that slot is missing.
int TAVO_SG_EDITOR_PROPS::current_shape_index () const
{
   if (SG_current == nullptr || SG_current->data == nullptr)
      return 0;
   return SG_get_Shape_Index (SG_current->data->SGC_GUI_CURRENT_IN [SGC_MORPH], int (SG_current->SG_LFO_SHAPE.size ()));
}

// Steps a grid count down: 20 goes to 16, 6 to 4, 4 to 3. Shift moves by one instead, 20 to 19.
// The wrap test comes first, so 2 jumps to 64 with or without Shift.
int TAVO_SG_EDITOR_PROPS::grid_coarser (int c, bool shift)
{
   if (c < 3)
      return 64;
   if (shift)
      return c - 1;
   for (int v : { 48, 32, 24, 16, 12, 8, 6 })
      if (c > v)
         return v;
   return (c >= 5) ? 4 : (c == 4) ? 3 : 2;
}

// Mirror of grid_coarser: 4 goes to 6, 20 to 24, 50 to 64, and Shift moves by one. Since 64 wraps
// to 2 before Shift is looked at, counts that start within 2 to 64 stay there.
int TAVO_SG_EDITOR_PROPS::grid_finer (int c, bool shift)
{
   if (c > 63)
      return 2;
   if (shift)
      return c + 1;
   if (c < 3)
      return 3;
   if (c == 3)
      return 4;
   for (int v : { 6, 8, 12, 16, 24, 32, 48 })
      if (c < v)
         return v;
   return 64;
}

// Steps one axis, starting from the count its button shows. Engine, button and generator data each
// hold the count and are updated together here.
void TAVO_SG_EDITOR_PROPS::grid_step (bool x, bool coarser)
{
   TAVO_SG_EDITOR_BUTTON &own = *buttons [x ? B::SNAP_GRID_X : B::SNAP_GRID_Y];
   TAVO_SG_EDITOR_BUTTON &other = *buttons [x ? B::SNAP_GRID_Y : B::SNAP_GRID_X];
   const int v = coarser ? grid_coarser (own.value, shift_held) : grid_finer (own.value, shift_held);
   SG_DATA *d = (SG_current != nullptr) ? SG_current->data : nullptr;

   post (x ? REC_GRID_X : REC_GRID_Y, 0.f, v);
   own.value = v;
   own.repaint ();
   if (d != nullptr)
      (x ? d->SG_GRID_X : d->SG_GRID_Y) = v;
   // A linked axis takes the new count itself rather than a step of its own: with X at 16 and Y at
   // 8, a coarser X makes both 12.
   if (d != nullptr && d->SG_GRID_XY_LINK != 0)
   {
      other.value = v;
      other.repaint ();
      post (x ? REC_GRID_Y : REC_GRID_X, 0.f, v);
      (x ? d->SG_GRID_Y : d->SG_GRID_X) = v;
   }
   // Posted last, when the buttons and the generator's data already hold the new counts.
   post_to_parent (CMD_GRID_CHANGED);
}

// A click makes the tool permanent: clicked_tool remembers it and REC_PENCIL tells the engine.
// held_pencil does neither when its key goes down.
void TAVO_SG_EDITOR_PROPS::select_tool (int tool)
{
   clicked_tool = tool;
   light_tool (tool);
   post_to_parent (tool_command (tool));
   post (REC_PENCIL, 0.f, pencil_code (tool));
   update_visible_elements ();
}

juce::String TAVO_SG_EDITOR_PROPS::help_text (int id)
{
   const Help_Lines *lines = nullptr;
   if (id >= 0 && id < B::NBR_KINDS)
      lines = &TOOL_TEXTS [id];
   else if (id >= HELP_MORPH_ROW && id <= HELP_MORPH_KNOB)
      lines = &PANEL_TEXTS [id - HELP_MORPH_ROW];
   // Covers both an id outside the two tables and a kind with null rows; TRANS must not be given
   // the null text.
   if (lines == nullptr || lines->first == nullptr)
      return {};
   return TRANS (lines->first) + "\n" + TRANS (lines->second);
}

void TAVO_SG_EDITOR_PROPS::show_help (int id, const juce::String &text)
{
   help->Show_Help_Text (id, text);
   help->repaint ();
}

void TAVO_SG_EDITOR_PROPS::show_hint (const juce::String &text)
{
   hint_label->show_hint (text);
}

// Shows the help of the first hovered button. With none hovered the last text stays, but
// hovered_tool still falls back to -1.
void TAVO_SG_EDITOR_PROPS::tool_help ()
{
   int found = -1;
   for (int k = 0; k < NBR_BUTTONS && found < 0; ++k)
      if (buttons [k]->hovered)
         found = k;

   int hovered = -1;
   if (found >= 0)
   {
      show_help (found, help_text (found));
      // Kinds before RANDOM_RE_ORDER, such as the pencils and grid settings, show help but count
      // as no hovered tool for the dispatcher.
      hovered = (found >= B::RANDOM_RE_ORDER) ? found : -1;
   }
   if (hovered != hovered_tool)
   {
      // The command carries an id and no index, so the field is set before the post. Posting on a
      // change alone avoids repeats while the mouse stays over one button.
      hovered_tool = hovered;
      post_to_parent (CMD_HOVER_TOOL);
   }
}

void TAVO_SG_EDITOR_PROPS::flash_slot (int index)
{
   if (index >= 0 && index < NBR_THUMBNAILS && thumbnails [index] != nullptr)
      thumbnails [index]->start_Flash ();
}

// The new row starts without bounds, so resized has to run before it can be seen. An empty row
// must exist because morph_slot_from_engine adds to it without a null test.
void TAVO_SG_EDITOR_PROPS::clear_morph_row ()
{
   delete_thumbnails ();
   thumbnail_list = new TAVO_ARRAY (platform);
   addAndMakeVisible (thumbnail_list);
   resized ();
}

// Makes the slot if it is missing, using the identity that came with the record rather than SG_id.
// A null shape leaves it at that. The shape is not freed here and stays with the caller.
void TAVO_SG_EDITOR_PROPS::morph_slot_from_engine (int index, int a, int b, int c, int d, const TAVO_SHAPE_Store *shape)
{
   if (index < 0 || index >= NBR_THUMBNAILS)
      return;
   TAVO_SHAPE_PREVIEW_CONTAINER *&slot = thumbnails [index];
   if (slot == nullptr)
   {
      slot = new TAVO_SHAPE_PREVIEW_CONTAINER (platform, SG_current, a, b, c, d, index, bezier);
      thumbnail_list->COMP_ADD (slot, index);
   }
   if (index >= row_count () || shape == nullptr)
      return;
   slot->Update_Shape_from_engine (shape);
   apply_rate_field (*slot);
   slot->resized ();
   slot->repaint ();
}

void TAVO_SG_EDITOR_PROPS::handleCommandMessage (int id)
{
   // These ids are passed on unchanged, and the slot of the current shape flashes to show which
   // one is affected.
   if ((id >= 5030 && id <= 5040) || (id >= 5044 && id <= 5049))
   {
      post_to_parent (id);
      flash_slot (current_shape_index ());
      return;
   }

   switch (id)
   {
   case CMD_CLOSE:
   case 5022:
   case 5023:
   case 5024:
   case 5050:
      post_to_parent (id);
      break;
   case 5005: select_tool (B::POINT_EDITOR); break;
   case 5006: select_tool (B::LINE_PENCIL); break;
   case 5007: select_tool (B::STEP_PENCIL); break;
   case 5009: select_tool (B::SELECT_BLOCK_EDITOR); break;
   case 5011:
   case 5012:
      post_to_parent (id);
      // The engine hears about snap when it arrives as a command. A held Shift goes from
      // timerCallback straight to the parent and sends no such record.
      post (REC_GRID_SNAP, 0.f, (id == 5011) ? 1 : 0);
      break;
   case 5013: grid_step (true, true); break;
   case 5014: grid_step (true, false); break;
   case 5015: grid_step (false, true); break;
   case 5016: grid_step (false, false); break;
   case 5017:
   {
      // Linking copies X to Y: with X at 16 and Y at 8 both become 16. The link record goes out
      // before the new Y count.
      post (REC_GRID_LINK, 0.f, 1);
      const int v = buttons [B::SNAP_GRID_X]->value;
      TAVO_SG_EDITOR_BUTTON &y = *buttons [B::SNAP_GRID_Y];
      y.value = v;
      y.repaint ();
      post (REC_GRID_Y, 0.f, v);
      // Testing SG_current is enough here, since update_SG_Current refuses a generator without
      // data.
      if (SG_current != nullptr)
      {
         SG_current->data->SG_GRID_XY_LINK = 1;
         SG_current->data->SG_GRID_Y = v;
      }
      post_to_parent (CMD_GRID_CHANGED);
      break;
   }
   case 5018:
      // Unlinking leaves both counts as they are; later steps move them separately.
      post (REC_GRID_LINK, 0.f, 0);
      if (SG_current != nullptr)
         SG_current->data->SG_GRID_XY_LINK = 0;
      post_to_parent (CMD_GRID_CHANGED);
      break;
   case 5025: tool_help (); break;
   case TAVO_KNOB_SHOW::CMD_ENTER:
      if (knobs [MORPH_KNOB]->hovered)
         show_help (HELP_MORPH_KNOB, help_text (HELP_MORPH_KNOB));
      break;
   case 5027: show_help (HELP_ADD, help_text (HELP_ADD)); break;
   case TAVO_ARRAY::CMD_ENTER: show_help (HELP_MORPH_ROW, help_text (HELP_MORPH_ROW)); break;
   case 5029: show_help (HELP_CLOSE, help_text (HELP_CLOSE)); break;
   case 5053:
   case 5054:
   {
      post_to_parent (id);
      // These two ids flash every shape instead of the current one. The count comes from the
      // generator, and flash_slot drops indices that have no slot.
      const int n = (SG_current != nullptr) ? int (SG_current->SG_LFO_SHAPE.size ()) : 0;
      for (int i = 0; i < n; ++i)
         flash_slot (i);
      break;
   }
   case 5055:
   case 5056:
   case 5057:
      // The three ids are consecutive and map to modes 0, 1 and 2, so 5056 sends 1.
      post (REC_MORPH_MODE, 0.f, id - 5055);
      break;
   case TAVO_KNOB_SHOW::CMD_VALUE_BASE + MORPH_KNOB:
      post (REC_KNOB, knobs [MORPH_KNOB]->inValue, MORPH_KNOB);
      break;
   case TAVO_KNOB_SHOW::CMD_RELEASE_BASE + MORPH_KNOB:
      post (REC_KNOB_UP, knobs [MORPH_KNOB]->inValue, MORPH_KNOB);
      break;
   case 5181:
      // A full row posts nothing. Otherwise the current shape's index goes out with the request,
      // and the row itself is left unchanged here.
      if (row_count () < NBR_THUMBNAILS)
      {
         post (REC_ADD_SHAPE, 0.f, current_shape_index ());
         post_to_parent (CMD_SHAPE_ADDED);
      }
      break;
   case TAVO_SHAPE_PREVIEW_CONTAINER::CMD_DELETE_SLOT:
   {
      const int n = std::min (row_count (), int (NBR_THUMBNAILS));
      // The last remaining shape cannot be deleted.
      if (n < 2)
         break;
      int flagged = -1;
      // The command does not say which slot sent it, so the flags are searched. The loop runs to
      // the end to clear every flag; if several were set, the last one is posted.
      for (int i = 0; i < n; ++i)
         if (thumbnails [i] != nullptr && thumbnails [i]->deleteRequested)
         {
            thumbnails [i]->deleteRequested = false;
            flagged = i;
         }
      if (flagged >= 0)
         post (REC_DELETE_SHAPE, 0.f, flagged);
      break;
   }
   case TAVO_ARRAY::CMD_ORDER:
   {
      const int n = row_count ();
      if (n < 2)
         break;
      // One entry per row position. Positions that last_order does not cover keep their own
      // number: with four entries and a last_order of 1, 0 the array is 1, 0, 2, 3. The record
      // takes the array, so it is not deleted here.
      int32_t *order = new int32_t [size_t (n)];
      for (int p = 0; p < n; ++p)
         order [p] = (p < int (thumbnail_list->last_order.size ())) ? thumbnail_list->last_order [size_t (p)] : p;
      post (REC_ORDER, 0.f, n, order);
      break;
   }
   case TAVO_ARRAY::CMD_PRESS:
   case TAVO_ARRAY::CMD_PRESS_RIGHT:
   {
      const int i = (thumbnail_list != nullptr) ? thumbnail_list->target_index : -1;
      // The target can be -1 when there is no row, or lie outside the current entries; neither
      // selects anything.
      if (i >= 0 && i < row_count ())
         post (REC_SELECT, 0.f, i);
      break;
   }
   case TAVO_SHAPE_PREVIEW_CONTAINER::CMD_RATE_CHANGED:
   {
      const int n = std::min (row_count (), int (NBR_THUMBNAILS));
      // Unlike deletion, each flagged slot gets its own record, so several changed speeds are all
      // sent.
      for (int i = 0; i < n; ++i)
         if (thumbnails [i] != nullptr && thumbnails [i]->rateChanged)
         {
            thumbnails [i]->rateChanged = false;
            post (REC_SPEED, thumbnails [i]->speed, i);
         }
      break;
   }
   default:
      break;
   }
}

// Lights and announces the clicked tool again after a held pencil ends. No REC_PENCIL is sent,
// because holding the key did not change the engine's mode.
void TAVO_SG_EDITOR_PROPS::restore_from_clicked ()
{
   const int id = tool_command (clicked_tool);
   if (id < 0)
      return;
   light_tool (clicked_tool);
   post_to_parent (id);
}

void TAVO_SG_EDITOR_PROPS::timerCallback ()
{
   if (! isEnabled () || ! isVisible ())
      return;
   // A box waiting for its answer has the keys: the Escape that answers it
   // closes nothing here, then or while it is still held.
   const bool held = platform.dialogs.box_waiting ();
   if (escape_closes)
   {
      const bool down = platform.keys.is_key_down (juce::KeyPress::escapeKey);
      if (down && ! escape_down && ! held)
         post_to_parent (CMD_CLOSE);
      // Remembering the key state makes a held Escape close once. It is updated even while a box
      // waits, so that press is not taken for a new one afterwards.
      escape_down = down;
   }
   if (held)
      return;
   const juce::ModifierKeys mods = platform.keys.real_time_modifiers ();

   // The key is compared with the remembered state, so a change made while a box was waiting is
   // noticed on the first tick after it.
   if (mods.isShiftDown () != shift_held)
   {
      shift_held = ! shift_held;
      set_state (B::SNAP_TO_GRID, shift_held ? 1 : 0);
      post_to_parent (shift_held ? 5011 : 5012);
   }

   held_pencil (mods.isAltDown (), alt_held, B::STEP_PENCIL);
   held_pencil (mods.isCommandDown (), command_held, B::LINE_PENCIL);
}

// Acts on the change of the key, not on every tick. With the block editor clicked, pressing Alt
// lights the step pencil and releasing it brings the block editor back. If the clicked tool is the
// held pencil itself, release returns to the point editor.
void TAVO_SG_EDITOR_PROPS::held_pencil (bool down, bool &held, int tool)
{
   if (down && ! held)
   {
      held = true;
      light_tool (tool);
      post_to_parent (tool_command (tool));
   }
   else if (! down && held)
   {
      held = false;
      if (clicked_tool == tool)
         clicked_tool = B::POINT_EDITOR;
      restore_from_clicked ();
   }
}

// Brings the slot's rate field in line with block_mode, except that a field still being edited is
// not taken away when block mode ends. Layout and repaint run on a real change alone.
void TAVO_SG_EDITOR_PROPS::apply_rate_field (TAVO_SHAPE_PREVIEW_CONTAINER &slot)
{
   const bool keep = ! block_mode && slot.showRateField && slot.rateField != nullptr && slot.rateField->is_Editing ();
   if (keep || slot.showRateField == block_mode)
      return;
   slot.showRateField = block_mode;
   slot.resized ();
   slot.repaint ();
}

// Points the whole panel at s. A null s, or one without data, leaves the former generator in
// place. The old slots go before SG_current and SG_id change, and the new ones are built from the
// new identity.
void TAVO_SG_EDITOR_PROPS::update_SG_Current (SG *s)
{
   if (s == nullptr || s->data == nullptr)
      return;
   width_readout_shown = false;

   for (int i = 0; i < NBR_KNOBS; ++i)
   {
      const bool connected = s->data->SGC_P [i] != -1;
      if (knobs [i]->connected != connected)
      {
         knobs [i]->connected = connected;
         knobs [i]->repaint ();
         knobs [i]->resized ();
      }
   }

   delete_thumbnails ();
   SG_current = s;
   SG_id [0] = s->data->ID_RK;
   SG_id [1] = s->data->ID_LV;
   SG_id [2] = s->data->ID_FX;
   SG_id [3] = s->data->ID_SG;

   thumbnail_list = new TAVO_ARRAY (platform);
   addAndMakeVisible (thumbnail_list);
   // Shapes beyond the thumbnail array get no slot.
   const int n = std::min (int (s->SG_LFO_SHAPE.size ()), int (NBR_THUMBNAILS));
   for (int i = 0; i < n; ++i)
   {
      auto *slot = new TAVO_SHAPE_PREVIEW_CONTAINER (platform, s, SG_id [0], SG_id [1], SG_id [2], SG_id [3], i, bezier);
      thumbnails [i] = slot;
      thumbnail_list->COMP_ADD (slot, i);
      slot->update_SG_Current (s, true);
      slot->closeButton->setVisible (false);
      slot->closeButton->hovered = true;
      apply_rate_field (*slot);
   }

   clicked_tool = B::POINT_EDITOR;
   shift_held = false;
   alt_held = false;
   command_held = false;
   // Clears the tool, snap and link lights; those the generator has switched on are lit again
   // below, so this must come first.
   for (int k = 0; k <= B::SNAP_GRID_Y; ++k)
      set_state (k, 0);

   TAVO_KNOB_SHOW &morph = *knobs [MORPH_KNOB];
   const float p = s->data->SGC_GUI_CURRENT_IN [SGC_MORPH];
   // The value is held both by the outer component and by the inner knob's data, so the two are
   // written together.
   if (morph.inValue != p)
   {
      morph.inValue = p;
      morph.knob->data->value = p;
      morph.knob->repaint ();
      morph.repaint ();
   }

   int tool = -1;
   // Reads back the codes of pencil_code. An unknown code lights no tool and posts nothing. The
   // dispatcher is told, but not the engine, since the mode came from the generator.
   switch (s->data->SG_PENCIL_MODE)
   {
   case 0: tool = B::POINT_EDITOR; break;
   case 1: tool = B::LINE_PENCIL; break;
   case 3: tool = B::STEP_PENCIL; break;
   case 4: tool = B::SELECT_BLOCK_EDITOR; break;
   default: break;
   }
   if (tool >= 0)
   {
      set_state (tool, 1);
      post_to_parent (tool_command (tool));
   }

   set_state (B::SNAP_TO_GRID, (s->data->SG_GRID_SNAP == 1) ? 1 : 0);
   const int mode = s->data->SG_SHAPE_MORPH_MODE;
   // A mode other than 1 or 2 shows as 0, off.
   set_state (B::MORPH_MODE, (mode == 1 || mode == 2) ? mode : 0);
   buttons [B::SNAP_GRID_X]->value = s->data->SG_GRID_X;
   buttons [B::SNAP_GRID_Y]->value = s->data->SG_GRID_Y;
   buttons [B::SNAP_GRID_X]->repaint ();
   buttons [B::SNAP_GRID_Y]->repaint ();
   set_state (B::LINK_XY_GRID, (s->data->SG_GRID_XY_LINK == 1) ? 1 : 0);

   update_visible_elements ();
   resized ();
   repaint ();
}

void TAVO_SG_EDITOR_PROPS::update_visible_elements ()
{
   // Shows every button first; kinds 3 and 4 are hidden again at the end, so that order matters.
   for (TAVO_SG_EDITOR_BUTTON *b : buttons)
      b->setVisible (true);

   const bool morph_shown = SG_current != nullptr && SG_current->data->SG_MODE < SG_MODE_ENV;
   for (int i = 0; i < NBR_KNOBS; ++i)
   {
      // The morph knob alone can be shown, and only for modes below SG_MODE_ENV. The other knobs
      // are hidden and disabled.
      const bool on = (i == MORPH_KNOB) && morph_shown;
      knobs [i]->setVisible (on);
      knobs [i]->setEnabled (on);
   }

   if (thumbnail_list != nullptr)
      thumbnail_list->setVisible (true);
   add_button->setVisible (true);

   const int32_t c = (SG_current != nullptr) ? SG_current->data->SG_COLOR [12] : 0;
   // A stored colour of 0 counts as none and gives green.
   buttons [B::SELECT_BLOCK_EDITOR]->colour = (c != 0) ? juce::Colour (uint32_t (c)) : juce::Colours::green;

   buttons [3]->setVisible (false);
   buttons [4]->setVisible (false);
   repaint ();
}

void TAVO_SG_EDITOR_PROPS::reset_SG_SHAPE_SELECT ()
{
   if (SG_current == nullptr)
      return;
   TAVO_KNOB_SHOW &morph = *knobs [MORPH_KNOB];
   const float p = SG_current->data->SGC_GUI_CURRENT_IN [SGC_MORPH];
   // A knob under the mouse is left alone, so that a refresh does not pull it away from the user.
   if (! morph.knob->pressed && morph.inValue != p)
   {
      morph.inValue = p;
      morph.knob->data->value = p;
      morph.knob->repaint ();
      morph.repaint ();
   }
   if (thumbnail_list == nullptr)
      return;
   for (TAVO_ARRAY::One_Comp *e : thumbnail_list->entries)
      e->comp->repaint ();
   thumbnail_list->repaint ();
   thumbnail_list->resized ();
}

void TAVO_SG_EDITOR_PROPS::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   // The title strip is 7 percent of the height, 42 pixels at 600. resized uses the same formula,
   // and the two must agree.
   const int t = 7 * h / 100;
   g.fillAll (juce::Colours::black);

   juce::String title;
   // A nonzero width readout replaces the name. Otherwise the name is cut at the first separator,
   // so "A: B" shows as "A".
   if (width_readout_shown && width_readout != 0.f)
      title = two_decimals (width_readout);
   else if (SG_current != nullptr)
   {
      title = latin1 (SG_current->data->SG_NAME, sizeof (SG_current->data->SG_NAME));
      const juce::String separator = TRANS (":");
      const int cut = title.indexOf (separator);
      if (cut >= 0)
         title = title.substring (0, cut);
   }
   g.setFont (platform.fonts.font ("Arial", 0.67f * float (t), "Bold Italic"));
   g.setColour (juce::Colours::white);
   g.drawText (title, juce::Rectangle <int> (0, 0, std::max (0, w - t), t), juce::Justification::centred, true);

   if (buttons [B::MORPH_MODE]->isVisible ())
   {
      // The cast selects the 8-bit alpha overload: 0x66 is 102 of 255, or 40 percent.
      g.setColour (juce::Colours::white.withAlpha (uint8_t (0x66)));
      g.fillRect (juce::Rectangle <float> (0.12f * float (w), float (t + rnd (0.0443 * h)), 0.83f * float (w), 1.f));
   }
}

void TAVO_SG_EDITOR_PROPS::paintOverChildren (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (h >= 2)
   {
      g.setColour (juce::Colours::darkgrey);
      g.fillRect (w - 1, 0, 1, h - 1);
   }
   // Drawn over the children, so the veil dims the buttons and thumbnails too. Levels above 1 are
   // clamped to full black.
   if (veil_level > 0.f)
      g.fillAll (juce::Colours::black.withAlpha (std::min (veil_level, 1.f)));
}

void TAVO_SG_EDITOR_PROPS::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;

   const int t = 7 * h / 100;
   const int shapes = (SG_current != nullptr) ? int (SG_current->SG_LFO_SHAPE.size ()) : 0;
   // Up to ten shapes share one column width; more make it narrower. At height 600, ten shapes
   // give 558 / 10 = 55, times 1.5, cut to 82. Twenty give 27 and then 40.
   const int n = std::max (10, shapes);
   const int colW = int (double ((h - t) / n) * 1.5);

   const int top = 15 * h / 100;
   const int R = h - top;
   // In a panel too small for the grid the buttons keep their former bounds.
   if (R > 39)
   {
      const int U = w - colW;
      const double e = 0.03 * U;
      const double V = U - 1.6 * e;
      if (V >= 10.)
      {
         const auto X = [&] (double a) { return e + a * V; };
         const auto Y = [&] (double b) { return top + b * R; };
         for (const Cell &c : GRID_CELLS)
         {
            const double ch = 0.1 * R;
            const double p = 0.035 * ch;
            const double q = 1.2 * p;
            // At 600 by 600 the left half of the first row becomes x 17, y 92, width 243, height
            // 47. The max calls keep the padding from making a size negative.
            buttons [c.kind]->setBounds (rnd (X (c.a0) + p), rnd (Y (c.b0) + q),
                                         rnd (std::max (0., X (c.a1) - X (c.a0) - 2. * p)), rnd (std::max (0., ch - 2. * q)));
         }
         const double ch = 0.1 * R;
         const double p = 0.01 * ch;
         const double q = 1.2 * p;
         help->setVisible (true);
         help->setBounds (rnd (p), rnd (Y (0.4) + q), std::max (0, rnd (U - 2. * p)), std::max (0, rnd (ch - 2. * q)));
         // Hint and help share the same place in the free row.
         hint_label->setBounds (help->getBounds ());
      }
   }

   close_button->setBounds (w + 4 - t, 4, std::max (0, t - 9), std::max (0, t - 9));
   thumbnail_list->setBounds (w - colW, t, colW, h - t);

   const int s = colW / 2;
   const int ex = int (0.2 * s);
   const int ey = int (0.35 * s);
   TAVO_KNOB_SHOW &morph = *knobs [MORPH_KNOB];
   morph.setBounds (rnd (0.037 * w) - ex, t - ey - rnd (0.0079 * h), std::max (0, s + 2 * ex), std::max (0, s + 2 * ey));

   const int a = 20 * colW / 32;
   const int b = 3 * rnd (0.02 * w) + a - rnd (0.019 * w);
   buttons [B::MORPH_MODE]->setBounds (colW / 21 + b, t + rnd (0.009 * h), std::max (0, w - colW - 3 * colW / 4 - b),
                                       std::max (0, a - 2 * rnd (0.009 * h)));

   add_button->setBounds (w - colW - 3 * colW / 4 - colW / 3, t, colW, 2 * colW / 3);

   // Replaces the bounds of the knob and the add button set above, so it has to come after them.
   if (browser_shown)
   {
      const int k = 2 * colW / 3;
      morph.setBounds (w - a / 2 - colW + 110 * colW / 200, t - 124 * k / 100, a, a);
      add_button->setBounds (w - colW, t - 250 * k / 100, colW, k);
   }

   update_visible_elements ();
}
