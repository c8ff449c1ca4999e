/*
 * Dispatches the command ids that reach the editor panel. Ids of the tool group go through
 * tool_group, which first brings the curve view's counters, grid and selection up to date and then
 * changes the tool mode, sets snapping or runs a shape function; the others are handled one by one
 * in the switch. The tool state lives in the curve view, and the tool panel's block flag and
 * buttons are made to follow it. Engine records are posted with the generator's identity, which
 * requires SG_current and its data.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "gui/shape_editor/Pencil_Mouse_Cursor.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_SG_EDITOR_BUTTON.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_SEGMENT.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>

namespace
{

using B = TAVO_SG_EDITOR_BUTTON;
using View = TAVO_SG_EDITOR_CURVE_GL;

// Records for the engine.
constexpr int REC_REOPEN = 1004;
constexpr int REC_REFRESH = 1006;
constexpr int REC_SHAPE_CHANGED = 1024;

constexpr int CMD_SMOOTH = 5030;
constexpr int CMD_SNAP_ON = 5011;
constexpr int CMD_SNAP_OFF = 5012;
constexpr int CMD_BLOCK_LIT = 5084;
// Down to the tool panel.
constexpr int PANEL_POINT_EDITOR = 5005;
constexpr int PANEL_BLOCK_EDITOR = 5009;
constexpr int PANEL_GRID_COARSER = 5013;
constexpr int PANEL_GRID_FINER = 5014;

// The tool mode an id of the tool group chooses; -1 for the others.
int tool_mode_of (int id)
{
   switch (id)
   {
   case 5005: return View::TOOL_POINTS;
   case 5006: return View::TOOL_LINE_PENCIL;
   case 5007: return View::TOOL_STEP_PENCIL;
   case 5009: return View::TOOL_BLOCK;
   default: return -1;
   }
}

// The curve view's shape function an id of the tool group runs; 0 for none.
int function_of (int id)
{
   // The functions are numbered from 1, as 0 means none: 5030..5036 give 1..7, 5044..5049 give
   // 8..13, and 5039 gives 14.
   if (id >= 5030 && id <= 5036)
      return id - 5029;
   if (id >= 5044 && id <= 5049)
      return id - 5036;
   return (id == 5039) ? 14 : 0;
}

// handleCommandMessage asks this before its switch, so an id accepted here never reaches a case
// there.
bool in_tool_group (int id)
{
   return tool_mode_of (id) >= 0 || id == CMD_SNAP_ON || id == CMD_SNAP_OFF || function_of (id) > 0;
}

struct Hint
{
   const char *first;
   const char *second;
};

// Indexed by the curve view's hint_id, so the order of the rows matters. The texts are also the
// keys that show_hint passes to TRANS; changing one loses its translation.
const Hint HINTS [] = {
   { "DRAG Point(s)", "(click to erase)" },
   { "DRAG Selection", "(dbl.click to erase)" },
   { "SHIFT for GRID SNAP", "(Shake to un-SNAP)" },
   { "DRAG to DRAW", "" },
   { "ADD Point", "" },
   { "SELECT Points", "" },
   { "DRAG Cage Point", "(dbl.click to reset)" },
   { "SELECT Block", "(dbl.click to Select all)" },
   { "GLOBAL MOVE", "" },
   { "Drag to select MODE", "" },
   { "VERTICAL MODE", "(Left/Right for ANGLE)" },
   { "HORIZONTAL MOVE", "" },
   { "MOVE block", "(SHIFT=UNSNAP)" },
   { "COPY block", "(SHIFT=UNSNAP)" },
   { "RESELECT Left", "(SHIFT=UNSNAP)" },
   { "REPEAT Left", "(SHIFT=UNSNAP)" },
   { "EXPAND Left", "(SHIFT=UNSNAP)" },
   { "RESELECT Right", "(SHIFT=UNSNAP)" },
   { "REPEAT Right", "(SHIFT=UNSNAP)" },
   { "EXPAND Right", "(SHIFT=UNSNAP)" },
   { "Set START", "(SHIFT=UNSNAP)" }
};
constexpr int NBR_HINTS = int (sizeof (HINTS) / sizeof (HINTS [0]));

void clear_selection_marks (TAVO_SHAPE &shape)
{
   for (TAVO_SHAPE_SEGMENT *seg : shape.segments)
      seg->sel_start = seg->sel_handle = seg->sel_end = false;
}

bool any_drag_mark (const TAVO_SHAPE &shape)
{
   for (const TAVO_SHAPE_SEGMENT *seg : shape.segments)
      if (seg->drag_start || seg->drag_end || seg->drag_handle)
         return true;
   return false;
}

// Accepts a null button and repaints only on a real change of state.
void set_lit (TAVO_SG_EDITOR_BUTTON *button, int state)
{
   if (button != nullptr && button->state != state)
   {
      button->state = state;
      button->repaint ();
   }
}

} // namespace

void TAVO_SG_EDITOR_COMMON::handleCommandMessage (int id)
{
   if (in_tool_group (id))
   {
      tool_group (id);
      return;
   }

   switch (id)
   {
   case CMD_CLOSED:
      // With the browser open, the first close only returns to the editing page; the next one goes
      // on to the root.
      if (browser_shown)
         leave_browser_page (false);
      else
         post_command_to_parent (*this, CMD_CLOSED);
      break;
   case 5001:
      if (tool_panel != nullptr)
      {
         // Switches between the two editors: a lit point editor button asks for the block editor,
         // an unlit one for the point editor.
         const bool lit = tool_panel->buttons [B::POINT_EDITOR]->state != 0;
         tool_panel->postCommandMessage (lit ? PANEL_BLOCK_EDITOR : PANEL_POINT_EDITOR);
      }
      break;
   case 5004: send_edited_shape (); break;
   case 5019:
      if (tool_panel != nullptr)
         tool_panel->postCommandMessage (PANEL_GRID_FINER);
      break;
   case 5020:
      if (tool_panel != nullptr)
         tool_panel->postCommandMessage (PANEL_GRID_COARSER);
      break;
   case 5021:
      if (curve_view != nullptr)
         curve_view->wheel_accu = 0.5f;
      break;
   case 5022:
   case 5023:
      if (curve_view != nullptr)
      {
         const int mode = curve_view->tool_mode;
         // Takes effect in the point and block modes only; with a pencil chosen the flag is
         // cleared.
         curve_view->function_hover = (mode == View::TOOL_POINTS || mode == View::TOOL_BLOCK);
      }
      break;
   case 5024:
      if (curve_view != nullptr)
         curve_view->function_hover = false;
      break;
   case 5037: shape_copy (); break;
   case 5038: shape_paste (); break;
   case 5040: open_browser_page (); break;
   case 5050: capture_from_edit (); break;
   case 5051: hover_changed (); break;
   case 5052:
      if (shape_browser != nullptr)
         shape_browser->Load_All_Shapes ();
      break;
   case 5053: save_morph_set (); break;
   case 5054: chop_all_shapes (); break;
   case CMD_BLOCK_LIT: block_mode_lit (); break;
   case 5088:
      if (tool_panel != nullptr && curve_view != nullptr)
      {
         TAVO_SG_EDITOR_PROPS &panel = *tool_panel;
         // Compared before the fields are overwritten, so a drag that leaves the cell count as it
         // was costs no repaint.
         const bool changed = ! panel.width_readout_shown || panel.width_readout != curve_view->drag_cells;
         panel.width_readout_shown = true;
         panel.width_readout = curve_view->drag_cells;
         if (changed)
            panel.repaint ();
      }
      break;
   case 5089:
      if (tool_panel != nullptr)
      {
         TAVO_SG_EDITOR_PROPS &panel = *tool_panel;
         const bool changed = panel.width_readout_shown || panel.width_readout != 0.f;
         panel.width_readout_shown = false;
         panel.width_readout = 0.f;
         if (changed)
            panel.repaint ();
      }
      break;
   case 5090:
      if (curve_view != nullptr)
         show_hint (curve_view->hint_id);
      break;
   case 5091:
      if (curve_view != nullptr)
         curve_view->function_hover_fade = 1.f;
      break;
   case TAVO_SG_EDITOR_LOAD::CMD_CLOSED: leave_browser_page (true); break;
   default: break;
   }
}

// Dereferences SG_current and its data unchecked, so a caller has to test both first.
void TAVO_SG_EDITOR_COMMON::post_for_SG (int code, int i1, void *payload)
{
   const SG_DATA &d = *SG_current->data;
   ___POST (true, code, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, i1, 0, 0, payload, nullptr);
}

void TAVO_SG_EDITOR_COMMON::send_edited_shape ()
{
   // The index is refreshed even when the checks below end the call without a record.
   shape_index = shape_index_from_morph (SG_current);
   if (   curve_view == nullptr || curve_view->edited_shape == nullptr || curve_view->edited_shape->segments.empty ()
       || SG_current == nullptr || SG_current->data == nullptr)
      return;
   post_for_SG (REC_SHAPE_CHANGED, shape_index, new TAVO_SHAPE_Store (curve_view->edited_shape));
}

void TAVO_SG_EDITOR_COMMON::tool_group (int id)
{
   if (curve_view == nullptr)
      return;
   View &view = *curve_view;

   // The counter rests at -1, so the first smoothing gives 0 and each further one in a row adds 1;
   // any other id of the group starts it again. Smoothing is also function 1 and still runs
   // through Global_Functions below.
   if (id == CMD_SMOOTH)
   {
      ++view.repeat_count;
      view.repeat_flash = 1.f;
   }
   else
      view.repeat_count = -1;

   // The grids are rebuilt only when the generator's division differs from the view's, and before
   // a function runs, so that both see the same division.
   if (SG_current != nullptr && SG_current->data != nullptr && view.grid_x != SG_current->data->SG_GRID_X)
   {
      view.grid_x = SG_current->data->SG_GRID_X;
      view.Generate_Move_All_Select_Grid (false);
      view.Generate_Move_All_Block_Grid ();
   }

   const int op = function_of (id);
   // Outside block mode a function first drops the selection, both the rectangle and the marks in
   // the shape. In block mode they stay, along with the block's limits.
   if (op > 0 && ! view.block_mode)
   {
      view.sel_rect [0] = 0.f;
      view.sel_rect [2] = 0.f;
      view.block_l = 0.f;
      view.block_r = 0.f;
      if (view.edited_shape != nullptr)
         clear_selection_marks (*view.edited_shape);
   }

   const int mode = tool_mode_of (id);
   if (mode >= 0)
      set_tool_mode (mode);
   else if (id == CMD_SNAP_ON || id == CMD_SNAP_OFF)
   {
      // Changes only the GUI's copy of the generator; no record is posted here.
      if (SG_current != nullptr && SG_current->data != nullptr)
         SG_current->data->SG_GRID_SNAP = (id == CMD_SNAP_ON) ? 1 : 0;
   }
   else if (view.edited_shape != nullptr)
      view.Global_Functions (view.edited_shape, op);

   // Reads the mode back from the view rather than from the id, because set_tool_mode leaves the
   // old mode in place during a drag.
   if (tool_panel != nullptr)
      apply_block_flag (view.tool_mode == View::TOOL_BLOCK);
}

// Relies on tool_group having checked curve_view. A change during a drag, or to the mode already
// set, does nothing.
void TAVO_SG_EDITOR_COMMON::set_tool_mode (int mode)
{
   View &view = *curve_view;
   if (view.is_dragging || view.tool_mode == mode)
      return;
   view.tool_mode = mode;
   if (mode == View::TOOL_BLOCK)
   {
      // Returns at once, as the lines at the end of this method switch block mode off and empty
      // the block.
      enter_block_mode ();
      return;
   }

   if (mode == View::TOOL_POINTS)
   {
      platform.keys.set_cursor (view, juce::MouseCursor::NormalCursor);
      view.pencil_armed = false;
      view.sel_rect [0] = 0.f;
      view.sel_rect [2] = 0.f;
   }
   else if (! view.selecting && (view.edited_shape == nullptr || ! any_drag_mark (*view.edited_shape)))
   {
      // The pencil is armed only with no selection under way and no point marked for dragging;
      // otherwise the mode changes but the cursor stays as it was.
      view.pencil_armed = true;
      platform.keys.set_image_cursor (view, pencil_mouse_image (), PENCIL_MOUSE_HOT_SPOT);
   }
   view.block_mode = false;
   view.block_l = 0.f;
   view.block_r = 0.f;
   view.seg_fade_dirty = 1.f;
   view.selection_done = true;
}

void TAVO_SG_EDITOR_COMMON::enter_block_mode ()
{
   View &view = *curve_view;
   // The X range the marked points span; nothing marked or a single X
   // gives no block.
   float lo = 10.f;
   // The start values lie crossed, so with no marks lo < hi fails and the block becomes 0..0.
   // Marks at 0.25 and 0.5 give 0.25..0.5; a single mark at 0.25 makes both equal and also ends at
   // 0..0. Marked handles do not count.
   float hi = -2.f;
   if (view.edited_shape != nullptr)
      for (const TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
      {
         if (seg->sel_start)
         {
            lo = std::min (lo, seg->X1);
            hi = std::max (hi, seg->X1);
         }
         if (seg->sel_end)
         {
            lo = std::min (lo, seg->X2);
            hi = std::max (hi, seg->X2);
         }
      }
   if (! (lo < hi))
      lo = hi = 0.f;
   view.sel_rect [0] = lo;
   view.sel_rect [2] = hi;
   view.block_l = lo;
   view.block_r = hi;
   view.block_mode = true;
   view.axis_lock = 0;
   view.selection_done = false;
   view.pencil_armed = false;
   view.Reselect ();
   view.seg_fade_dirty = 1.f;
   // Posted rather than called, so the buttons change after this command has finished, when
   // tool_group has already set the panel's flag.
   postCommandMessage (CMD_BLOCK_LIT);
   platform.keys.set_cursor (view, juce::MouseCursor::IBeamCursor);
   view.Generate_Move_All_Select_Grid (false);
}

// Both callers check tool_panel first. The early return spares the thumbnails when the flag
// already agrees.
void TAVO_SG_EDITOR_COMMON::apply_block_flag (bool on)
{
   TAVO_SG_EDITOR_PROPS &panel = *tool_panel;
   if (panel.block_mode == on)
      return;
   panel.block_mode = on;
   for (TAVO_SHAPE_PREVIEW_CONTAINER *slot : panel.thumbnails)
      if (slot != nullptr)
         panel.apply_rate_field (*slot);
}

void TAVO_SG_EDITOR_COMMON::block_mode_lit ()
{
   if (tool_panel == nullptr)
      return;
   // Exactly one of the four mode buttons may be lit, so the other three are cleared before the
   // block button is set.
   for (int kind : { B::POINT_EDITOR, B::LINE_PENCIL, B::STEP_PENCIL })
      set_lit (tool_panel->buttons [kind], 0);
   set_lit (tool_panel->buttons [B::SELECT_BLOCK_EDITOR], 1);
   if (! tool_panel->block_mode)
      apply_block_flag (true);
}

void TAVO_SG_EDITOR_COMMON::hover_changed ()
{
   if (curve_view == nullptr || tool_panel == nullptr)
      return;
   View &view = *curve_view;
   view.hover_slot = tool_panel->hovered_tool;
   if (view.hover_slot != view.hover_slot_last)
   {
      view.repaint ();
      // The last slot survives the pointer leaving: after slot 3 and then -1, hover_slot is -1 and
      // hover_slot_last is still 3.
      if (view.hover_slot >= 0)
         view.hover_slot_last = view.hover_slot;
   }
}

void TAVO_SG_EDITOR_COMMON::show_hint (int z)
{
   if (tool_panel == nullptr || z < 0 || z >= NBR_HINTS)
      return;
   // The two halves are translated separately and joined as two lines: z = 0 gives "DRAG Point(s)"
   // above "(click to erase)".
   tool_panel->show_help (z, TRANS (HINTS [z].first) + "\n" + TRANS (HINTS [z].second));
}

void TAVO_SG_EDITOR_COMMON::open_browser_page ()
{
   if (browser_shown)
      return;
   // Set before resized and repaint, which both read it to choose the page.
   browser_shown = true;
   // The files are loaded only on the first opening after browser_dirty was set; later openings
   // reuse what the browser holds.
   if (browser_dirty && shape_browser != nullptr)
   {
      shape_browser->Load_All_Shapes ();
      browser_dirty = false;
   }
   if (tool_panel != nullptr)
   {
      tool_panel->browser_shown = true;
      tool_panel->update_visible_elements ();
      tool_panel->resized ();
   }
   if (SG_current != nullptr && SG_current->data != nullptr)
      post_for_SG (REC_REFRESH, 0, nullptr);
   if (tool_panel != nullptr)
      tool_panel->setVisible (false);
   // Called directly because the panel's own bounds have not changed, so JUCE would not call it;
   // it is what shows the browser and hides the curve view.
   resized ();
   repaint ();
}

// reopen is true when the browser itself reports its closing, and false when the editor's close id
// only turns the page back. Just the first case posts a record, with -1 for all four ids instead
// of this generator's identity.
void TAVO_SG_EDITOR_COMMON::leave_browser_page (bool reopen)
{
   if (tool_panel != nullptr)
   {
      tool_panel->browser_shown = false;
      tool_panel->update_visible_elements ();
      tool_panel->resized ();
   }
   // The engine answers with a fresh copy of the generator it has on record.
   if (reopen)
      ___POST (true, REC_REOPEN, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
   // Must be cleared before resized, which otherwise would lay the browser out as visible again.
   browser_shown = false;
   resized ();
   repaint ();
}
