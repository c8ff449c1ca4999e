// The property record from a design element, and the preset subset.

#include "modulation/SG.h"
#include "modulation/SG_XML_Values.h"
#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace sg_xml;

namespace
{

// A grid of no cell would divide by zero in the shape editor.
int32_t grid_count (int32_t n)
{
   // Only the lower end is limited: 0 and negative counts become 1, and large counts pass
   // unchanged.
   return (n < 1) ? 1 : n;
}

// The shape editor's grid and pencil, as both readers take them.
void read_grid (const RecordReader &r, SG_DATA &d)
{
   d.SG_GRID_XY_LINK = r.read_int ("SG_GRID_XY_LINK", "PI", 1);
   d.SG_GRID_X = grid_count (r.read_int ("SG_GRID_X", "PJ", 16));
   d.SG_GRID_Y = grid_count (r.read_int ("SG_GRID_Y", "PK", 16));
   d.SG_GRID_SNAP = r.read_int ("SG_GRID_SNAP", "PL", 0);
   d.SG_PENCIL_MODE = r.read_int ("SG_PENCIL_MODE", "PM", 0);
}

// The values of a META parameter, under the same keys in both readers.
void read_meta (const RecordReader &r, SG_DATA &d)
{
   // The strings built by indexed are temporaries that live until the end of the full statement,
   // so their raw pointers are valid for the read call but must not be kept in a variable. Index 1
   // reads "METAFLOAT1" or "PW1".
   for (int i = 0; i < 2; ++i)
      d.METAFLOAT [i] = r.read_float (RecordReader::indexed ("METAFLOAT", i).toRawUTF8 (), RecordReader::indexed ("PW", i).toRawUTF8 (), 0.f);
   // -1 is the value of an absent entry, which is why the preset writer leaves -1 out.
   for (int i = 0; i < 2; ++i)
      d.METAINT [i] = r.read_int (RecordReader::indexed ("METAINT", i).toRawUTF8 (), RecordReader::indexed ("PX", i).toRawUTF8 (), -1);
   d.METABOOL = r.read_bool ("METABOOL0", "PY0", false);
}

// Writes a float as the whole number of 1/100000 steps that read_float expects under short keys,
// rounded to the nearest step: 0.5 becomes "50000".
juce::String short_value (float v)
{
   const double scaled = std::floor (double (v) * 100000.0 + 0.5);
   // read_float takes -1 as a missing value, so a NaN or infinity reads back as the field's
   // default. Without this test the fmin below would turn a NaN into the upper limit.
   if (! std::isfinite (scaled))
      return "-1";
   // Beyond this range the cast to int32_t would be undefined, so values above about 21474.8 in
   // size are held at the limit.
   const double lim = 2147483647.0;
   return juce::String (int32_t (std::fmax (-lim, std::fmin (lim, scaled))));
}

} // namespace

