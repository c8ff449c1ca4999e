/*
 * Feeds the user interface with the state of the generators and takes edited control values back
 * from it. The control copies in MASTER_SG_CHAIN are turned into a list of drawing elements, which
 * is posted as one scene, followed by the value labels that refer to places in that list. While an
 * editor is open on one generator, its control values and morph shape go out as records that are
 * updated in place while they wait. In the other direction, an edited value overrides a pool node
 * and, for morph and sync, is also written to the generators. The scene has to be posted before
 * its labels, and the stored editor identity ties the editing methods together.
 */
#include "core/Engine_FX_Chain.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/SG_Shape_Index.h"
#include "core/UNIT_get_LABEL.h"
#include "fstb/txt/utf8/fnc.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace
{

// Of these types, only 7 and 8 can carry a curve; element_curve gives null for all others.
constexpr int FFX_TYPE_NONE = 0;
constexpr int FFX_TYPE_CURVE = 7;
constexpr int FFX_TYPE_MORPH_CURVE = 8;
constexpr int FFX_TYPE_CURVE_ONLY = 9;
constexpr int KIND_CURVE_VIEW = 5;

// Element type by display kind 0 to 14; kind 5 depends on the mode.
constexpr int32_t FFX_TYPE_OF_KIND [15] = { 15, 15, 21, 21, 7, -1, 15, 1, 27, 2, 3, 33, 4, 5, 6 };

// A kind outside the table gives type 0 instead of reading past its end. Kind 4 is type 7 in every
// mode, whereas kind 5 is type 7 in FLW or WAV mode, 8 in LFO mode and 9 in the rest. The -1 in
// the table is therefore never returned.
int element_type (const SG_DATA &d)
{
   const int kind = d.SG_GUI_SHOWS_AS;
   if (kind < 0 || kind >= int (std::size (FFX_TYPE_OF_KIND)))
   {
      return FFX_TYPE_NONE;
   }
   if (kind != KIND_CURVE_VIEW)
   {
      return FFX_TYPE_OF_KIND [kind];
   }
   switch (d.SG_MODE)
   {
   case SG_MODE_FLW:
   case SG_MODE_WAV: return FFX_TYPE_CURVE;
   case SG_MODE_LFO: return FFX_TYPE_MORPH_CURVE;
   default:          return FFX_TYPE_CURVE_ONLY;
   }
}

// The update comes first so that the mix fetched next reflects the current morph position. It
// changes the generator, which is why the callers pass a copy that is not const.
TAVO_SHAPE_Store *morph_mix (SG &copy)
{
   copy.Update_Morph ();
   return copy.get_Current_Morph_Mix ();
}

// The curve a curve view shows; null for every other control.
TAVO_SHAPE_Store *element_curve (SG &copy, int type)
{
   const SG_DATA &d = *copy.data;
   if (type == FFX_TYPE_MORPH_CURVE)
   {
      return morph_mix (copy);
   }
   if (type != FFX_TYPE_CURVE)
   {
      return nullptr;
   }
   // Type 7 alone does not settle the source, since kinds 4 and 5 both lead to it. In WAV mode,
   // kind 5 gets the follow curve and kind 4 ends at the null below; in LFO mode, kind 4 gets the
   // morph mix.
   if (d.SG_MODE == SG_MODE_FLW || (d.SG_MODE == SG_MODE_WAV && d.SG_GUI_SHOWS_AS == KIND_CURVE_VIEW))
   {
      return copy.get_Current_Follow_Curve ();
   }
   if (d.SG_MODE == SG_MODE_LFO)
   {
      return morph_mix (copy);
   }
   return nullptr;
}

// Gathers all that the interface needs to draw one control, so that it can work from the element
// and not from the generator's data. The element is allocated here and belongs to the caller.
FFX_Element *make_element (SG &copy, float proportion)
{
   const SG_DATA &d = *copy.data;
   auto *e = new FFX_Element;
   e->ID_LV = d.ID_LV;
   e->ID_SG = d.ID_SG;
   e->FFX_HOST_PARAM = d.SG_HOST_PARAM_INDEX;
   e->FFX_TYPE = element_type (d);
   e->FFX_X = d.SG_GUI_X;
   e->FFX_Y = d.SG_GUI_Y;
   e->FFX_W = d.SG_GUI_W;
   e->FFX_H = d.SG_GUI_H;
   e->FFX_GRID_X = d.SG_GRID_X;
   e->FFX_GRID_Y = d.SG_GRID_Y;
   e->FFX_SHAPE_COUNT = int32_t (copy.SG_LFO_SHAPE.size ());
   e->FFX_LABEL_X = d.SG_MASTER_FINAL_LABEL_X;
   e->FFX_LABEL_Y = d.SG_MASTER_FINAL_LABEL_Y;
   e->FFX_LABEL_HSIZE = d.SG_MASTER_FINAL_LABEL_HSIZE;
   e->FFX_LABEL_FONT = d.SG_MASTER_FINAL_LABEL_FONT;
   e->FFX_UNIT_X = d.SG_MASTER_FINAL_UNIT_X;
   e->FFX_UNIT_Y = d.SG_MASTER_FINAL_UNIT_Y;
   e->FFX_UNIT_HSIZE = d.SG_MASTER_FINAL_UNIT_HSIZE;
   e->FFX_UNIT_FONT = d.SG_MASTER_FINAL_UNIT_FONT;
   e->FFX_RATIO = proportion;
   for (int i = 0; i < FFX_Element::NBR_COLORS; ++i)
   {
      // Unsigned, so that the alpha byte does not carry the sign along.
      const auto c = static_cast <uint32_t> (d.SG_COLOR [i]);
      // The packed colour is alpha, red, green, blue from the top byte down, and is stored as red,
      // green, blue, alpha in the range 0 to 255. For example, 0x80FF4020 becomes 255, 64, 32,
      // 128.
      e->FFX_COLOR [i] [0] = float ((c >> 16) & 255u);
      e->FFX_COLOR [i] [1] = float ((c >> 8) & 255u);
      e->FFX_COLOR [i] [2] = float (c & 255u);
      e->FFX_COLOR [i] [3] = float ((c >> 24) & 255u);
   }
   std::copy (std::begin (d.FFX_PARAM), std::end (d.FFX_PARAM), e->FFX_PARAM);
   std::copy (std::begin (d.FFX_GROUP), std::end (d.FFX_GROUP), e->FFX_GROUP);
   e->FFX_POS_CURRENT_IN = d.SG_GUI_POS_CURRENT_IN;
   e->FFX_POS_CURRENT_OUT = d.SG_GUI_POS_CURRENT_OUT;
   e->FFX_POS_FOLLOW_OUT = d.SG_GUI_POS_FOLLOW_OUT;
   e->FFX_POS_DEFAULT = d.SG_GUI_POS_DEFAULT;
   e->FFX_UNIT = d.SG_UNIT;
   e->FFX_VPG_LOCK = d.SG_VPG [TAVO_VPG_LOCK];
   fstb::txt::utf8::strncpy_0 (e->FFX_NAME, d.SG_FINAL_LABEL, sizeof (e->FFX_NAME));
   std::copy (std::begin (d.SG_HISTORY_POS), std::end (d.SG_HISTORY_POS), e->FFX_RUN_A);
   std::copy (std::begin (d.SG_HISTORY_VALUE), std::end (d.SG_HISTORY_VALUE), e->FFX_RUN_B);
   std::copy (std::begin (d.SG_HISTORY_PULSE), std::end (d.SG_HISTORY_PULSE), e->FFX_RUN_C);
   e->FFX_RUN_D = d.SG_HISTORY_INDEX;
   e->FFX_ANIMATED = d.SG_HISTORY_RECORDING;
   // Reads the type stored above, so it has to stay after that assignment.
   e->FFX_CURVE = element_curve (copy, e->FFX_TYPE);
   return e;
}

} // namespace

