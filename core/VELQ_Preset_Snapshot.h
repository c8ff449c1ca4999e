#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

class Engine_FX_Chain;
struct SG_DATA;

// A copy of what a saved preset holds of the root node, taken by the audio
// thread between two blocks into room made beforehand, so that the document
// is built and the file written elsewhere while the engine plays on.
class VELQ_Preset_Snapshot
{
public:
   VELQ_Preset_Snapshot ();
   ~VELQ_Preset_Snapshot ();
   VELQ_Preset_Snapshot (const VELQ_Preset_Snapshot &) = delete;
   VELQ_Preset_Snapshot &operator = (const VELQ_Preset_Snapshot &) = delete;

   // Room for at least this many generators, with as many shapes of as many
   // segments each. Allocates; not for the audio thread.
   void reserve (size_t generators, size_t shapes, size_t segments);
   // Grows the room to what the last take or measure found needed, with a
   // margin.
   void grow_to_needed ();

   // Sets the needed sizes for a copy of the tree as it stands. Allocates
   // nothing; the tree must stand still meanwhile.
   void measure (const Engine_FX_Chain &root);

   // Copies the live values of every master control copy that a preset
   // holds. Allocates nothing. False when the room is too small: nothing
   // usable was taken and the needed sizes are set.
   bool take (const Engine_FX_Chain &root);

   // Appends Preset_Data: one element per generator taken, written by the
   // generator under its master control copy's preset slot, GUIH when
   // editor_height is 1 or more, LP when preset_name is given; nothing
   // without masters.
   void fill (juce::XmlElement &preset, int editor_height = 0, const juce::String *preset_name = nullptr) const;

   // The live generator's values taken for the master control copy at this
   // position of the root's list, and the copy's own; null when none was
   // taken.
   SG_DATA *live_of (int master_index);
   const SG_DATA *master_of (int master_index) const;

   size_t needed_generators = 0;
   size_t needed_shapes = 0;
   size_t needed_segments = 0;

private:
   struct Entry;
   // Calls visit (the copy's index in the master list, master control
   // copy, live generator) for every generator that a preset holds, in
   // document order.
   template <class Visit>
   static void for_each_preset_generator (const Engine_FX_Chain &root, Visit visit);

   std::vector <std::unique_ptr <Entry>> _entries;
   size_t _shapes = 0;
   size_t _segments = 0;
   size_t _taken = 0;
   bool _has_masters = false;
};