// Fills the record from one element, which must not be null. Each field read here gets its default
// when its attribute is absent, so no earlier value of it survives. Some defaults come from fields
// read before them, so the order of the reads matters in places. The shapes and the morph state
// come last.
void SG::load_XML_this (const juce::XmlElement *element, bool short_keys)
{
   const RecordReader r (*element, short_keys);
   SG_DATA &d = *data;

   d.ID_RK = r.read_int ("ID_RK", "A", 0);
   d.ID_LV = r.read_int ("ID_LV", "B", 0);
   d.ID_FX = r.read_int ("ID_FX", "C", 0);
   d.ID_SG = r.read_int ("ID_SG", "D", 0);
   r.read_text ("SG_NAME", "E", d.SG_NAME, SG_DATA::TEXT_SIZE);
   r.read_text ("SG_FINAL_LABEL", "F", d.SG_FINAL_LABEL, SG_DATA::TEXT_SIZE);

   // The brackets and the constant's name are literal text of the long key, not an index worked
   // out at run time. Renaming the constant must leave these strings alone, or existing elements
   // lose the value.
   d.SG_VPG [TAVO_VPG_VST] = r.read_int ("SG_VPG[TAVO_VPG_VST]", "GI", -1);
   d.SG_VPG [TAVO_VPG_PRESET] = r.read_int ("SG_VPG[TAVO_VPG_PRESET]", "GJ", -1);
   d.SG_VPG [TAVO_VPG_GROUP] = r.read_int ("SG_VPG[TAVO_VPG_GROUP]", "GJM", -1);
   d.SG_VPG [TAVO_VPG_LOCK] = r.read_int ("SG_VPG[TAVO_VPG_LOCK]", "GJN", -1);

   d.CONNECTED_TO_PARENT_SG = r.read_int ("CONNECTED_TO_PARENT_SG", "GA", -1);
   d.CONNECTED_TO_PARENT_LV = r.read_int ("CONNECTED_TO_PARENT_LV", "GB", -1);
   d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = r.read_int ("CONNECTED_TO_CHILD_GUI_FOLLOW_SG", "GC", -1);
   d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = r.read_int ("CONNECTED_TO_CHILD_GUI_FOLLOW_LV", "GD", -1);
   d.CONNECTED_TO_CHILD_FX_LABEL_LV = r.read_int ("CONNECTED_TO_CHILD_FX_LABEL_LV", "GE", -1);
   d.CONNECTED_TO_CHILD_FX_LABEL_FX = r.read_int ("CONNECTED_TO_CHILD_FX_LABEL_FX", "GF", -1);
   d.CONNECTED_TO_CHILD_FX_LABEL_SG = r.read_int ("CONNECTED_TO_CHILD_FX_LABEL_SG", "GG", -1);
   d.SG_COLOR_DEFAULT = r.read_color ("SG_COLOR_DEFAULT", "GH");

   d.SG_IS_MASTER = r.read_bool ("SG_IS_MASTER", "K", false);
   d.SG_IS_CONNECTED_TO_MASTER = r.read_bool ("SG_IS_CONNECTED_TO_MASTER", "L", false);
   d.SG_GENERATES_TAVO_TRIGS = r.read_bool ("SG_GENERATES_TAVO_TRIGS", "LS", false);

   d.SG_GUI_X = r.read_float ("SG_GUI_X", "MA", 0.f);
   d.SG_GUI_Y = r.read_float ("SG_GUI_Y", "MB", 0.f);
   d.SG_GUI_W = r.read_float ("SG_GUI_W", "MC", 0.1f);
   d.SG_GUI_H = r.read_float ("SG_GUI_H", "MD", 1.f);
   d.SG_MASTER_GUI_X = r.read_float ("SG_MASTER_GUI_X", "NA", -1.f);
   d.SG_MASTER_GUI_Y = r.read_float ("SG_MASTER_GUI_Y", "NB", 0.f);
   d.SG_MASTER_GUI_W = r.read_float ("SG_MASTER_GUI_W", "NC", 0.1f);
   d.SG_MASTER_GUI_H = r.read_float ("SG_MASTER_GUI_H", "ND", 1.f);
   d.SG_MASTER_FINAL_LABEL_X = r.read_float ("SG_MASTER_FINAL_LABEL_X", "NE", 0.5f);
   d.SG_MASTER_FINAL_LABEL_Y = r.read_float ("SG_MASTER_FINAL_LABEL_Y", "NF", 0.5f);
   // This and the font below must be read before the unit's size and font, which fall back on
   // them.
   d.SG_MASTER_FINAL_LABEL_HSIZE = r.read_float ("SG_MASTER_FINAL_LABEL_HSIZE", "NG", 0.25f);
   d.SG_MASTER_FINAL_LABEL_FONT = r.read_float ("SG_MASTER_FINAL_LABEL_FONT", "NH", 0.f);
   d.SG_MASTER_FINAL_UNIT_X = r.read_float ("SG_MASTER_FINAL_UNIT_X", "NI", 0.5f);
   d.SG_MASTER_FINAL_UNIT_Y = r.read_float ("SG_MASTER_FINAL_UNIT_Y", "NJ", 0.5f);
   // The unit text takes the label's size and font unless it has its own.
   d.SG_MASTER_FINAL_UNIT_HSIZE = r.read_float ("SG_MASTER_FINAL_UNIT_HSIZE", "NK", d.SG_MASTER_FINAL_LABEL_HSIZE);
   d.SG_MASTER_FINAL_UNIT_FONT = r.read_float ("SG_MASTER_FINAL_UNIT_FONT", "NL", d.SG_MASTER_FINAL_LABEL_FONT);

   d.SG_MODE = r.read_int ("SG_MODE", "O", 0);
   d.SG_GUI_POS_CURRENT_IN = r.read_float ("SG_GUI_POS_CURRENT_IN", "PA", 0.f);
   d.SG_GUI_POS_CURRENT_OUT = r.read_float ("SG_GUI_POS_CURRENT_OUT", "PB", 0.f);
   d.SG_GUI_POS_FOLLOW_OUT = r.read_float ("SG_GUI_POS_FOLLOW_OUT", "PC", 0.f);
   d.SG_GUI_POS_DEFAULT = r.read_float ("SG_GUI_POS_DEFAULT", "PD", 0.f);
   d.SG_SYNC = r.read_int ("SG_SYNC", "PE", 0);
   d.SG_SYNC_PARENT = r.read_int ("SG_SYNC_PARENT", "PF", 0);
   // read_double parses decimal text under both key sets, so "PG" holds plain seconds and not the
   // scaled whole numbers that the short keys of float fields hold.
   d.SG_SYNC_BAR_IN_SECOND = r.read_double ("SG_SYNC_BAR_IN_SECOND", "PG", 4.0);
   d.SG_STICK_SECOND_LFO_TO_HOST = r.read_bool ("SG_STICK_SECOND_LFO_TO_HOST", "PH", true);

   read_grid (r, d);
   d.SG_GUI_SHOWS_AS = r.read_int ("SG_GUI_SHOWS_AS", "PN", 0);
   d.SG_GUI_SHOWS_IS = r.read_int ("SG_GUI_SHOWS_IS", "PO", 0);
   d.SG_GUI_SHOWS_AS_FORCED = r.read_int ("SG_GUI_SHOWS_AS_FORCED", "PP", -1);

   for (int i = 0; i < SG_DATA::NBR_COLORS; ++i)
      d.SG_COLOR [i] = r.read_color (RecordReader::indexed ("SG_COLOR_", i).toRawUTF8 (), RecordReader::indexed ("H", i).toRawUTF8 ());

   // Continuous controls share two defaults of their description.
   const bool continuous = (d.SG_GUI_SHOWS_AS == 0 || d.SG_GUI_SHOWS_AS == 1 || d.SG_GUI_SHOWS_AS == 6);
   // The defaults depend on SG_GUI_SHOWS_AS, so this loop has to stay after that read. With
   // SG_GUI_SHOWS_AS at 6 and no entry for index 52, FFX_PARAM [52] becomes 1; with
   // SG_GUI_SHOWS_AS at 2 it becomes 0.
   for (int i = 0; i < SG_DATA::NBR_FFX_PARAM; ++i)
   {
      float missing = 0.f;
      if (continuous && i == 52)
         missing = 1.f;
      else if (continuous && i == 53)
         missing = 0.341f;
      d.FFX_PARAM [i] = r.read_float (RecordReader::indexed ("FFX_PARAM", i).toRawUTF8 (), RecordReader::indexed ("I", i).toRawUTF8 (), missing);
   }
   for (int i = 0; i < SG_DATA::NBR_FFX_GROUP; ++i)
      d.FFX_GROUP [i] = r.read_bool (RecordReader::indexed ("FFX_GROUP", i).toRawUTF8 (), RecordReader::indexed ("J", i).toRawUTF8 (), false);

   for (int i = 0; i < SGC_COUNT; ++i)
   {
      d.SGC_GUI_CURRENT_IN [i] = r.read_float (RecordReader::indexed ("SGC_GUI_CURRENT_IN", i).toRawUTF8 (), RecordReader::indexed ("PQ", i).toRawUTF8 (), 0.f);
      d.SGC_GUI_CURRENT_OUT [i] = r.read_float (RecordReader::indexed ("SGC_GUI_CURRENT_OUT", i).toRawUTF8 (), RecordReader::indexed ("PR", i).toRawUTF8 (), 0.f);
      d.SGC_GUI_FOLLOW_OUT [i] = r.read_float (RecordReader::indexed ("SGC_GUI_FOLLOW_OUT", i).toRawUTF8 (), RecordReader::indexed ("PS", i).toRawUTF8 (), 0.f);
      d.SGC_P [i] = r.read_int (RecordReader::indexed ("SGC_P", i).toRawUTF8 (), RecordReader::indexed ("PT", i).toRawUTF8 (), -1);
   }

   d.SG_SHAPE_MORPH_MODE = r.read_int ("SG_SHAPE_MORPH_MODE", "PU", 1);
   d.SG_UNIT = r.read_int ("SG_UNIT", "PV", 0);
   read_meta (r, d);

   // The current shapes are cleared only inside the list loader, so an element without this child
   // leaves them in place. No count limit is passed here, whereas the preset reader passes
   // MAX_SHAPES.
   if (const juce::XmlElement *shapes = find_child_ignoring_case (*element, "all_shapes"))
      load_XML_ALL_LFO_SHAPE (shapes);
   // Runs after the shapes are in place, and also when no list was found.
   Update_Morph ();
}