int32_t Engine_FX_Chain::FFX_Element_Type (const SG_DATA &d)
{
   return element_type (d);
}

// Length is counted in segments over the plain shapes and both morph ends. Null entries are
// skipped, and a generator without shapes gives 0. With shapes of 3, 12 and 7 segments the result
// is 12.
size_t Engine_FX_Chain::longest_curve_of (const SG &g)
{
   size_t longest = 0;
   for (const std::vector <TAVO_SHAPE_Store *> *list : { &g.SG_LFO_SHAPE, &g.SG_LFO_MORPH_START, &g.SG_LFO_MORPH_END })
   {
      for (const TAVO_SHAPE_Store *shape : *list)
      {
         if (shape != nullptr)
         {
            longest = std::max (longest, shape->segments.size ());
         }
      }
   }
   return longest;
}

// Covers the generators in SG_CHAIN only, which must hold no null entry; an empty chain gives 0.
size_t Engine_FX_Chain::longest_curve () const
{
   size_t longest = 0;
   for (const SG *g : SG_CHAIN)
   {
      longest = std::max (longest, longest_curve_of (*g));
   }
   return longest;
}

// Posts the window state before the scene, and builds the scene anew from the current generators.
void Engine_FX_Chain::resend_MASTER_VELQ_LOCK_WH_INFO ()
{
   post_window_lock ();
   if (shows_scene ())
   {
      OPENGL_Send_FFX_Data ();
   }
}

