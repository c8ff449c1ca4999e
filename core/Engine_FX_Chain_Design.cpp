// The design document loader.

#include "core/Engine_FX_Chain.h"

#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_XML_Values.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace sg_xml;

namespace
{

constexpr const char *SPECIAL_TAGS [Engine_FX_Chain::SG_SPECIAL_COUNT] =
{
   "SG_BACK", "SG_FRONT", "SG_PLAQUE", "SG_PLAQUE2", "SG_SUPERFORM1", "SG_SUPERFORM2", "SG_SUPERFORM3"
};

const juce::XmlElement *find_path (const ChildIndex &body, const char *first, const char *second, const char *third)
{
   const juce::XmlElement *e = body.find (first);
   if (e != nullptr)
      e = find_child_ignoring_case (*e, second);
   if (e != nullptr && third != nullptr)
      e = find_child_ignoring_case (*e, third);
   return e;
}

// The count as the generator reader would take it: saturating, 0 when missing.
int64_t read_count (const juce::XmlElement &element, const char *long_key, const char *short_key, bool short_keys)
{
   const juce::String *v = RecordReader (element, short_keys).find (long_key, short_key);
   return (v == nullptr) ? 0 : parse_integer (*v);
}

bool is_control (juce::juce_wchar c)
{
   return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The preset name becomes part of preset file headers and of folder names:
// it holds no path separator, no colon and no control character, and is
// never "." or "..". Such a text leaves dest as it is.
void make_preset_name (const juce::String &text, char *dest, int size)
{
   juce::String name;
   name.preallocateBytes (text.getNumBytesAsUTF8 ());
   for (auto p = text.getCharPointer (); ! p.isEmpty (); )
   {
      const juce::juce_wchar c = p.getAndAdvance ();
      name += (c == '/' || c == '\\' || c == ':' || is_control (c)) ? juce::juce_wchar ('_') : c;
   }
   if (name.isEmpty () || name == "." || name == "..")
      return;
   copy_text (name, dest, size);
}

} // namespace

namespace
{

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;

// What one slot holds once prepared at the engine's highest rate (768 kHz,
// with the look-ahead on): its node, its effect's engine, its parameter
// generators and their modulation nodes. Measured, with a margin; the
// types not listed hold less than SLOT_BYTES.
struct Slot_Bytes
{
   int type;
   size_t bytes;
};
constexpr Slot_Bytes HEAVY_SLOTS [] =
{
   {  0, 52 * MiB },          // "Delay", also every slot without an element
   {  7, 7 * MiB },
   { 10, 2560 * KiB },
   { 11, 3584 * KiB },
   { 12, 1792 * KiB },
   { 62, 36 * MiB },
   { 71, 2560 * KiB },
   { 72, 5376 * KiB },
   { 75, 4864 * KiB },
   { 81, 5888 * KiB },
};
constexpr size_t SLOT_BYTES = 256 * KiB;
// A structure generator with its modulation node and master copy.
constexpr size_t GENERATOR_BYTES = 8 * KiB;

size_t slot_bytes (int type)
{
   for (const Slot_Bytes &heavy : HEAVY_SLOTS)
      if (heavy.type == type)
         return heavy.bytes;
   return SLOT_BYTES;
}

// Where a body's sizes are, read once for the check and the load.
struct Design_Sizes
{
   const juce::XmlElement *pgui = nullptr;
   const juce::XmlElement *chain = nullptr;
   const juce::XmlElement *structure = nullptr;
   bool short_keys = false;
   int64_t slot_count = 0;
   int64_t structure_size = 0;
   // By the estimate at the highest rate.
   size_t bytes = 0;
};

// Every slot as the loader builds it: a missing element makes a "Delay".
size_t estimate_bytes (const Design_Sizes &sizes)
{
   size_t bytes = size_t (std::max <int64_t> (sizes.structure_size, 0)) * GENERATOR_BYTES;
   if (sizes.chain == nullptr)
      return bytes;
   const ChildIndex slots (*sizes.chain);
   for (int i = 0; i < int (sizes.slot_count); ++i)
      bytes += slot_bytes (Engine_FX::read_Effect_Type (slots.find ("FX" + juce::String (i)), sizes.short_keys));
   return bytes;
}

// Every count is checked on both sides and every level against its table
// before anything changes, so that a document that would overrun the tables
// (or count down from a wrapped number) leaves the node as it was.
bool read_design_sizes (const juce::XmlElement *body, const ChildIndex &parts, Design_Sizes &sizes)
{
   if (body == nullptr || body->getFirstChildElement () == nullptr)
      return false;
   sizes.pgui = parts.find ("PGUI");
   if (sizes.pgui == nullptr)
      return false;

   // The flag has one name in both forms.
   const juce::String *sho = find_attribute (*sizes.pgui, "SHO");
   sizes.short_keys = (sho != nullptr) && parse_bool (*sho);

   sizes.chain = find_path (parts, "FXC", "FXCHAIN", nullptr);
   sizes.slot_count = (sizes.chain == nullptr) ? 0 : read_count (*sizes.chain, "FXCHAIN_size", "A", sizes.short_keys);
   if (sizes.slot_count < 0 || sizes.slot_count > Engine_FX_Chain::MAX_DESIGN_SLOTS)
      return false;

   sizes.structure = find_path (parts, "SGC", "SGCHAIN", "Structure");
   sizes.structure_size = (sizes.structure == nullptr) ? 0
      : read_count (*sizes.structure, "structure_size", "As", sizes.short_keys);
   if (sizes.structure_size < 0 || sizes.structure_size > Engine_FX_Chain::MAX_DESIGN_STRUCTURE)
      return false;
   if (sizes.structure_size >= 1)
   {
      const ChildIndex elements (*sizes.structure);
      for (int k = 0; k < int (sizes.structure_size); ++k)
      {
         const juce::XmlElement *e = elements.find ("SG" + juce::String (k));
         if (e == nullptr)
            continue;
         const int level = RecordReader (*e, sizes.short_keys).read_int ("ID_LV", "B", 0);
         if (level >= Engine_FX_Chain::NBR_LEVELS)
            return false;
      }
   }
   sizes.bytes = estimate_bytes (sizes);
   return true;
}

// The sizes, and a design that the engine can hold.
bool accept_design (const juce::XmlElement *body, const ChildIndex &parts, Design_Sizes &sizes)
{
   return read_design_sizes (body, parts, sizes) && sizes.bytes <= Engine_FX_Chain::MAX_DESIGN_BYTES;
}

} // namespace

bool Engine_FX_Chain::check_XML_TAVO_FX (const juce::XmlElement *body)
{
   if (body == nullptr)
      return false;
   const ChildIndex parts (*body);
   Design_Sizes sizes;
   return accept_design (body, parts, sizes);
}

size_t Engine_FX_Chain::estimate_XML_TAVO_FX_bytes (const juce::XmlElement *body)
{
   if (body == nullptr)
      return 0;
   const ChildIndex parts (*body);
   Design_Sizes sizes;
   return read_design_sizes (body, parts, sizes) ? sizes.bytes : 0;
}

bool Engine_FX_Chain::load_XML_TAVO_FX (const juce::XmlElement *body, std::vector <SG_Processor *> *pool_)
{
   if (body == nullptr)
      return false;
   const ChildIndex parts (*body);
   Design_Sizes sizes;
   if (! accept_design (body, parts, sizes))
      return false;
   const juce::XmlElement *pgui = sizes.pgui;
   const juce::XmlElement *chain = sizes.chain;
   const juce::XmlElement *structure = sizes.structure;
   const bool short_keys = sizes.short_keys;
   const int64_t slot_count = sizes.slot_count;
   const int64_t structure_size = sizes.structure_size;
   std::unique_ptr <ChildIndex> structure_elements;
   if (structure_size >= 1)
      structure_elements = std::make_unique <ChildIndex> (*structure);

   const RecordReader gui (*pgui, short_keys);
   VELQ_Lock_WH_Proportion = gui.read_float ("VELQ_Lock_WH_Proportion", "A", 6.5f);
   VELQ_Lock_WH = gui.read_bool ("VELQ_Lock_WH", "B", false);
   VELQ_openGL_currently_edited = gui.read_int ("VELQ_openGL_currently_edited", "D", 0);
   MASTER_show_VELQ = 2;
   Global_SCREEN_DIV = gui.read_float ("Global_SCREEN_DIV", "G", 0.75f);
   if (const juce::String *name = gui.find ("TEMP_DEV_NAME_FOR_PRESET", "H"))
      make_preset_name (*name, TEMP_DEV_NAME_FOR_PRESET, TEXT_SIZE);

   if (chain != nullptr)
   {
      for (Engine_FX_Chain *child : FX_CHAIN)
         delete child;
      std::vector <Engine_FX_Chain *> ().swap (FX_CHAIN);

      const ChildIndex slots (*chain);
      for (int i = 0; i < int (slot_count); ++i)
      {
         const juce::XmlElement *e = slots.find ("FX" + juce::String (i));
         auto *fx = new Engine_FX (e, sample_rate, latency, short_keys, bezier);
         auto *child = new Engine_FX_Chain (ID_RK, -1, int (FX_CHAIN.size ()), bezier, pool_, HOST_PARAM);
         child->FX = fx;
         FX_CHAIN.push_back (child);
         prepareToPlay (sample_rate, latency);
      }
   }

   if (structure_elements != nullptr)
   {
      std::vector <SG *> generators;
      for (int k = 0; k < int (structure_size); ++k)
      {
         const juce::XmlElement *e = structure_elements->find ("SG" + juce::String (k));
         if (e == nullptr)
            continue;
         SG *sg = new SG ();
         sg->load_XML_this (e, short_keys);
         generators.push_back (sg);
      }
      for (SG *sg : SG_CHAIN)
         delete sg;
      SG_CHAIN.swap (generators);
      ++ generators_built;
   }

   for (int i = 0; i < SG_SPECIAL_COUNT; ++i)
   {
      const juce::XmlElement *e = parts.find (SPECIAL_TAGS [i]);
      if (SG_SPECIAL [i] != nullptr && e != nullptr)
         SG_SPECIAL [i]->load_XML_this (e, short_keys);
   }

   int highest = -1;
   for (const SG *sg : SG_CHAIN)
      highest = std::max (highest, int (sg->data->ID_LV));
   highest = std::min (highest, NBR_LEVELS - 1);
   for (int i = 0; i < NBR_LEVELS; ++i)
   {
      WH_P [i] = 13.0f;
      WH_C [i] = 21;
      WH_S [i] = true;
      std::memset (WH_N [i], 0, sizeof (WH_N [i]));
      if (i > highest)
         continue;
      const juce::String n (i);
      WH_P [i] = gui.read_float (("WH_P" + n).toRawUTF8 (), ("EP" + n).toRawUTF8 (), 13.0f);
      WH_C [i] = gui.read_int (("WH_C" + n).toRawUTF8 (), ("EC" + n).toRawUTF8 (), 21);
      WH_S [i] = gui.read_bool (("WH_S" + n).toRawUTF8 (), ("ES" + n).toRawUTF8 (), true);
      gui.read_text (("WH_N" + n).toRawUTF8 (), ("EN" + n).toRawUTF8 (), WH_N [i], TEXT_SIZE);
   }
   return true;
}
