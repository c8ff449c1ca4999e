/*
 * Fills a panel with thumbnails of built-in shapes and of sets read from a folder that depends on
 * the generator's mode, and turns presses, drops and double-clicks on them into posts to the
 * engine. Load_All_Shapes builds the thumbnail lists, resized places them, and
 * handleCommandMessage decodes a command id back into a list and an index. A separate row of slots
 * mirrors the generator's current shapes and supplies the drop target. The generator's identity
 * and mode must be taken before loading, since they choose the folder and address the posts. The
 * timer drives the drag hint, and paint counts down the closing.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"

#include "core/COMMAND_POST.h"
#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{

constexpr double PI = 3.14159265358979323846;
constexpr int SAMPLED_SEGMENTS = 8;
// Width of one block of command ids. A thumbnail's id is a block base plus its place, so bases
// must be multiples of this and a list must stay below 10000 entries, or an id would run into the
// next block.
constexpr int RANGE = 10000;

float clamp01 (float v)
{
   return (v < 0.f) ? 0.f : (v > 1.f) ? 1.f : v;
}

// sqrt (1 - u^2), 0 outside -1..1.
double circle (double u)
{
   const double r = 1.0 - u * u;
   return (r > 0.0) ? std::sqrt (r) : 0.0;
}

// Two half circles around 0.5: above it in the first half, below it in the second. In each half u
// runs from -1 to 1. x = 0.25 gives u = 0 and the value 1, x = 0.75 gives 0, and 0, 0.5 and 1 give
// 0.5.
double circular_sine (double x)
{
   if (x < 0.5)
   {
      const double u = (x < 0.0) ? -1.0 : 2.0 * std::min (2.0 * x, 1.0) - 1.0;
      return 0.5 + 0.5 * circle (u);
   }
   const double t = 2.0 * (x - 0.5);
   const double u = (t < 0.0) ? -1.0 : 2.0 * std::min (t, 1.0) - 1.0;
   return 0.5 - 0.5 * circle (u);
}

// End points of a piece, in 0..1. Equal X1 and X2 make a vertical jump.
struct Fixed_Segment
{
   float X1, Y1, X2, Y2;
};

// The fixed factory shapes; the sampled ones (2, 3, 6 .. 9) are empty here.
const std::vector <Fixed_Segment> FIXED [TAVO_SG_EDITOR_LOAD::FACTORY_COUNT] = {
   { { 0.f, 0.f, 0.5f, 0.f }, { 0.5f, 0.f, 0.5f, 1.f }, { 0.5f, 1.f, 1.f, 1.f }, { 1.f, 1.f, 1.f, 0.f } },
   { { 0.f, 0.f, 0.25f, 0.f }, { 0.25f, 0.f, 0.25f, 1.f }, { 0.25f, 1.f, 0.75f, 1.f }, { 0.75f, 1.f, 0.75f, 0.f },
     { 0.75f, 0.f, 1.f, 0.f } },
   {},
   {},
   { { 0.f, 0.f, 1.f, 1.f }, { 1.f, 1.f, 1.f, 0.f } },
   { { 0.f, 0.5f, 0.5f, 1.f }, { 0.5f, 1.f, 0.5f, 0.f }, { 0.5f, 0.f, 1.f, 0.5f } },
   {},
   {},
   {},
   {},
   { { 0.f, 0.f, 0.5f, 1.f }, { 0.5f, 1.f, 1.f, 0.f } },
   { { 0.f, 1.f, 0.5f, 0.f }, { 0.5f, 0.f, 1.f, 1.f } },
};

// Must name the same shapes that get_Factory_Shapes_Y has cases for and FIXED leaves empty. A
// sampled index without a case would come out as a flat line at 0.5, an empty row that isn't named
// here as a shape without segments.
bool is_sampled (int i)
{
   return i == 2 || i == 3 || (i >= 6 && i <= 9);
}

// Eight segments through f, each control point placed where f has come at
// the segment's middle.
void add_sampled (TAVO_SHAPE_Store &store, int i)
{
   for (int j = 0; j < SAMPLED_SEGMENTS; ++j)
   {
      const float x0 = float (j) / float (SAMPLED_SEGMENTS);
      const float x1 = float (j + 1) / float (SAMPLED_SEGMENTS);
      const float xm = 0.5f * (x0 + x1);
      const float y0 = TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (x0, i);
      const float y1 = TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (x1, i);
      const float ym = TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (xm, i);
      const float X1 = clamp01 (std::min (x0, x1));
      const float X2 = clamp01 (std::max (x0, x1));
      const float Y1 = clamp01 (y0);
      const float Y2 = clamp01 (y1);
      float CX = 0.5f;
      // Control points are stored relative to the segment's box, not in panel coordinates.
      if (X2 > X1)
         CX = (std::clamp (xm, X1, X2) - X1) / (X2 - X1);
      // CY is the share of the way from Y1 to Y2 covered at the middle, for rising and falling
      // pieces alike. The third piece of shape 2 falls from 1 to 0.854 and passes 0.962, which
      // gives about 0.26. Level ends leave no height to divide by, so ym is used as it is.
      float CY = ym;
      if (Y2 > Y1)
         CY = (std::clamp (ym, Y1, Y2) - Y1) / (Y2 - Y1);
      else if (Y1 > Y2)
         CY = 1.f - (std::clamp (ym, Y2, Y1) - Y2) / (Y1 - Y2);
      store.add_segment (X1, Y1, clamp01 (CX), clamp01 (CY), X2, Y2);
   }
}

// Folder by generator mode; empty for a mode without one.
juce::String shapes_folder (int mode)
{
   juce::String path;
   switch (mode)
   {
   case 2:
      _get_path_VELQ_SHAPES_SEQ (path);
      break;
   case 3:
      _get_path_VELQ_SHAPES_ENV (path);
      break;
   case 0:
   case 1:
   case 4:
   case 5:
   case 6:
      _get_path_VELQ_SHAPES_LFO (path);
      break;
   default:
      break;
   }
   return path;
}

// A regular file, or a link that leads to one; never a device or a FIFO.
bool is_regular_file (const juce::File &f)
{
   // The error_code form reports a missing or unreadable path as false instead of throwing. It
   // looks at the target of a link, not at the link.
   std::error_code ec;
   return std::filesystem::is_regular_file (std::filesystem::path (f.getFullPathName ().toStdString ()), ec);
}

// One thumbnail owns three ids, one block apart: with first = B + 4 a press sends B + 4, a drop B
// + 10004 and a double-click B + 20004.
void set_ids (TAVO_SHAPE_PREVIEW_CONTAINER &t, int first)
{
   t.selectId = first;
   t.dropId = first + RANGE;
   t.doubleClickId = first + 2 * RANGE;
}

void delete_list (std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> &list)
{
   for (TAVO_SHAPE_PREVIEW_CONTAINER *t : list)
      delete t;
   list.clear ();
}

} // namespace

TAVO_SG_EDITOR_LOAD::TAVO_SG_EDITOR_LOAD (const Editor_Platform &platform_, SG *sg_, fast_Bezier *bezier_)
:  sg (sg_)
,  bezier (bezier_)
,  previousPage (new TAVO_SG_SELECTOR_ARROW (false, TAVO_SG_SELECTOR_ARROW::KIND_ARROW))
,  nextPage (new TAVO_SG_SELECTOR_ARROW (true, TAVO_SG_SELECTOR_ARROW::KIND_ARROW))
,  closeButton (new TAVO_SG_EDITOR_CLOSE ())
,  platform (platform_)
{
   if (sg != nullptr)
      take_identity (*sg);
   // The arrows start hidden; resized shows them once there is more than one page.
   addChildComponent (previousPage);
   addChildComponent (nextPage);
   addAndMakeVisible (closeButton);
   lastTimeMs = platform.clock.millisecond_counter ();
   // Setting the size runs resized, which uses the arrows and the close button, so those have to
   // exist by now.
   setSize (400, 400);
   startTimer (TIMER_MS);
}

TAVO_SG_EDITOR_LOAD::~TAVO_SG_EDITOR_LOAD ()
{
   // Stopped first, so that no tick walks the lists while their thumbnails are being deleted.
   stopTimer ();
   delete_row ();
   Delete_All_Shapes ();
   delete previousPage;
   delete nextPage;
   delete closeButton;
   COMMAND_POST_delete_list (POST_list);
}

float TAVO_SG_EDITOR_LOAD::get_Factory_Shapes_Y (float x_, int i)
{
   const double x = x_;
   switch (i)
   {
   case 2:
      return float (0.5 + 0.5 * std::sin (2.0 * PI * x));
   case 3:
      return float (0.5 + 0.5 * std::sin (2.0 * PI * x + PI / 2.0));
   case 6:
      return float (circle ((x < 0.0) ? -1.0 : 2.0 * std::min (x, 1.0) - 1.0));
   // Shape 6 with its halves swapped: 1 at both ends and 0 in the middle, where the two arcs meet.
   case 7:
      return float (circle (2.0 * ((x < 0.5) ? x + 0.5 : x - 0.5) - 1.0));
   case 8:
      return float (circular_sine (x));
   case 9:
      // Shape 8 moved by a quarter period, so it starts at 0 and peaks at x = 0.5. The shift wraps
      // by hand: 0.25 reads place 1, while 0.3 reads 0.05.
      return float (circular_sine ((x <= 0.25) ? x + 0.75 : x - 0.25));
   default:
      return 0.5f;
   }
}

TAVO_SHAPE_PREVIEW_CONTAINER *TAVO_SG_EDITOR_LOAD::new_thumbnail (int index, int first_id)
{
   // The caller takes ownership by putting the result into one of the three lists, which
   // Delete_All_Shapes frees. The identity is the one held at this moment.
   auto *t = new TAVO_SHAPE_PREVIEW_CONTAINER (platform, sg, ID_RK, ID_LV, ID_FX, ID_SG, index, bezier);
   t->active = true;
   t->setInterceptsMouseClicks (true, true);
   set_ids (*t, first_id);
   return t;
}

void TAVO_SG_EDITOR_LOAD::Load_All_Shapes ()
{
   // Dropping the old thumbnails first lets this be called again without doubling the lists.
   Delete_All_Shapes ();
   load_factory_shapes ();
   const juce::String folder = shapes_folder (sgMode);
   if (folder.isNotEmpty ())
      load_files (folder);
   fileCount = int32_t (fileThumbnails.size ());
   // Sorting goes before build_sets, which walks the files in list order, so the sets come out
   // ordered by the segment count of their first member.
   sort_files ();
   build_sets ();
   factoryTop = 0.015f;
   update_tops ();
   resized ();
}

void TAVO_SG_EDITOR_LOAD::load_factory_shapes ()
{
   for (int i = 0; i < FACTORY_COUNT; ++i)
   {
      TAVO_SHAPE_PREVIEW_CONTAINER *t = new_thumbnail (i, FACTORY_PRESS + i);
      TAVO_SHAPE_Store store;
      store.clear_segments ();
      store.LI = false;
      store.ST = 0.f;
      store.SP = 1.f;
      if (is_sampled (i))
         add_sampled (store, i);
      else
      {
         for (const Fixed_Segment &s : FIXED [i])
            store.add_segment (s.X1, s.Y1, 0.5f, 0.5f, s.X2, s.Y2);
      }
      // The store is a local that ends with this pass, so the thumbnail must not hold on to its
      // address.
      t->Update_Shape_from_engine (&store);
      addAndMakeVisible (t);
      factoryThumbnails.push_back (t);
   }
   factoryCount = FACTORY_COUNT;
}

// Only regular files directly in the shapes folder: the listing is not
// recursive and a link is taken only when it leads to a regular file.
void TAVO_SG_EDITOR_LOAD::load_files (const juce::String &folder)
{
   const juce::File dir (folder);
   if (! dir.isDirectory ())
      return;
   // Names that fail the outside-name check are not listed.
   for (const juce::File &f : _list_outside_folder (dir, Outside_Listing::files, ".xml", true))
   {
      if (! is_regular_file (f))
         continue;
      // Counts the files taken so far, so skipped entries leave no gap in the numbering.
      const int k = int (fileThumbnails.size ());
      TAVO_SHAPE_PREVIEW_CONTAINER *t = new_thumbnail (k, SET_PRESS + k);
      t->filePath = f.getFullPathName ();
      t->fileName = f.getFileNameWithoutExtension ();
      // An unreadable file keeps an empty picture.
      if (TAVO_SHAPE_Store *shape = SG::Load_Current_Shape_from_Path (t->filePath))
      {
         // The loaded store belongs to this function and is freed as soon as the thumbnail has
         // been updated from it.
         t->Update_Shape_from_engine (shape);
         delete shape;
      }
      addAndMakeVisible (t);
      fileThumbnails.push_back (t);
   }
}

// Stable by segment count; the ids follow the places.
void TAVO_SG_EDITOR_LOAD::sort_files ()
{
   // Files with equal counts keep their listing order. The comparison reads shape without a test,
   // so a thumbnail whose file could not be read needs a shape as well.
   std::stable_sort (fileThumbnails.begin (), fileThumbnails.end (),
                     [] (const TAVO_SHAPE_PREVIEW_CONTAINER *a, const TAVO_SHAPE_PREVIEW_CONTAINER *b)
                     { return a->shape->segments.size () < b->shape->segments.size (); });
   for (size_t k = 0; k < fileThumbnails.size (); ++k)
      set_ids (*fileThumbnails [k], SET_PRESS + int (k));
}

void TAVO_SG_EDITOR_LOAD::build_sets ()
{
   // A name ending in "_0" opens a set, and files with the same base and 1 to 9 join it in that
   // order: "pad_0" takes "pad_1", "pad_2" and so on. A missing number is skipped without ending
   // the set. The used marks keep a file from joining twice. Files that belong to no set remain in
   // fileThumbnails, which resized hides.
   std::vector <bool> used (fileThumbnails.size (), false);
   for (size_t f = 0; f < fileThumbnails.size (); ++f)
   {
      const TAVO_SHAPE_PREVIEW_CONTAINER *first = fileThumbnails [f];
      if (! first->fileName.endsWith ("_0"))
         continue;
      const int c = int (setThumbnails.size ());
      TAVO_SHAPE_PREVIEW_CONTAINER *set = new_thumbnail (c, SET_PRESS + c);
      set->filePath = first->filePath;
      set->fileName = first->fileName;
      set->add_Container_LFO_SHAPE (new TAVO_SHAPE_Store (first->shape));
      used [f] = true;
      juce::String base = first->fileName;
      // Stops at the underscore, so "pad_0" becomes "pad_" and a zero earlier in the name is kept.
      while (base.endsWithChar ('0'))
         base = base.dropLastCharacters (1);
      for (int n = 1; n <= 9; ++n)
      {
         const juce::String member = base + juce::String (n);
         for (size_t m = 0; m < fileThumbnails.size (); ++m)
         {
            if (! used [m] && fileThumbnails [m]->fileName == member)
            {
               set->add_Container_LFO_SHAPE (new TAVO_SHAPE_Store (fileThumbnails [m]->shape));
               used [m] = true;
            }
         }
      }
      set->Update_Shape_to_pixel ();
      addAndMakeVisible (set);
      setThumbnails.push_back (set);
   }
   setCount = int32_t (setThumbnails.size ());
}

void TAVO_SG_EDITOR_LOAD::Delete_All_Shapes ()
{
   delete_list (factoryThumbnails);
   delete_list (fileThumbnails);
   delete_list (setThumbnails);
}

void TAVO_SG_EDITOR_LOAD::update_tops ()
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (factoryCount > 0 && H > 0)
   {
      // Rounds up to whole rows. With twelve shapes in one row, W = 1200 and H = 800, a cell is 69
      // high and setsTop becomes 0.095 + 69 / 800, about 0.181. The result is a share of the
      // height, as factoryTop is.
      const int rows = (factoryCount - 1) / PER_ROW + 1;
      const float cell = std::floor (std::floor (float (W) / float (PER_ROW)) * 207.f / 300.f);
      setsTop = 0.045f + 0.05f + float (rows) * cell / float (H);
   }
   else
      setsTop = 0.045f;
}

void TAVO_SG_EDITOR_LOAD::delete_row ()
{
   // The row frees its entries, never their components: the slots are ours.
   delete morphRow;
   // item_count, resized and paint test this pointer, so it must not outlive the row.
   morphRow = nullptr;
   for (TAVO_SHAPE_PREVIEW_CONTAINER *&slot : morphSlots)
   {
      delete slot;
      slot = nullptr;
   }
}

void TAVO_SG_EDITOR_LOAD::update_SG_Current (SG *s)
{
   if (s == nullptr)
      return;
   sg = s;
   // Taken before the slots are built, because they are constructed with these ids. A changed mode
   // doesn't reload the files here; that takes a call of Load_All_Shapes.
   take_identity (*s);

   delete_row ();
   morphRow = new TAVO_ARRAY (platform);
   addAndMakeVisible (morphRow);
   closeButton->setVisible (true);
   // Shapes beyond MORPH_SLOTS get no slot, which keeps the writes inside morphSlots.
   const int n = std::min (int (s->SG_LFO_SHAPE.size ()), MORPH_SLOTS);
   for (int i = 0; i < n; ++i)
   {
      auto *slot = new TAVO_SHAPE_PREVIEW_CONTAINER (platform, s, ID_RK, ID_LV, ID_FX, ID_SG, i, bezier);
      morphSlots [i] = slot;
      morphRow->COMP_ADD (slot, i);
      slot->update_SG_Current (s, true);
      slot->closeButton->setVisible (false);
   }
   for (TAVO_SHAPE_PREVIEW_CONTAINER *t : factoryThumbnails)
   {
      t->update_SG_Current (s, false);
      t->closeButton->setVisible (false);
   }
   for (auto *list : { &fileThumbnails, &setThumbnails })
   {
      for (TAVO_SHAPE_PREVIEW_CONTAINER *t : *list)
      {
         t->update_SG_Current (s, true);
         t->closeButton->setVisible (false);
      }
   }
   // The new row has no bounds until this runs.
   resized ();
}

void TAVO_SG_EDITOR_LOAD::flash_slot (int index)
{
   if (index >= 0 && index < MORPH_SLOTS && morphSlots [index] != nullptr)
      morphSlots [index]->start_Flash ();
}

void TAVO_SG_EDITOR_LOAD::clear_morph_row ()
{
   // Leaves an empty row in place rather than none, so that morph_slot_from_engine can fill it
   // again.
   delete_row ();
   morphRow = new TAVO_ARRAY (platform);
   addAndMakeVisible (morphRow);
   resized ();
}

void TAVO_SG_EDITOR_LOAD::morph_slot_from_engine (int index, int a, int b, int c, int d, const TAVO_SHAPE_Store *shape)
{
   if (index < 0 || index >= MORPH_SLOTS || morphRow == nullptr)
      return;
   TAVO_SHAPE_PREVIEW_CONTAINER *&slot = morphSlots [index];
   // A slot is created the first time its index arrives. The four ids go into a new slot only; an
   // existing one keeps those it was built with.
   if (slot == nullptr)
   {
      slot = new TAVO_SHAPE_PREVIEW_CONTAINER (platform, sg, a, b, c, d, index, bezier);
      morphRow->COMP_ADD (slot, index);
   }
   if (index < item_count () && shape != nullptr)
      slot->Update_Shape_from_engine (shape);
}

void TAVO_SG_EDITOR_LOAD::take_identity (const SG &s)
{
   // Expects a generator with data. The ids are copied, so post can use them without touching the
   // generator.
   ID_RK = s.data->ID_RK;
   ID_LV = s.data->ID_LV;
   ID_FX = s.data->ID_FX;
   ID_SG = s.data->ID_SG;
   sgMode = s.data->SG_MODE;
}

int TAVO_SG_EDITOR_LOAD::item_count () const
{
   return (morphRow == nullptr) ? 0 : int (morphRow->entries.size ());
}

void TAVO_SG_EDITOR_LOAD::resized ()
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (W < 1 || H < 1)
      return;
   const float w = float (W);
   const float h = float (H);
   factoryTop = 0.015f;
   // The order matters from here on: the arrows use setsTop, both grids use rowLeft, and the
   // arrows' visibility uses the page numbers that resize_shapes works out for the sets.
   update_tops ();
   const int close_size = int (std::round (0.0405f * h));
   closeButton->setBounds (W - int (std::round (0.045f * h)), int (std::round (0.01f * h)), close_size, close_size);

   // Width of the row in pixels, derived from the height: 1000 gives 82 * 1.5 = 123. In a panel
   // 1300 wide rowLeft is then 1177 / 1300, about 0.905.
   const float m = std::round (0.82f * h) / 10.f * 1.5f;
   rowLeft = (w - m) / w;
   if (morphRow != nullptr)
      morphRow->setBounds (int (std::round (rowLeft * w)), int (std::round (0.09f * h)),
                           int (std::round ((1.f - rowLeft) * w)), int (m * 10.f / 1.48f));

   const int arrow_y = int (std::round ((setsTop + 0.005f) * h));
   const int arrow_size = int (std::round (0.03f * h));
   previousPage->setBounds (int (std::round (0.0995f * w)), arrow_y, arrow_size, arrow_size);
   nextPage->setBounds (int (std::round (0.11415f * w)), arrow_y, arrow_size, arrow_size);

   resize_shapes (factoryThumbnails, factoryTop, false);
   resize_shapes (setThumbnails, setsTop, true);
   // The single files only serve as material for the sets and are never placed.
   for (TAVO_SHAPE_PREVIEW_CONTAINER *t : fileThumbnails)
      t->setVisible (false);

   previousPage->setVisible (lastPage > 0 && page > 0);
   nextPage->setVisible (lastPage > 0 && page < lastPage);
}

void TAVO_SG_EDITOR_LOAD::resize_shapes (std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> &list, float top, bool paged)
{
   if (list.empty ())
      return;
   const int W = getWidth ();
   const int H = getHeight ();
   const int count = int (list.size ());
   // The grid ends a tenth of the panel's width before the row. A panel of 1300 by 1000 gives
   // cells 87 wide and 58 high, with 60 from one row to the next.
   const int c = int (std::floor (float (int (float (W) * (rowLeft - 0.1f))) / float (PER_ROW)));
   const int pitch = int (std::floor (float (c) * 207.f / 300.f));
   const int h = int (std::floor (2.f * float (c) / 3.f));
   const int y0 = int (float (H) * (top + 0.05f));
   int first = 0;
   if (paged)
   {
      // Places that fit: whole rows of twelve; with a pitch of 0 every place
      // stands in the first row, so the count bounds them.
      int fitting = 0;
      const int room = H - 1 - h - y0;
      if (room >= 0)
      {
         if (pitch <= 0)
            fitting = count;
         else
         {
            // In that panel the sets start near y = 219, leaving a room of 722: 722 / 60 + 1 = 13
            // rows, or 156 places. The last row ends at 997, just inside.
            const long long rows = (long long) (room / pitch) + 1;
            fitting = int (std::min <long long> (rows * PER_ROW, count));
         }
      }
      // At least 1 even when nothing fits, since the page count divides by it.
      perPage = std::max (1, std::min (fitting, count));
      if (perPage < count)
      {
         // 200 sets at 156 a page give 199 / 156 = 1, so pages 0 and 1. A page that no longer
         // exists after a resize falls back to the first.
         lastPage = (count - 1) / perPage;
         if (page > lastPage)
            page = 0;
      }
      else
         page = lastPage = 0;
      first = page * perPage;
   }
   for (int q = 0; q < count; ++q)
   {
      TAVO_SHAPE_PREVIEW_CONTAINER *t = list [size_t (q)];
      // Negative for thumbnails on earlier pages. Those on later pages have no test of their own:
      // their place lies below the panel, and the height test hides them.
      const int place = q - first;
      if (place < 0)
      {
         t->setVisible (false);
         continue;
      }
      const int x = c * (place % PER_ROW);
      const long long y = (long long) y0 + (long long) pitch * (place / PER_ROW);
      if (y + h < H)
      {
         t->setBounds (x, int (y), c, h);
         t->setVisible (true);
      }
      else
      {
         t->setBounds (0, 0, c, h);
         t->setVisible (false);
      }
   }
}

// Callers allocate the payload with new and don't touch it after this call.
void TAVO_SG_EDITOR_LOAD::post (int code, int i1, void *payload)
{
   ___POST (true, code, false, ID_RK, ID_LV, ID_FX, ID_SG, 0.f, 0.f, 0.f, i1, 0, 0, payload, nullptr);
}

void TAVO_SG_EDITOR_LOAD::start_drag (TAVO_SHAPE_PREVIEW_CONTAINER *thumbnail)
{
   startDragging ("VELQ CURVE", thumbnail);
   dragging = true;
   // Starts the hint from nothing, so the timer fades it in for each drag. dragging stays set
   // until CMD_RELEASED arrives.
   hint = 0.f;
   pulse = 0.f;
}

void TAVO_SG_EDITOR_LOAD::handleCommandMessage (int id)
{
   // This is 0 without a row, so the tests of items below also protect the uses of morphRow.
   const int items = item_count ();
   switch (id)
   {
   case CMD_CLOSE:
      // paint draws black for the counts 5 down to 0, six frames in all, and posts CMD_CLOSED with
      // the last one.
      closingCount = 5;
      repaint ();
      return;
   case CMD_PREVIOUS_PAGE:
      if (lastPage >= 1 && page >= 1)
      {
         --page;
         resized ();
         repaint ();
      }
      return;
   case CMD_NEXT_PAGE:
      if (lastPage >= 1 && page < lastPage)
      {
         ++page;
         resized ();
         repaint ();
      }
      return;
   case CMD_DELETE_SLOT:
   {
      // Clears the request of each slot that raised one; if there were several, the highest index
      // is deleted.
      int k = -1;
      for (int i = 0; i < MORPH_SLOTS; ++i)
      {
         if (morphSlots [i] != nullptr && morphSlots [i]->deleteRequested)
         {
            morphSlots [i]->deleteRequested = false;
            k = i;
         }
      }
      // One shape always has to remain, so a single item can't be deleted.
      if (items >= 2 && k >= 0 && k < items)
         post (CMD_ENGINE_DELETE_SHAPE, k, nullptr);
      return;
   }
   case CMD_RELEASED:
      dragging = false;
      return;
   case CMD_ORDER:
      // A stale order (another count) would put shapes in a wrong place.
      if (items >= 2 && morphRow->last_order_count == items)
      {
         // Copied into memory of its own, because the row may be deleted or reordered after the
         // post.
         auto *order = new int32_t [size_t (items)];
         for (int p = 0; p < items; ++p)
            order [p] = morphRow->last_order [size_t (p)];
         post (CMD_ENGINE_REORDER_SHAPES, items, order);
      }
      return;
   case CMD_SLOT_ENTERED:
      if (items > 0 && morphRow->target_index >= 0 && morphRow->target_index < items)
         post (CMD_ENGINE_SELECT_SHAPE, morphRow->target_index, nullptr);
      return;
   default:
      break;
   }

   // Reverses set_ids: SET_DROP + 7 yields the group of SET_DROP and n = 7.
   const int group = id / RANGE;
   const int n = id % RANGE;
   if (id < FACTORY_PRESS || group > SET_DOUBLE_CLICK / RANGE)
      return;
   // Relies on the three factory blocks lying below the three set blocks.
   const bool factory = group <= FACTORY_DOUBLE_CLICK / RANGE;
   std::vector <TAVO_SHAPE_PREVIEW_CONTAINER *> &list = factory ? factoryThumbnails : setThumbnails;
   // A message may arrive after the lists were rebuilt shorter, so the index is checked against
   // the present list.
   if (n >= int (list.size ()))
      return;
   TAVO_SHAPE_PREVIEW_CONTAINER *t = list [size_t (n)];
   switch (group)
   {
   case FACTORY_PRESS / RANGE:
   case SET_PRESS / RANGE:
      start_drag (t);
      return;
   case FACTORY_DROP / RANGE:
      // The slot under the drop, not the current shape: the engine's answer
      // to the selection on entering the slot may not have come back yet.
      if (items > 0 && morphRow->target_index >= 0 && morphRow->target_index < items)
         post (CMD_ENGINE_CHOP_SHAPE, morphRow->target_index, new TAVO_SHAPE_Store (t->shape));
      return;
   case FACTORY_DOUBLE_CLICK / RANGE:
      // Appending stops at ten shapes: with nine present one more goes in, with ten the
      // double-click does nothing.
      if (sg != nullptr && sg->SG_LFO_SHAPE.size () <= 9)
         post (CMD_ENGINE_APPEND_SHAPE, 0, new TAVO_SHAPE_Store (t->shape));
      return;
   case SET_DROP / RANGE:
   case SET_DOUBLE_CLICK / RANGE:
      // Drop and double-click do the same for a set; the slot under the pointer plays no part.
      if (t->morphSet != nullptr)
         post (CMD_ENGINE_SHAPES_FROM, 0, new SG (t->morphSet));
      return;
   default:
      return;
   }
}

void TAVO_SG_EDITOR_LOAD::timerCallback ()
{
   // Asked for before the visibility test, so the closing countdown in paint isn't held up by a
   // disabled panel.
   if (closingCount >= 0)
      repaint ();
   const uint32_t now = platform.clock.millisecond_counter ();
   if (! isVisible () || ! isEnabled ())
   {
      // Keeps the clock current while hidden, so the first dt afterwards covers one tick and not
      // the whole pause.
      lastTimeMs = now;
      return;
   }
   const float dt = float (now - lastTimeMs) * 0.001f;
   lastTimeMs = now;
   if (dragging)
   {
      // A quarter of a second to come in, a third to go out.
      hint = std::min (1.f, hint + 4.f * dt);
      repaint ();
   }
   else if (hint > 0.f)
   {
      hint = std::max (0.f, hint - 3.f * dt);
      repaint ();
   }
   // The pulse swings between 0 and 1 about every 2.1 s. It needs no repaint of its own, as paint
   // multiplies it by hint and the branches above repaint while hint is in play.
   pulsePhase += 3.f * dt;
   pulse = 0.5f + 0.5f * std::sin (pulsePhase);

   const bool shift = platform.keys.real_time_modifiers ().isShiftDown ();
   // Acts on the change alone, so a held shift key doesn't repaint the thumbnails on each tick.
   if (shift != shiftDown)
   {
      shiftDown = shift;
      for (auto *list : { &factoryThumbnails, &fileThumbnails })
      {
         for (TAVO_SHAPE_PREVIEW_CONTAINER *t : *list)
         {
            t->showPointCount = shift;
            t->repaint ();
         }
      }
   }
}

void TAVO_SG_EDITOR_LOAD::paint (juce::Graphics &g)
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (W < 1 || H < 1)
      return;
   if (closingCount >= 0)
   {
      g.fillAll (juce::Colours::black);
      // Counted here and not in the timer, so a step stands for a frame that was really painted.
      --closingCount;
      for (auto *list : { &factoryThumbnails, &fileThumbnails, &setThumbnails })
      {
         for (TAVO_SHAPE_PREVIEW_CONTAINER *t : *list)
            t->setVisible (false);
      }
      closeButton->setVisible (false);
      if (morphRow != nullptr)
         morphRow->setVisible (false);
      if (closingCount >= 0)
         repaint ();
      else
         post_command_to_parent (*this, CMD_CLOSED);
      return;
   }

   const float w_ = float (W);
   const float h_ = float (H);
   g.fillAll (juce::Colour (0xff282828));
   const juce::Rectangle <float> row = (morphRow != nullptr) ? morphRow->getBounds ().toFloat ()
                                                             : juce::Rectangle <float> ();
   const float rw = row.getWidth ();
   // Offset in pixels for the swaying arrows and text: a row 123 wide at full pulse and hint gives
   // about 18. With hint at 0 they stand still.
   const float s = 0.15f * pulse * rw * hint;
   g.setColour (juce::Colours::grey.withAlpha (0.25f + 0.75f * hint));
   if (morphRow != nullptr)
   {
      const float grow = 0.12f * rw;
      const juce::Rectangle <float> frame (row.getX () - grow, row.getY () - grow,
                                           std::max (0.f, row.getWidth () + 2.f * grow),
                                           std::max (0.f, row.getHeight () + 2.f * grow));
      g.drawRoundedRectangle (frame, grow, 0.06f * rw);
   }
   for (int r = 0; r < 13; ++r)
   {
      // Centres the 13 arrows in equal bands: a height of 1300 puts them at 50, 150 and so on to
      // 1250. They point right and end 1.3 row widths from the panel's edge, clear of the frame
      // around the row.
      const float y = (float (r) + 0.5f) * h_ / 13.f;
      juce::Path arrow;
      arrow.addArrow (juce::Line <float> (w_ - 1.78f * rw - s, y, w_ - 1.3f * rw - s, y), 0.2f * h_ / 13.f,
                      0.5f * h_ / 13.f, 0.24f * rw);
      g.fillPath (arrow);
   }

   const float top_h = std::round (0.05f * h_);
   g.setColour (juce::Colours::lightgrey);
   g.setFont (platform.fonts.font ("Arial", 0.67f * top_h, "Bold Italic"));
   g.drawText ("Drag or double-click to load", juce::Rectangle <int> (0, 0, W, int (top_h)),
               juce::Justification::centred, false);

   const float big_h = std::round (0.2f * h_);
   g.setColour (juce::Colours::grey.withAlpha (0.25f + 0.75f * hint));
   g.setFont (platform.fonts.font ("Arial", 0.67f * big_h, "Bold Italic"));
   const int half = int (std::round (0.5f * w_));
   g.drawText ("Drag here",
               juce::Rectangle <int> (int (float (half) - 1.7f * s), int (std::round (0.7f * setsTop * h_)), half,
                                      int (big_h)),
               juce::Justification::centredTop, false);

   const int plate_x = int (std::round (0.005f * w_));
   const int plate_w = int (std::round (0.125f * w_));
   const int plate_h = int (std::round (0.03f * h_));
   const auto plate = [&] (float top, const char *text)
   {
      // The plate fills 0.005 to 0.035 of the height below top, and resize_shapes starts its cells
      // at 0.05, so the two don't overlap. Both must be given the same top.
      const int y = int (std::round ((top + 0.005f) * h_));
      g.setColour (juce::Colour (0xffb5b5b5));
      g.fillRoundedRectangle (juce::Rectangle <int> (plate_x, y, plate_w, plate_h).toFloat (), 0.125f * float (plate_h));
      g.setColour (juce::Colours::black);
      g.setFont (platform.fonts.font ("Tahoma", 0.9f * float (plate_h), "Regular"));
      g.drawText (text, juce::Rectangle <int> (int (std::round (0.01f * w_)), y, plate_w, plate_h),
                  juce::Justification::centredLeft, false);
   };
   if (factoryCount > 0)
      plate (factoryTop, "Shapes");
   if (fileCount > 0)
      plate (setsTop, "Morphs");
}
