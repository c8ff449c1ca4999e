// The shape clipboard, morph sets on disk, chopping every shape and
// capturing the edit as a new shape.

#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shape_editor/Shape_Clipboard.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <memory>

namespace
{

// A morph set holds at most this many files, numbered from 0.
constexpr int SET_FILES = 10;

// The range an operation acts on: the block when one is set, else the
// whole curve; lo <= hi. False when its ends are equal; otherwise the view
// flashes it.
bool take_range (TAVO_SG_EDITOR_CURVE_GL &view, float &lo, float &hi)
{
   lo = 0.f;
   hi = 1.f;
   if (view.block_mode)
   {
      lo = view.block_l;
      hi = view.block_r;
      if (lo == 0.f && hi == 0.f)
         hi = 1.f;
      if (lo > hi)
         std::swap (lo, hi);
   }
   if (lo == hi)
      return false;
   view.block_flash = 1.f;
   view.flash_l = lo;
   view.flash_r = hi;
   return true;
}

// Makes lo and hi break points, so that the range starts and ends at
// segment boundaries.
void chop_at_range (TAVO_SHAPE &shape, float lo, float hi, fast_Bezier *table)
{
   if (lo > 0.f)
      shape.Chop_Segment (lo, table);
   if (hi < 1.f)
      shape.Chop_Segment (hi, table);
}

bool any_set_file_exists (const juce::String &base, const juce::String &ext)
{
   for (int i = 0; i < SET_FILES; ++i)
      if (juce::File (base + juce::String (i) + ext).exists ())
         return true;
   return false;
}

} // namespace

void TAVO_SG_EDITOR_COMMON::shape_copy ()
{
   if (curve_view == nullptr || curve_view->edited_shape == nullptr)
      return;
   TAVO_SG_EDITOR_CURVE_GL &view = *curve_view;
   float lo = 0.f;
   float hi = 1.f;
   if (! take_range (view, lo, hi))
      return;

   bool ok = false;
   TAVO_SHAPE whole (view.edited_shape, 0.f, 1.f, &ok);
   chop_at_range (whole, lo, hi, bezier);
   const TAVO_SHAPE part (&whole, lo, hi, &ok);
   if (! ok)
      return;

   // Kept in memory all the same: a paste gives this shape, never the
   // older one that the file still holds.
   if (! Shape_Clipboard::copy (TAVO_SHAPE_Store (&part)))
      platform.dialogs.message_box (juce::translate ("Couldn't Copy"),
                                    juce::translate ("The clipboard file couldn't be written (could not write file), "
                                                     "please check your disk space and permissions. The copied shape "
                                                     "can still be pasted until the host is closed."),
                                    nullptr);
}

void TAVO_SG_EDITOR_COMMON::shape_paste ()
{
   if (curve_view == nullptr || curve_view->edited_shape == nullptr)
      return;
   const std::unique_ptr <TAVO_SHAPE_Store> clip (Shape_Clipboard::paste ());
   // A file without segments would leave a hole in the curve.
   if (clip == nullptr || clip->segments.empty ())
      return;
   TAVO_SG_EDITOR_CURVE_GL &view = *curve_view;
   float lo = 0.f;
   float hi = 1.f;
   if (! take_range (view, lo, hi))
      return;

   TAVO_SHAPE piece;
   clip->update_to_SHAPE (&piece);
   const auto paste_into = [&] (TAVO_SHAPE &shape) {
      chop_at_range (shape, lo, hi, bezier);
      shape.insert_shape_STEP_no_repare (&piece, lo, hi, true);
      shape.Repare_in_case_lot_of_point_mess (true);
   };
   // Tried on a copy first: a curve that a shape file could not hold would
   // not read back whole, so the curve stays as it is.
   TAVO_SHAPE trial (view.edited_shape);
   paste_into (trial);
   if (trial.segments.size () > size_t (SG::MAX_SHAPE_SEGMENTS))
   {
      platform.dialogs.message_box ("Paste", "The curve would have more than " + juce::String (SG::MAX_SHAPE_SEGMENTS)
                                                + " segments, more than a shape file holds. Nothing was pasted.",
                                    nullptr);
      return;
   }
   paste_into (*view.edited_shape);

   view.seg_fades_running = true;
   view.Reselect ();
   view.seg_fade_dirty = 1.f;
   view.engine_update = 2;
   view.Generate_Move_All_Select_Grid (false);
}

void TAVO_SG_EDITOR_COMMON::save_morph_set ()
{
   if (SG_current == nullptr || SG_current->data == nullptr)
      return;
   juce::String folder;
   switch (SG_current->data->SG_MODE)
   {
   case 2:
      _get_path_VELQ_SHAPES_SEQ (folder);
      break;
   case 3:
      _get_path_VELQ_SHAPES_ENV (folder);
      break;
   default:
      _get_path_VELQ_SHAPES_LFO (folder);
      break;
   }

   // ':' is not allowed in file names everywhere; the folder keeps its own.
   const juce::String name = (juce::translate ("Curve ") + platform.clock.local_time ().toString (true, true))
                                .replaceCharacter (':', '_');
   const juce::String separator = juce::translate ("_");
   const juce::String ext = juce::translate (".xml");
   // A second save in the same second must not overwrite the first set.
   juce::String base = folder + name + separator;
   for (int counter = 2; any_set_file_exists (base, ext); ++counter)
      base = folder + name + " " + juce::String (counter) + separator;

   // A set is whole or absent: a part of one would show as a set of its own.
   const int n = int (SG_current->SG_LFO_SHAPE.size ());
   for (int i = 0; i < n; ++i)
   {
      if (SG_current->Save_Shape_to_Path (base + juce::String (i) + ext, i))
         continue;
      for (int k = 0; k < i; ++k)
         juce::File (base + juce::String (k) + ext).deleteFile ();
      platform.dialogs.message_box (juce::translate ("Couldn't Save Morph Shape"),
                                    juce::translate ("The morph shapes couldn't be saved (could not write file), "
                                                     "please check your disk space and permissions."),
                                    nullptr);
      return;
   }

   if (curve_view != nullptr && curve_view->edited_shape != nullptr)
   {
      for (TAVO_SHAPE_SEGMENT *seg : curve_view->edited_shape->segments)
      {
         seg->display_start = 1.f;
         seg->display_end = 1.f;
      }
      curve_view->seg_fades_running = true;
   }
   browser_dirty = true;
}

void TAVO_SG_EDITOR_COMMON::chop_all_shapes ()
{
   if (SG_current == nullptr || SG_current->data == nullptr)
      return;
   const SG_DATA &d = *SG_current->data;
   const int n = int (SG_current->SG_LFO_SHAPE.size ());
   const int grid = d.SG_GRID_X;
   for (int i = 0; i < n; ++i)
   {
      const TAVO_SHAPE_Store *shape = SG_current->SG_LFO_SHAPE [size_t (i)];
      // As a shape file would: nothing to send for an empty shape.
      if (shape == nullptr || shape->segments.empty ())
         continue;
      ___POST (true, CMD_ENGINE_CHOP_SHAPE, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, i, grid, 0,
               new TAVO_SHAPE_Store (shape), nullptr);
   }
}

void TAVO_SG_EDITOR_COMMON::capture_from_edit ()
{
   // Without a generator copy there is nobody to address.
   if (   curve_view == nullptr || curve_view->capture_shape == nullptr || SG_current == nullptr
       || SG_current->data == nullptr)
      return;
   post_for_SG (CMD_ENGINE_REPLACE_SHAPE, shape_index_from_morph (SG_current), new TAVO_SHAPE_Store (curve_view->capture_shape));
}
