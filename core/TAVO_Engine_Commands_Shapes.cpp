// The shape-list, morph and shape-editor control commands, and the
// operations that tell the editor about shapes and the morph position.

#include "core/TAVO_Engine_Commands.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/SG_Shape_Index.h"
#include "core/UNIT_get_LABEL.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

// Pencil mode in which the shape editor draws blocks.
constexpr int PENCIL_BLOCKS = 4;

// The label of each shape-editor control and the unit kind of its value;
// -1: the rate kind of the generator's sync kind.
struct Control_Label
{
   const char *label;
   int unit;
};

constexpr Control_Label CONTROL_LABELS [SGC_COUNT] =
{
   { "In : ", 7 },
   { "Slide Up : ", 4 },
   { "Slide Dw : ", 4 },
   { "Inertia : ", 7 },
   { "Shape : ", 7 },
   { "Rate : ", -1 },
   { "Sync : ", 5 },
   { "LFO Rec: ", 47 },
   { "Retrig : ", 11 },
   { "Resync : ", 11 },
   { "Attack : ", 0 },
   { "Decay : ", 0 },
   { "Sustain : ", 7 },
   { "Release : ", 0 },
   { "EnvTrig : ", 11 },
   { "Other : ", 7 },
   { "Proc : ", 6 },
   { "Mixer: ", 8 }
};

// The record gives up its payload, and the returned pointer frees it on whatever path the command
// leaves, unless it is released into a list. The cast is not checked: T must be the type that goes
// with the record's code.
template <class T>
std::unique_ptr <T> take_payload (COMMAND_POST &r)
{
   std::unique_ptr <T> p (static_cast <T *> (r.take_payload ()));
   return p;
}

bool is_control (int control)
{
   return control >= 0 && control < SGC_COUNT;
}

int shape_count (const SG &g)
{
   return int (g.SG_LFO_SHAPE.size ());
}

// Only stores the value. Update_Morph and the messages to the editor are left to the callers.
void set_morph (SG &g, float value)
{
   g.data->SGC_GUI_CURRENT_IN [SGC_MORPH] = value;
}

// A new order must name each of the generator's shapes exactly once.
bool is_shape_order (const int *order, int count, int shapes)
{
   if (order == nullptr || count != shapes)
   {
      return false;
   }
   std::vector <bool> seen (size_t (std::max (count, 0)), false);
   for (int k = 0; k < count; ++k)
   {
      const int i = order [k];
      // The range test comes first because seen is indexed by i. As count equals the number of
      // shapes, no repeat means that none is left out: 2, 0, 1 passes for three shapes, 0, 0, 2
      // fails at its second entry.
      if (i < 0 || i >= count || seen [size_t (i)])
      {
         return false;
      }
      seen [size_t (i)] = true;
   }
   return true;
}

} // namespace

void TAVO_Engine_Commands::post_shape_selected (const SG &g, int index)
{
   const SG_DATA &d = *g.data;
   ___POST (false, CMD_GUI_SELECT_SHAPE_PREVIEW, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f,
            index, 0, 0, nullptr, nullptr);
}

// Turns a shape index into a morph position, stores it, posts it, and in LFO mode hands it on
// either to the connected parent generator's knob or, without a connection, to the editor when it
// edits this generator.
void TAVO_Engine_Commands::GUI_Update_editor_set_shape_from_int (SG *sg, int index)
{
   if (sg == nullptr || root_node == nullptr)
   {
      return;
   }
   SG_DATA &d = *sg->data;
   const int n = shape_count (*sg);
   // The lower limit is applied last so that an empty list, where n - 1 is -1, still gives 0. With
   // four shapes, 9 becomes 3 and -2 becomes 0.
   const int k = std::max (std::min (index, n - 1), 0);
   const float v = SG_get_Morph_of_Shape_Index (k, n);
   set_morph (*sg, v);
   ___POST (false, CMD_GUI_MORPH_POSITION, true, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, v, 0.f, 0.f, 0, 0, 0,
            nullptr, nullptr);
   if (d.SG_MODE != SG_MODE_LFO)
   {
      return;
   }
   if (d.CONNECTED_TO_PARENT_SG != -1)
   {
      root_node->FX_SG_KNOB_SetValue (d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG, v, 5, false, false);
   }
   else if (is_edited (sg))
   {
      root_node->SG_EDITOR_SGC_Set_Value_from_GUI_UP (sg, SGC_MORPH, v);
   }
}