// Does the same with a list built beforehand, and takes it over: the list is either posted or
// deleted here, so the caller must not use it afterwards.
void Engine_FX_Chain::resend_MASTER_VELQ_LOCK_WH_INFO (std::vector <FFX_Element *> *elements)
{
   post_window_lock ();
   if (shows_scene ())
   {
      post_FFX_Data (elements);
   }
   else
   {
      // No scene is shown, so no record will carry the list and it has to be released here. The
      // command code tells the function what the pointer refers to.
      COMMAND_POST_delete_Void_Pointer_From_Command (CMD_GUI_SCENE, elements);
   }
}

// The display mode goes out as 0 when no scene is shown, whatever MASTER_show_VELQ holds.
void Engine_FX_Chain::post_window_lock ()
{
   ___POST (false, CMD_GUI_WINDOW_LOCK, false, 0, 0, 0, 0, VELQ_Lock_WH_Proportion, 0.f, 0.f,
            shows_scene () ? MASTER_show_VELQ : 0, VELQ_Lock_WH ? 1 : 0, 0, nullptr, nullptr);
}

// The copies are rebuilt first because the elements are made from them. With no copies the list is
// null and post_FFX_Data posts nothing.
void Engine_FX_Chain::OPENGL_Send_FFX_Data ()
{
   MASTER_SG_CHAIN_Rebuild ();
   post_FFX_Data (MASTER_SG_CHAIN.empty () ? nullptr : FFX_Elements_Of (MASTER_SG_CHAIN, VELQ_Lock_WH_Proportion));
}

// Makes one element per copy, in the same order, because labels address a control by its position.
// The caller owns the list and its elements.
std::vector <FFX_Element *> *Engine_FX_Chain::FFX_Elements_Of (std::vector <SG *> &copies, float proportion)
{
   auto *elements = new std::vector <FFX_Element *> ();
   elements->reserve (copies.size ());
   for (SG *copy : copies)
   {
      elements->push_back (make_element (*copy, proportion));
   }
   return elements;
}

