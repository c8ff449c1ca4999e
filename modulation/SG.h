#pragma once

#include "modulation/SG_DATA.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class TAVO_SHAPE_Store;
class TAVO_SHAPE_Store_Buffer;

// One child link of a shape generator.
struct SG_CHILD
{
   int32_t level = 0;    // the child's ID_LV
   int32_t slot = 0;     // the child's ID_FX
   int32_t index = 0;    // the child's ID_SG
   float x = 0.f;        // the child's SG_GUI_X
   bool flag = false;
   int32_t control = -1; // SGC index of the control the child feeds; -1 none
};

// A shape generator: one modulation source with its property record, its
// shapes, the lists that make morphing between neighbouring shapes possible,
// the cached morphed shape and its child links. Used by one thread at a time.
//
// Every function that returns a TAVO_SHAPE_Store * gives the caller a new
// shape to own, except Update_SG_LFO_SHAPE_MORPHED, which returns the
// generator's own cached shape.
class SG
{
public:
   static constexpr int NBR_WORKING_VALUES = 64;
   // The editor never makes more; presets and the host state keep no more.
   static constexpr int MAX_SHAPES = 10;
   // Segments a shape file keeps. No shape the program makes comes near
   // this (a 512-cell grid with a jump at every line has 1025 segments);
   // more comes from a damaged file, or from edits the editor refuses.
   static constexpr int MAX_SHAPE_SEGMENTS = 4096;

   // A generator with a zero-filled record given its defaults (init_SG).
   SG ();
   // A copy that shares nothing with its source and has no child links.
   explicit SG (const SG *source);
   ~SG ();
   SG (const SG &) = delete;
   SG &operator = (const SG &) = delete;

   void init_SG ();

   void clear_SG_LFO_SHAPE ();
   void clear_SG_LFO_MORPH_START ();
   void clear_SG_LFO_MORPH_END ();
   void delete_childs ();
   void add_child (int level, int slot, int index, int control, float x, bool flag);

   TAVO_SHAPE_Store *get_Current_Follow_Curve () const;

   // Morphing.
   void Update_Morph ();
   // The morphed shape, rebuilt only when the shapes or the morph position
   // changed; the check is inline, since every slice makes it for most
   // generators.
   TAVO_SHAPE_Store *Update_SG_LFO_SHAPE_MORPHED (bool *rebuilt)
   {
      if (   SG_LFO_SHAPE_MORPHED != nullptr && ! morph_cache_dirty && morph_cached_position == get_Morph_Position ()
          && morph_cached_count == int32_t (SG_LFO_SHAPE.size ()))
         return SG_LFO_SHAPE_MORPHED;
      return rebuild_SG_LFO_SHAPE_MORPHED (rebuilt);
   }
   // Forgets the cached morphed shape; it is rebuilt when next needed.
   void Release_SG_LFO_SHAPE_MORPHED ();
   TAVO_SHAPE_Store *get_Current_Morph_Mix () const;
   TAVO_SHAPE_Store *get_Morph_Mix (int start, int end, float t, int mode) const;
   static TAVO_SHAPE_Store *Create_Morph_Extra_Point (const TAVO_SHAPE_Store *fewer, const TAVO_SHAPE_Store *more);

   // The record from a design element, in the long or the short key form.
   void load_XML_this (const juce::XmlElement *element, bool short_keys);
   // The subset that presets and the host state carry: element "PR" + slot.
   // The reader keeps at most MAX_SHAPES shapes.
   void load_XML_this_PRESET (const juce::XmlElement *element, bool short_keys);
   // The element's number and whether it carries shapes come from master
   // (a master control copy; this generator when null), the values from
   // this generator.
   void fill_XML_this_PRESET (juce::XmlElement *parent, const SG *master = nullptr) const;
   // load_XML_this_PRESET in two halves, so that a preset read off the audio
   // thread is taken over there without allocating: read the element into a
   // generator of its own (META rows included), learning whether it has
   // HS set and whether it carries its shapes; then take the values, the
   // shapes and the morph lists over from it. What this generator gave up
   // goes to staged, to be freed with it.
   void read_XML_PRESET_staged (const juce::XmlElement *element, bool short_keys, bool &has_shape, bool &with_shapes);
   void take_PRESET_from (SG &staged, bool has_shape, bool with_shapes);