// Reads only the part of the record that a preset carries and leaves the other fields as they are.
// SG_MODE is not read from the element: it must be set beforehand, because it decides whether the
// META values are taken.
void SG::load_XML_this_PRESET (const juce::XmlElement *element, bool short_keys)
{
   const RecordReader r (*element, short_keys);
   SG_DATA &d = *data;

   // Positions are normalised; a foreign preset or host state may hold any number.
   d.SG_GUI_POS_CURRENT_IN = shape_math::clamp01 (r.read_float ("SG_GUI_POS_CURRENT_IN", "PA", 0.f));
   d.SG_GUI_POS_CURRENT_OUT = shape_math::clamp01 (r.read_float ("SG_GUI_POS_CURRENT_OUT", "PB", 0.f));
   d.SG_GUI_POS_FOLLOW_OUT = shape_math::clamp01 (r.read_float ("SG_GUI_POS_FOLLOW_OUT", "PC", 0.f));

   // An element without the flag counts as having a shape. When the flag is false, the grid, the
   // morph mode and the shapes keep their current values.
   if (r.read_bool ("has_shape", "HS", true))
   {
      read_grid (r, d);
      d.SG_SHAPE_MORPH_MODE = r.read_int ("SG_SHAPE_MORPH_MODE", "PU", 1);
      // A preset may carry grid values without a list; the shapes then stay, and the morph is not
      // updated because its source has not changed.
      if (const juce::XmlElement *shapes = find_child_ignoring_case (*element, "all_shapes"))
      {
         load_XML_ALL_LFO_SHAPE (shapes, MAX_SHAPES);
         Update_Morph ();
      }
   }
   else
      Update_Morph ();

   if (d.SG_MODE == SG_MODE_META)
      read_meta (r, d);
}