void TAVO_Engine_Commands::GUI_Update_LFO_SHAPE (SG *sg, int index)
{
   if (sg == nullptr || index < 0 || index >= shape_count (*sg))
   {
      return;
   }
   const TAVO_SHAPE_Store *shape = sg->SG_LFO_SHAPE [size_t (index)];
   const SG_DATA &d = *sg->data;
   // The copies go into the records' own room: a curve drag posts both
   // every millisecond from the audio thread.
   for (const int code : { CMD_GUI_SHAPE_PREVIEW, CMD_GUI_EDITOR_SHAPE })
   {
      if (COMMAND_POST *r = ___POST (false, code, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, index, 0,
                                     0, nullptr, nullptr))
      {
         r->set_shape_copy (shape);
      }
   }
}

void TAVO_Engine_Commands::GUI_Update_reorder_shapes (SG *sg, const int *order, int count)
{
   // Anything but a permutation would lose shapes or list one twice.
   if (sg == nullptr || ! is_shape_order (order, count, shape_count (*sg)))
   {
      return;
   }
   // The current shape is noted before the move so that the morph position can follow it: with
   // order 2, 0, 1 and shape 0 current, p ends as 1.
   const int c = SG_get_Shape_Index (sg->data->SGC_GUI_CURRENT_IN [SGC_MORPH], count);
   const std::vector <TAVO_SHAPE_Store *> before = sg->SG_LFO_SHAPE;
   int p = 0;
   for (int k = 0; k < count; ++k)
   {
      sg->SG_LFO_SHAPE [size_t (k)] = before [size_t (order [k])];
      if (order [k] == c)
      {
         p = k;
      }
   }
   set_morph (*sg, SG_get_Morph_of_Shape_Index (p, count));

   if (shape_editor_open)
   {
      ___POST_Signal (CMD_GUI_CLEAR_SHAPE_PREVIEWS);
      for (int k = 0; k < count; ++k)
      {
         GUI_Update_LFO_SHAPE (sg, k);
      }
      GUI_Update_editor_set_shape_from_int (sg, p);
   }
}

// The last shape moves to position, the shapes from there on move up by
// one; a position outside the list changes nothing.
void TAVO_Engine_Commands::move_last_shape (SG &g, int position)
{
   const int m = shape_count (g);
   std::vector <int> order;
   order.reserve (size_t (std::max (m, 0)));
   for (int k = 0; k < m; ++k)
   {
      order.push_back (k);
   }
   if (position >= 0 && position < m)
   {
      // With four shapes and position 1 the order 0, 1, 2, 3 becomes 0, 3, 1, 2.
      order.erase (order.begin () + (m - 1));
      order.insert (order.begin () + position, m - 1);
   }
   GUI_Update_reorder_shapes (&g, order.data (), m);
}

void TAVO_Engine_Commands::select_shape_at (SG &g, int position)
{
   GUI_Update_editor_set_shape_from_int (&g, std::min (position, shape_count (g) - 1));
}