// Hands the list to the scene record. A null list changes nothing, and labels already waiting stay
// valid because no list replaces theirs.
void Engine_FX_Chain::post_FFX_Data (std::vector <FFX_Element *> *elements)
{
   if (elements == nullptr)
   {
      return;
   }
   // Labels still waiting name places in the list this one replaces. A new
   // label for the same control would update such a record, which the
   // editor takes before the new list, and the text would go with the old
   // one: they are withdrawn, and the labels follow the list anew.
   for (COMMAND_POST *r : POST_list)
   {
      if (r->pending && r->code == CMD_GUI_VALUE_LABEL)
      {
         r->pending = false;
      }
   }
   ___POST (false, CMD_GUI_SCENE, false, 0, 0, 0, 0, VELQ_Lock_WH_Proportion, 0.f, 0.f,
            VELQ_openGL_currently_edited, 0, 0, elements, nullptr);

   if (MASTER_show_VELQ != 2 || MASTER_SG_CHAIN.size () < 3 || SG_CHAIN.empty ())
   {
      return;
   }
   // The label posts rebuild nothing, so the copies stay as they are.
   for (const SG *copy : MASTER_SG_CHAIN)
   {
      const SG_DATA &d = *copy->data;
      SG *g = find_SG_or_FX_Param (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
      // Only final labels starting with '*' are replaced by a value text. The test and the value
      // use the generator found by its identity, not the copy in the scene.
      if (g != nullptr && g->data->SG_FINAL_LABEL [0] == '*')
      {
         Send_Label_Value_for_this_sg (g, false);
      }
   }
}

// Formats the current value of a master control as text and posts it. Value and unit start as the
// control's own and may then be replaced in two steps, by a connected source and by sync.
void Engine_FX_Chain::Send_Label_Value_for_this_sg (SG *sg, bool flag)
{
   if (sg == nullptr)
   {
      return;
   }
   // Without an editor a label would only wait until the next editor's
   // opening sends the scene, which withdraws every waiting label: none is
   // made, and no text formatted for it.
   if (! editor_exists && (MASTER_show_VELQ == 1 || MASTER_show_VELQ == 2))
   {
      return;
   }
   const SG_DATA &d = *sg->data;
   // Only a master control copy shows a label; a slot node has none.
   if (! d.SG_IS_CONNECTED_TO_MASTER || find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr) == nullptr)
   {
      return;
   }

   float value = d.SG_GUI_POS_CURRENT_IN;
   int unit = d.SG_UNIT;
   // A connected control shows the value and unit of its source; -1 means no connection. If the
   // source cannot be found, the control's own value and unit stay.
   if (d.CONNECTED_TO_CHILD_FX_LABEL_SG != -1)
   {
      const SG *source = find_SG_or_FX_Param (0, d.CONNECTED_TO_CHILD_FX_LABEL_LV, d.CONNECTED_TO_CHILD_FX_LABEL_FX,
                                              d.CONNECTED_TO_CHILD_FX_LABEL_SG);
      if (source != nullptr)
      {
         value = source->data->SG_GUI_POS_CURRENT_IN;
         unit = source->data->SG_UNIT;
      }
   }
   // Comes after the source lookup so that an active sync decides the unit even for a connected
   // control. The value is left as it was.
   if (d.SG_SYNC > 0)
   {
      unit = UNIT_rate_label_kind (d.SG_SYNC);
   }

   // A slot's own texts would apply on a slot node, which has no master
   // control copies, so the label is always the unit's.
   UNIT_Text label;
   UNIT_get_LABEL (label, unit, value);
   FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, false, label.c_str (), flag);
}

// The record carries the identity and the position of the master copy; a control without such a
// copy posts nothing. With discard set, the text sent is null.
void Engine_FX_Chain::FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG,
                                                                bool discard, const char *text, bool flag)
{
   int position = -1;
   const SG *copy = find_MASTER_SG (ID_RK_, ID_LV_, ID_FX_, ID_SG, &position);
   if (copy == nullptr)
   {
      return;
   }
   const SG_DATA &d = *copy->data;
   // One label per control waits for the editor: without an editor, every
   // automation step would add a record for good.
   ___POST_Text (false, CMD_GUI_VALUE_LABEL, true, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f,
                 position, flag ? 1 : 0, 0, discard ? nullptr : text);
}