// Loads a preset into this object as a holding place, from which take_PRESET_from later moves it
// into the real generator. The two flags report what the element contained and must be passed on
// unchanged, since the staged record alone cannot tell a value that was read from one left at its
// earlier state.
void SG::read_XML_PRESET_staged (const juce::XmlElement *element, bool short_keys, bool &has_shape, bool &with_shapes)
{
   // Makes the reader take the META values whatever the target's mode is; the target decides by
   // its own mode whether to use them.
   data->SG_MODE = SG_MODE_META;
   load_XML_this_PRESET (element, short_keys);
   const RecordReader r (*element, short_keys);
   has_shape = r.read_bool ("has_shape", "HS", true);
   with_shapes = has_shape && find_child_ignoring_case (*element, "all_shapes") != nullptr;
   Release_SG_LFO_SHAPE_MORPHED ();
}

// Second half of a staged load: copies the plain values and exchanges the shape lists with the
// staged object. It parses nothing, and fields outside the preset subset stay as they were.
void SG::take_PRESET_from (SG &staged, bool has_shape, bool with_shapes)
{
   SG_DATA &d = *data;
   const SG_DATA &s = *staged.data;
   d.SG_GUI_POS_CURRENT_IN = s.SG_GUI_POS_CURRENT_IN;
   d.SG_GUI_POS_CURRENT_OUT = s.SG_GUI_POS_CURRENT_OUT;
   d.SG_GUI_POS_FOLLOW_OUT = s.SG_GUI_POS_FOLLOW_OUT;
   if (has_shape)
   {
      d.SG_GRID_XY_LINK = s.SG_GRID_XY_LINK;
      d.SG_GRID_X = s.SG_GRID_X;
      d.SG_GRID_Y = s.SG_GRID_Y;
      d.SG_GRID_SNAP = s.SG_GRID_SNAP;
      d.SG_PENCIL_MODE = s.SG_PENCIL_MODE;
      d.SG_SHAPE_MORPH_MODE = s.SG_SHAPE_MORPH_MODE;
   }
   if (with_shapes)
   {
      // Swapping exchanges the pointers without copying a shape. Afterwards the staged object
      // holds the previous shapes and is the one left to dispose of them. The morph lists move
      // along so that they still belong to the shapes they were built from.
      SG_LFO_SHAPE.swap (staged.SG_LFO_SHAPE);
      SG_LFO_MORPH_START.swap (staged.SG_LFO_MORPH_START);
      SG_LFO_MORPH_END.swap (staged.SG_LFO_MORPH_END);
      // As Update_Morph: the room only ever grows, and the cached shape
      // goes with the room it lives in.
      if (staged._morph_room != nullptr
          && (_morph_room == nullptr || _morph_room->capacity () < staged._morph_room->capacity ()))
      {
         // Reached when this object has no room yet or the staged one is larger; at equal capacity
         // both keep their own.
         std::swap (_morph_room, staged._morph_room);
         std::swap (SG_LFO_SHAPE_MORPHED, staged.SG_LFO_SHAPE_MORPHED);
      }
   }
   // Without new shapes the morph lists would be rebuilt from the same ones.
   if (with_shapes || ! has_shape)
      morph_cache_dirty = true;
   // Tests this generator's mode, as the staged one is in META mode after every staged read.
   if (d.SG_MODE == SG_MODE_META)
   {
      std::copy (std::begin (s.METAFLOAT), std::end (s.METAFLOAT), std::begin (d.METAFLOAT));
      std::copy (std::begin (s.METAINT), std::end (s.METAINT), std::begin (d.METAINT));
      d.METABOOL = s.METABOOL;
   }
}

