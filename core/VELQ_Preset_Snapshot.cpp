/*
 * Copies the generator values that a preset holds into entries allocated beforehand, and later
 * builds the Preset_Data element from those copies alone. reserve makes the room; take fills it,
 * or fails and leaves the sizes it needed, after which grow_to_needed and another take are due.
 * fill, live_of and master_of look only at the entries counted by the last take. One shared walk
 * over the master list decides which generators belong to a preset, so measuring and copying
 * agree.
 */
#include "core/VELQ_Preset_Snapshot.h"

#include "core/Engine_FX_Chain.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <algorithm>

// One master control copy and the live generator it stands for; the live
// copy's shape list points into the rooms.
struct VELQ_Preset_Snapshot::Entry
{
   Entry (size_t shapes, size_t segments)
   {
      live.clear_SG_LFO_SHAPE ();
      live.Release_SG_LFO_SHAPE_MORPHED ();
      // take adds at most this many shapes, so with the capacity reserved here its push_back does
      // not allocate.
      live.SG_LFO_SHAPE.reserve (shapes);
      for (size_t i = 0; i < shapes; ++i)
         rooms.push_back (std::make_unique <TAVO_SHAPE_Store_Buffer> (segments));
   }

   ~Entry ()
   {
      // The rooms own the shapes.
      live.SG_LFO_SHAPE.clear ();
   }

   Entry (const Entry &) = delete;
   Entry &operator = (const Entry &) = delete;

   // Declared before live and so destroyed after it; each room is allocated singly, which keeps
   // the shape pointers in live valid.
   std::vector <std::unique_ptr <TAVO_SHAPE_Store_Buffer>> rooms;
   SG live;
   SG master;
   // The copy's position in the root's list.
   int master_index = -1;
};

namespace
{

// Room grows by half again, so that a tree that grows a little does not
// make every save wait one block more.
size_t with_margin (size_t n)
{
   // 10 gives 16, and 0 gives 1.
   return n + n / 2 + 1;
}

} // namespace

VELQ_Preset_Snapshot::VELQ_Preset_Snapshot () = default;
VELQ_Preset_Snapshot::~VELQ_Preset_Snapshot () = default;

void VELQ_Preset_Snapshot::reserve (size_t generators, size_t shapes, size_t segments)
{
   if (shapes > _shapes || segments > _segments)
   {
      // Neither size shrinks: room for 4 shapes of 100 segments, asked for 6 of 50, becomes 6 of
      // 100. Existing entries still have rooms of the old size, so they are all rebuilt; values
      // taken before go with them, and a new take must follow.
      _shapes = std::max (_shapes, shapes);
      _segments = std::max (_segments, segments);
      _entries.clear ();
   }
   while (_entries.size () < generators)
      _entries.push_back (std::make_unique <Entry> (_shapes, _segments));
}

void VELQ_Preset_Snapshot::grow_to_needed ()
{
   reserve (with_margin (needed_generators), needed_shapes, with_margin (needed_segments));
}

template <class Visit>
void VELQ_Preset_Snapshot::for_each_preset_generator (const Engine_FX_Chain &root, Visit visit)
{
   // k counts the skipped copies too, so it stays the position in the root's list by which live_of
   // and master_of are asked.
   for (size_t k = 0; k < root.MASTER_SG_CHAIN.size (); ++k)
   {
      const SG *copy = root.MASTER_SG_CHAIN [k];
      if (copy == nullptr || copy->data->SG_IS_SPECIAL || copy->data->SG_VPG [TAVO_VPG_PRESET] == -1)
         continue;
      const SG_DATA &m = *copy->data;
      if (const SG *live = root.find_SG_or_FX_Param (m.ID_RK, m.ID_LV, m.ID_FX, m.ID_SG))
         visit (int (k), *copy, *live);
   }
}