   // Shapes as XML and files.
   void fill_XML_LFO_SHAPE (juce::XmlElement *parent, int index, const juce::String &tag) const;
   static TAVO_SHAPE_Store *load_XML_LFO_SHAPE (const juce::XmlElement *element);
   // Reads at most max_count shapes; a negative count sets no limit.
   void load_XML_ALL_LFO_SHAPE (const juce::XmlElement *element, int max_count = -1);
   // Replaces the file with shape index; false, the old file kept, when
   // there is no such shape or the file could not be written whole.
   bool Save_Shape_to_Path (const juce::String &path, int index) const;
   static TAVO_SHAPE_Store *Load_Current_Shape_from_Path (const juce::String &path);
   static TAVO_SHAPE_Store *Load_Current_Shape_from_Clipboard ();

   SG_DATA *data = nullptr;
   std::vector <TAVO_SHAPE_Store *> SG_LFO_SHAPE;
   // Entry i: shape i, and shape i + 1, brought to the segment count of the
   // pair (i, i + 1).
   std::vector <TAVO_SHAPE_Store *> SG_LFO_MORPH_START;
   std::vector <TAVO_SHAPE_Store *> SG_LFO_MORPH_END;
   std::vector <SG_CHILD *> SG_CHILDS;
   // Caches of the slot tree: the deepest generators below this one (not
   // owned), and the same stopping at generators that feed a control.
   std::vector <SG *> SG_BOTTOM_CHILDS;
   std::vector <SG *> SG_BOTTOM_CHILDS_STOP_AT_SGC;
   // Per-instance values, never copied.
   float working_values [NBR_WORKING_VALUES];
   TAVO_SHAPE_Store *SG_LFO_SHAPE_MORPHED = nullptr;
   // Changes whenever SG_LFO_SHAPE_MORPHED is rebuilt, and differs between
   // any two rebuilds of any generators: a value read from the morphed shape
   // stays valid while this number stays.
   uint64_t morph_version = 0;
   float morph_cached_position = -1.f;
   int32_t morph_cached_count = -1;
   bool morph_cache_dirty = false;
   // Marks the generator for removal by the slot tree.
   bool delete_mark = false;
   // Counts writes between slices that mark only this generator (a host
   // value): a modulation chain whose generators all show the count they
   // showed when it came to rest still rests.
   uint32_t outside_writes = 0;
   // The group of modulation roots whose chains run through this generator,
   // valid while the stamp is the one the groups were built with.
   int32_t rest_group = -1;
   uint32_t rest_group_stamp = 0;

   // Positions outside 0..1 would name a pair outside the morph lists.
   float get_Morph_Position () const
   {
      const float p = data->SGC_GUI_FOLLOW_OUT [SGC_MORPH];
      if (std::isnan (p))
         return 0.f;
      return (p < 0.f) ? 0.f : (p > 1.f) ? 1.f : p;
   }

private:
   // The longest of the shapes and morph lists, in segments (1 at least).
   size_t get_Morph_Room_Needed () const;
   // The current morph mix, or the mix of a morph pair; false, with into
   // left without segments, when it has too little room.
   bool fill_Current_Morph_Mix (TAVO_SHAPE_Store_Buffer &into) const;
   bool fill_Morph_Mix (int start, int end, float t, int mode, TAVO_SHAPE_Store_Buffer &into) const;

   // Where the morphed shape is built; grown by Update_Morph.
   std::unique_ptr <TAVO_SHAPE_Store_Buffer> _morph_room;
   TAVO_SHAPE_Store *rebuild_SG_LFO_SHAPE_MORPHED (bool *rebuilt);
};