// Writes the preset subset as a new child of parent, which must not be null. It uses the short
// keys, so it has to be read back with short_keys true. With a master, the preset number and the
// choice to write shapes come from the master, while the values come from this generator.
void SG::fill_XML_this_PRESET (juce::XmlElement *parent, const SG *master) const
{
   const SG_DATA &d = *data;
   const SG_DATA &m = (master != nullptr) ? *master->data : d;
   // The index counts from 0 and the tag from 1: preset 4 becomes "PR5", and -1 becomes "PR0".
   // Widening to 64 bits first keeps the addition from overflowing at the largest int32_t.
   auto *e = new juce::XmlElement ("PR" + juce::String (int64_t (m.SG_VPG [TAVO_VPG_PRESET]) + 1));

   // Zero is left out because the reader's default is 0. The same holds for the two positions
   // below.
   if (d.SG_GUI_POS_CURRENT_IN != 0.f)
      e->setAttribute ("PA", short_value (d.SG_GUI_POS_CURRENT_IN));
   if (d.SG_GUI_POS_CURRENT_OUT != 0.f)
      e->setAttribute ("PB", short_value (d.SG_GUI_POS_CURRENT_OUT));
   if (d.SG_GUI_POS_FOLLOW_OUT != 0.f)
      e->setAttribute ("PC", short_value (d.SG_GUI_POS_FOLLOW_OUT));

   const bool lfo = (m.SG_MODE == SG_MODE_LFO);
   // Written even when 0, since a missing flag would be read as true.
   e->setAttribute ("HS", lfo ? 1 : 0);
   if (lfo)
   {
      // Whole numbers go out unscaled, because read_int does not divide as read_float does.
      e->setAttribute ("PI", d.SG_GRID_XY_LINK);
      e->setAttribute ("PJ", d.SG_GRID_X);
      e->setAttribute ("PK", d.SG_GRID_Y);
      e->setAttribute ("PL", d.SG_GRID_SNAP);
      e->setAttribute ("PM", d.SG_PENCIL_MODE);
      e->setAttribute ("PU", d.SG_SHAPE_MORPH_MODE);
   }
   if (d.SG_MODE == SG_MODE_META)
   {
      // Entries equal to the defaults of read_meta are skipped here: 0 for the floats, -1 for the
      // integers and false for the flag.
      for (int i = 0; i < 2; ++i)
      {
         if (d.METAFLOAT [i] != 0.f)
            e->setAttribute ("PW" + juce::String (i), short_value (d.METAFLOAT [i]));
      }
      for (int i = 0; i < 2; ++i)
      {
         if (d.METAINT [i] != -1)
            e->setAttribute ("PX" + juce::String (i), d.METAINT [i]);
      }
      if (d.METABOOL)
         e->setAttribute ("PY0", 1);
   }
   if (lfo)
   {
      auto *shapes = new juce::XmlElement ("all_shapes");
      // On this element "HS" is the number of shapes, not the flag it is on the preset element. A
      // count of 0 is meaningful: reading it back clears the list.
      shapes->setAttribute ("HS", int (SG_LFO_SHAPE.size ()));
      for (int i = 0; i < int (SG_LFO_SHAPE.size ()); ++i)
         fill_XML_LFO_SHAPE (shapes, i, "SH" + juce::String (i));
      e->addChildElement (shapes);
   }
   // The parent takes ownership of the element and deletes it with itself.
   parent->addChildElement (e);
}