namespace
{

// Only a curve generator's copy writes its shapes.
size_t shapes_written (const SG &copy, const SG &live)
{
   return (copy.data->SG_MODE == SG_MODE_LFO) ? live.SG_LFO_SHAPE.size () : 0;
}

size_t longest_shape (const SG &g, size_t count)
{
   size_t longest = 0;
   for (size_t i = 0; i < count; ++i)
      longest = std::max (longest, g.SG_LFO_SHAPE [i]->segments.size ());
   return longest;
}

} // namespace

void VELQ_Preset_Snapshot::measure (const Engine_FX_Chain &root)
{
   needed_generators = 0;
   needed_shapes = 0;
   needed_segments = 0;
   for_each_preset_generator (root, [this] (int, const SG &copy, const SG &live)
   {
      ++ needed_generators;
      const size_t count = shapes_written (copy, live);
      needed_shapes = std::max (needed_shapes, count);
      needed_segments = std::max (needed_segments, longest_shape (live, count));
   });
}

bool VELQ_Preset_Snapshot::take (const Engine_FX_Chain &root)
{
   _taken = 0;
   _has_masters = ! root.MASTER_SG_CHAIN.empty ();
   needed_generators = 0;
   needed_shapes = 0;
   needed_segments = 0;
   bool fits = true;
   // The walk goes on after the first generator that does not fit, counting without copying, so
   // that one growth covers the whole tree. With 2 entries and 3 generators, the third clears
   // fits, needed_generators ends at 3 and take returns false.
   for_each_preset_generator (root, [this, &fits] (int k, const SG &copy, const SG &live)
   {
      ++ needed_generators;
      const size_t count = shapes_written (copy, live);
      needed_shapes = std::max (needed_shapes, count);
      const size_t longest = longest_shape (live, count);
      needed_segments = std::max (needed_segments, longest);
      if (! fits || _taken >= _entries.size () || count > _shapes || longest > _segments)
      {
         fits = false;
         return;
      }
      Entry &e = *_entries [_taken];
      ++ _taken;
      *e.live.data = *live.data;
      *e.master.data = *copy.data;
      e.master_index = k;
      e.live.SG_LFO_SHAPE.clear ();
      for (size_t i = 0; i < count; ++i)
      {
         e.rooms [i]->copy_from (*live.SG_LFO_SHAPE [i]);
         e.live.SG_LFO_SHAPE.push_back (&e.rooms [i]->shape);
      }
   });
   // Hides a partial copy from fill, live_of and master_of.
   if (! fits)
      _taken = 0;
   return fits;
}

void VELQ_Preset_Snapshot::fill (juce::XmlElement &preset, int editor_height, const juce::String *preset_name) const
{
   // When there are masters but none was taken, Preset_Data is still written, with no generators
   // in it.
   if (! _has_masters)
      return;
   auto *preset_data = new juce::XmlElement ("Preset_Data");
   preset_data->setAttribute ("SHO", "1");
   if (editor_height >= 1)
      preset_data->setAttribute ("GUIH", editor_height);
   if (preset_name != nullptr)
      preset_data->setAttribute ("LP", *preset_name);
   for (size_t i = 0; i < _taken; ++i)
      _entries [i]->live.fill_XML_this_PRESET (preset_data, &_entries [i]->master);
   preset.addChildElement (preset_data);
}

SG_DATA *VELQ_Preset_Snapshot::live_of (int master_index)
{
   // Entries are packed while master indexes may have gaps, hence the search. The pointer leads
   // into the entry, whose values a later take overwrites.
   for (size_t i = 0; i < _taken; ++i)
   {
      if (_entries [i]->master_index == master_index)
         return _entries [i]->live.data;
   }
   return nullptr;
}

const SG_DATA *VELQ_Preset_Snapshot::master_of (int master_index) const
{
   for (size_t i = 0; i < _taken; ++i)
   {
      if (_entries [i]->master_index == master_index)
         return _entries [i]->master.data;
   }
   return nullptr;
}