// Makes the pool node of this control use the editor's value. Returns null, with nothing changed,
// when the index is out of range, the pool is missing or too short, or its entry is null.
SG_Processor *Engine_FX_Chain::SG_EDITOR_Pool_Take_Over (int control, float value)
{
   if (control < 0 || control >= NBR_POOL || pool == nullptr || size_t (control) >= pool->size ())
   {
      return nullptr;
   }
   SG_Processor *q = (*pool) [size_t (control)];
   if (q != nullptr)
   {
      q->fake_active [control] = true;
      q->value_in = value;
   }
   return q;
}

// Returns true only when the value maps to another sync index. Small moves within the same index
// therefore raise no resync request.
bool Engine_FX_Chain::SG_EDITOR_Set_Sync (SG *sg, float value)
{
   const int s = _SG_Sync_Index (value);
   if (s == sg->data->SG_SYNC)
   {
      return false;
   }
   sg->data->SG_SYNC = s;
   resync_request = true;
   return true;
}

// Writes the morph value to the generator that drives it. A connected parent takes precedence in
// LFO mode; otherwise the generator linked through SGC_MORPH is set, provided it exists. In all
// other cases nothing is written.
void Engine_FX_Chain::SG_EDITOR_Morph_to_Source (SG *sg, float value)
{
   const SG_DATA &d = *sg->data;
   if (d.SG_MODE == SG_MODE_LFO && d.CONNECTED_TO_PARENT_SG != -1)
   {
      FX_SG_KNOB_SetValue (d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG, value, 0, false, false);
      return;
   }
   if (   (d.SG_MODE == SG_MODE_FLW || d.SG_MODE == SG_MODE_LFO)
       && d.SGC_P [SGC_MORPH] != -1 && find_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P [SGC_MORPH]) != nullptr)
   {
      FX_SG_KNOB_SetValue (d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P [SGC_MORPH], value, 0, false, false);
   }
}

void Engine_FX_Chain::SG_EDITOR_SGC_Set_Value_from_GUI_UP (SG *sg, int control, float value)
{
   if (sg == nullptr || ! editor_active)
   {
      return;
   }
   const SG_DATA &d = *sg->data;
   // A late call for a generator that is no longer the edited one must not take over the pool,
   // which holds the values of the current one.
   if (d.ID_RK != editor_ID_RK || d.ID_LV != editor_ID_LV || d.ID_SG != editor_ID_SG)
   {
      return;
   }
   SG_Processor *q = SG_EDITOR_Pool_Take_Over (control, value);
   if (q == nullptr)
   {
      return;
   }

   if (control == SGC_MORPH)
   {
      float w = value;
      // Ends a running gesture. With two or more shapes the value snaps to the morph position of
      // the shape it selects; with fewer it stays as given. Clearing the flag also stops the
      // per-block morph feed.
      if (morph_gesture)
      {
         morph_gesture = false;
         const int n = int (sg->SG_LFO_SHAPE.size ());
         if (n >= 2)
         {
            w = SG_get_Morph_of_Shape_Index (SG_get_Shape_Index (value, n), n);
            // The takeover above stored the raw value, so the node needs the snapped one to agree
            // with what is written to the source.
            q->value_in = w;
         }
         ___POST_Signal (CMD_GUI_CONTROL_RELEASED);
      }
      SG_EDITOR_Morph_to_Source (sg, w);
   }
   else if (control == SGC_SYNC)
   {
      SG_EDITOR_Set_Sync (sg, value);
   }
}