// Runs one shape command on g. The commands with a payload take it before their other checks, so
// that an early return still frees it.
void TAVO_Engine_Commands::COMMAND_Shapes (COMMAND_POST &r, SG &g)
{
   SG_DATA &d = *g.data;
   std::vector <TAVO_SHAPE_Store *> &shapes = g.SG_LFO_SHAPE;
   // This count and the two flags after it describe the list before the command. After a push or
   // an erase n is one out of date, and the cases below count on that.
   const int n = shape_count (g);
   const bool has_room = (n < SG::MAX_SHAPES);
   const bool in_list = (r.i1 >= 0 && r.i1 < n);

   switch (r.code)
   {
   case CMD_ENGINE_INSERT_SHAPE:
   {
      auto shape = take_payload <TAVO_SHAPE_Store> (r);
      if (shape == nullptr || ! has_room)
      {
         return;
      }
      shapes.push_back (shape.release ());
      g.Update_Morph ();
      // Here n is the count before the push: with n 3, index 7 gives position 3, the end, index 0
      // gives 1, and a negative index also gives 1.
      move_last_shape (g, (r.i1 < 0) ? 1 : std::min (n - 1, r.i1) + 1);
      g.Update_Morph ();
      return;
   }
   case CMD_ENGINE_REPLACE_ALL_SHAPES:
   {
      auto shape = take_payload <TAVO_SHAPE_Store> (r);
      g.clear_SG_LFO_SHAPE ();
      if (shape != nullptr)
      {
         shapes.push_back (shape.release ());
         g.Update_Morph ();
      }
      return;
   }
   case CMD_ENGINE_OVERWRITE_SHAPE:
   case CMD_ENGINE_OVERWRITE_SHAPE_2:
   {
      const auto shape = take_payload <TAVO_SHAPE_Store> (r);
      if (shape != nullptr && in_list)
      {
         // Copies into the shape already in the list, so its pointer stays valid and the payload
         // is freed on return.
         shapes [size_t (r.i1)]->copy_from_store (shape.get ());
      }
      g.Update_Morph ();
      GUI_Update_LFO_SHAPE (&g, r.i1);
      return;
   }
   case CMD_ENGINE_CHOP_SHAPE:
   {
      const auto shape = take_payload <TAVO_SHAPE_Store> (r);
      if (shape == nullptr || ! in_list)
      {
         return;
      }
      if (r.i2 > 0)
      {
         // The payload is chopped before the copy, so the shape in the list is written once, in
         // its finished form. With an i2 of 0 or less it is copied as it came.
         shape->chop_on_grid_keep_vertical (r.i2, root_node->bezier);
      }
      shapes [size_t (r.i1)]->copy_from_store (shape.get ());
      post_shape_selected (g, r.i1);
      g.Update_Morph ();
      post_editor_generator (&g);
      ___POST_Signal (CMD_GUI_REFRESH_MORPH_SLOTS);
      return;
   }
   case CMD_ENGINE_SHAPES_FROM:
   {
      const auto source = take_payload <SG> (r);
      if (source == nullptr)
      {
         return;
      }
      g.clear_SG_LFO_SHAPE ();
      for (const TAVO_SHAPE_Store *shape : source->SG_LFO_SHAPE)
      {
         if (shape_count (g) >= SG::MAX_SHAPES)
         {
            break;
         }
         // New copies are needed because source is freed when the case ends.
         shapes.push_back (new TAVO_SHAPE_Store (shape));
      }
      g.Update_Morph ();
      post_editor_generator (&g);
      ___POST_Signal (CMD_GUI_REFRESH_MORPH_SLOTS);
      for (int k = 0; k < shape_count (g); ++k)
      {
         post_shape_selected (g, k);
      }
      return;
   }
   case CMD_ENGINE_RESEND_SHAPES:
      g.Update_Morph ();
      ___POST_Signal (CMD_GUI_CLEAR_SHAPE_PREVIEWS);
      for (int k = 0; k < n; ++k)
      {
         GUI_Update_LFO_SHAPE (&g, k);
      }
      return;
   case CMD_ENGINE_DUPLICATE_SHAPE:
   {
      if (n < 1 || ! has_room)
      {
         return;
      }
      shapes.push_back (new TAVO_SHAPE_Store (shapes [size_t (current_shape (g))]));
      g.Update_Morph ();
      post_editor_generator (&g);
      const int q = r.i1 + 1;
      move_last_shape (g, q);
      // The move leaves the selection on the shape it was on; this call puts it on the copy.
      select_shape_at (g, q);
      post_shape_selected (g, q);
      return;
   }
   // The new shape takes the current one's place and the old one is kept, put in at i1 + 1 and
   // selected, so the list grows and room is needed. With shapes A, B, C, B current, i1 1 and a
   // new shape X, the list goes A, X, C, B and then A, X, B, C.
   case CMD_ENGINE_REPLACE_SHAPE:
   {
      auto shape = take_payload <TAVO_SHAPE_Store> (r);
      if (shape == nullptr || n < 1 || ! has_room)
      {
         return;
      }
      const size_t c = size_t (current_shape (g));
      TAVO_SHAPE_Store *old = shapes [c];
      shapes [c] = shape.release ();
      shapes.push_back (old);
      g.Update_Morph ();
      post_editor_generator (&g);
      const int q = r.i1 + 1;
      move_last_shape (g, q);
      select_shape_at (g, q);
      g.Update_Morph ();
      post_editor_generator (&g);
      post_shape_selected (g, q);
      return;
   }
   case CMD_ENGINE_APPEND_SHAPE:
   {
      const auto shape = take_payload <TAVO_SHAPE_Store> (r);
      if (shape == nullptr || ! has_room)
      {
         return;
      }
      shapes.push_back (new TAVO_SHAPE_Store (shape.get ()));
      // 1 is the far end of the morph range, so the shape just added becomes the current one.
      set_morph (g, 1.f);
      g.Update_Morph ();
      post_editor_generator (&g);
      post_shape_selected (g, current_shape (g));
      return;
   }
   case CMD_ENGINE_DELETE_SHAPE:
   {
      // The last shape stays.
      if (n < 2 || ! in_list)
      {
         return;
      }
      // The last index once a shape is gone is n - 2. The current shape is asked for while the
      // list is still whole.
      const int c = std::min (current_shape (g), n - 2);
      delete shapes [size_t (r.i1)];
      shapes.erase (shapes.begin () + r.i1);
      // Of five shapes with index 2 current, four stay and the position is 2 / 3. Of two shapes, c
      // is 0 and n - 2 is 0 too, so the first test gives 1 and the division by zero is never
      // reached.
      set_morph (g, (c == n - 2) ? 1.f : (c == 0) ? 0.f : float (c) / float (n - 2));
      g.Update_Morph ();
      post_editor_generator (&g);
      return;
   }
   case CMD_ENGINE_REORDER_SHAPES:
   {
      // The array form is needed because the payload is an int32_t array, which take_payload would
      // free as a single object. Its length comes in r.i1.
      const std::unique_ptr <int32_t []> order (static_cast <int32_t *> (r.take_payload ()));
      if (is_shape_order (order.get (), r.i1, n))
      {
         GUI_Update_reorder_shapes (&g, order.get (), r.i1);
         g.Update_Morph ();
      }
      return;
   }
   case CMD_ENGINE_SELECT_SHAPE:
      GUI_Update_editor_set_shape_from_int (&g, r.i1);
      return;
   case CMD_ENGINE_MORPH_MODE:
      d.SG_SHAPE_MORPH_MODE = r.i1;
      if (r.i1 > 0)
      {
         // The index is read before Update_Morph, then the morph position is set exactly on that
         // shape. A mode of 0 or less leaves the position as it is.
         const int c = current_shape (g);
         g.Update_Morph ();
         GUI_Update_editor_set_shape_from_int (&g, c);
      }
      return;
   case CMD_ENGINE_PENCIL_MODE:
      d.SG_PENCIL_MODE = r.i1;
      return;
   case CMD_ENGINE_GRID_X:
   case CMD_ENGINE_GRID_Y:
      // A linked grid keeps both counts equal.
      (r.code == CMD_ENGINE_GRID_X ? d.SG_GRID_X : d.SG_GRID_Y) = r.i1;
      if (d.SG_GRID_XY_LINK == 1)
      {
         d.SG_GRID_X = d.SG_GRID_Y = r.i1;
      }
      return;
   case CMD_ENGINE_GRID_LINK:
      d.SG_GRID_XY_LINK = r.i1;
      return;
   case CMD_ENGINE_GRID_SNAP:
      d.SG_GRID_SNAP = r.i1;
      return;
   case CMD_ENGINE_CONTROL_MODULATOR:
      if (is_control (r.i1))
      {
         SG_EDITOR_add_SGC (&g, r.i1, r.i2 == 1);
      }
      return;
   case CMD_ENGINE_CONTROL_RELEASED:
      if (is_control (r.i1))
      {
         root_node->SG_EDITOR_SGC_Set_Value_from_GUI_UP (&g, r.i1, r.f1);
      }
      return;
   case CMD_ENGINE_SHAPE_SPEED:
      // The editor's speed field sends 1..1000; anything else, not a number
      // included, is held to that range.
      if (std::isnan (r.f1) || r.f1 < 1.f)
      {
         r.f1 = 1.f;
      }
      else if (r.f1 > 1000.f)
      {
         r.f1 = 1000.f;
      }
      if (in_list)
      {
         shapes [size_t (r.i1)]->SP = r.f1;
      }
      root_node->modulation_reset = true;
      g.Update_Morph ();
      ___POST (false, CMD_GUI_SHAPE_SPEED, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, r.f1, 0.f, 0.f, r.i1, 0, 0,
               nullptr, nullptr);
      return;
   default:
      return;
   }
}