// Refreshes the records for an open editor from the generator's current inputs. The morph records
// are sent only during a gesture, the control values on each call that finds the generator.
void Engine_FX_Chain::SG_EDITOR_SGC_Global_Update_to_GUI (int ID_RK_, int ID_LV_, int ID_SG)
{
   if (! editor_active)
   {
      return;
   }
   SG *g = find_SG (ID_RK_, ID_LV_, 0, ID_SG);
   if (g == nullptr)
   {
      return;
   }
   SG_DATA &d = *g->data;
   std::copy (std::begin (d.SGC_GUI_CURRENT_IN), std::end (d.SGC_GUI_CURRENT_IN), SG_EDITOR_SGC.control_values);

   if (morph_gesture)
   {
      const int n = int (g->SG_LFO_SHAPE.size ());
      const float morph = d.SGC_GUI_CURRENT_IN [SGC_MORPH];
      // Position of the shape selected by the current morph. A single shape has position 1, and no
      // shape gives 0.
      const float p = (n >= 2) ? SG_get_Morph_of_Shape_Index (SG_get_Shape_Index (morph, n), n)
                    : (n == 1) ? 1.f : 0.f;
      ___POST (false, CMD_GUI_MORPH_POSITION, true, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, p, 0.f, 0.f, 0, 0, 0,
               nullptr, nullptr);

      // Tells the editor whether the morph sits exactly on a shape. With a single shape and a
      // morph of 0.4, the position is 1 and this is 0.
      const float exact = (p == morph) ? 1.f : 0.f;
      COMMAND_POST *r = find_pending (CMD_GUI_EDITOR_CURRENT_SHAPE, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG);
      if (r == nullptr)
      {
         r = ___POST (false, CMD_GUI_EDITOR_CURRENT_SHAPE, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, exact, 0.f, 0.f,
                      0, 0, 0, nullptr, nullptr);
      }
      // Tested again because the post may not have returned a record. A record that was already
      // waiting gets the new flag and shape here as well.
      if (r != nullptr)
      {
         r->f1 = exact;
         // The cached shape when the engine made one; building it here would
         // hide the rebuild from the engine.
         if (g->SG_LFO_SHAPE_MORPHED != nullptr)
         {
            r->set_shape_copy (g->SG_LFO_SHAPE_MORPHED);
         }
         else
         {
            // The old payload is released before the pointer is overwritten, otherwise a record
            // updated repeatedly would leak a shape each time.
            r->free_payload ();
            r->payload = g->get_Current_Morph_Mix ();
         }
      }
      d.SG_SHAPE_CHANGED = false;
   }

   // The waiting record takes the newer values in place: this runs at every
   // block, also while no editor takes the records.
   COMMAND_POST *r = find_pending (CMD_GUI_EDITOR_CONTROLS, ID_RK_, ID_LV_, 0, ID_SG);
   if (r == nullptr)
   {
      r = ___POST (true, CMD_GUI_EDITOR_CONTROLS, false, ID_RK_, ID_LV_, 0, ID_SG, 0.f, 0.f, 0.f, 0, 0, 0,
                   nullptr, nullptr);
   }
   if (r != nullptr)
   {
      r->set_editor_feed_copy (SG_EDITOR_SGC);
   }
}

// Switches the editor feed on or off for one generator, and has the nodes store their values on
// opening and restore them on closing.
void Engine_FX_Chain::Enable_SG_EDITOR_SGC_Prop (bool on, int ID_RK_, int ID_LV_, int ID_SG)
{
   if (on)
   {
      editor_active = true;
      editor_ID_RK = ID_RK_;
      editor_ID_LV = ID_LV_;
      editor_ID_SG = ID_SG;
   }
   if (SG_Proc_FX != nullptr)
   {
      for (SG_Processor *node : *SG_Proc_FX)
      {
         if (node == nullptr)
         {
            continue;
         }
         if (on)
         {
            node->SG_Process_Store_Value_To_Fake (ID_RK_, ID_LV_, ID_SG);
         }
         else
         {
            // Restores by the stored identity, not by the arguments, since the stored one names
            // the generator that was being edited. After opening on 0, 2, 5, closing with -1, -1,
            // -1 still restores 0, 2, 5.
            node->SG_Process_Restore_Value_From_Fake (editor_ID_RK, editor_ID_LV, editor_ID_SG);
         }
      }
   }
   if (! on)
   {
      // The identity is replaced only after the loop, which still needs the old one.
      editor_active = false;
      editor_ID_RK = ID_RK_;
      editor_ID_LV = ID_LV_;
      editor_ID_SG = ID_SG;
   }
}