void TAVO_Engine_Commands::COMMAND_Control_Moved (COMMAND_POST &r, SG &g)
{
   if (! is_control (r.i1))
   {
      return;
   }
   Engine_FX_Chain &root = *root_node;
   SG_DATA &d = *g.data;
   const int c = r.i1;
   const float v = r.f1;
   const bool open_here = root.editor_active && r.a == root.editor_ID_RK && r.b == root.editor_ID_LV
                       && r.d == root.editor_ID_SG;
   // The pool is asked only when the moved control belongs to the generator open in the editor.
   // When it returns null no value is stored, but the label is still sent.
   if (open_here && root.SG_EDITOR_Pool_Take_Over (c, v) != nullptr)
   {
      d.SGC_GUI_CURRENT_IN [c] = v;
      switch (c)
      {
      case SGC_SYNC:
         if (root.SG_EDITOR_Set_Sync (&g, v))
         {
            // The knob's continuous value is replaced by the step value of the sync kind now set.
            root.SG_EDITOR_SGC.control_values [SGC_SYNC] = _SG_Step_Value (d.SG_SYNC, SG_SYNC_STEPS);
         }
         break;
      case SGC_MORPH:
         // The flag makes the signal go out on the first move of a gesture only; the later moves
         // find it set.
         if (! root.morph_gesture)
         {
            root.morph_gesture = true;
            root.___POST_Signal (CMD_GUI_MORPH_GESTURE);
         }
         root.SG_EDITOR_Morph_to_Source (&g, v);
         break;
      case SGC_IN:
         d.SG_GUI_POS_CURRENT_IN = v;
         break;
      default:
         break;
      }
   }

   const Control_Label &label = CONTROL_LABELS [c];
   const int unit = (label.unit < 0) ? UNIT_rate_label_kind (d.SG_SYNC) : label.unit;
   juce::String text = juce::translate (label.label);
   UNIT_get_LABEL (text, unit, v);
   root.___POST (false, CMD_GUI_CONTROL_LABEL, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, 0, 0, 0,
                 nullptr, COMMAND_new_Text (text.toRawUTF8 (), Engine_FX_Chain::TEXT_SIZE));
}
