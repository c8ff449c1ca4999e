/*
 * Runs one effect slot by joining three things: generators that hold the parameter settings, nodes
 * that give their values per slice, and an engine picked by the effect type. The constructor
 * describes the generators, builds the engine and then loads the stored settings, while the nodes
 * arrive later through SG_Process_Construct_LEVEL_FX. process_Stereo hands the audio on once an
 * engine, a block size and the nodes are present, and otherwise returns with the buffers
 * untouched. The slot owns its engine and generators but not its nodes.
 */
#include "fxslot/Engine_FX.h"

#include "fxslot/FX_Engine_Registry.h"
#include "fxslot/FX_Param_Binding.h"
#include "fxslot/FX_Slot_Engine.h"
#include "fxslot/FX_Type_Catalogue.h"
#include "fxslot/QZ_Module.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// The element's integer by its long or short key: leading digits as atoi
// reads them, 0 when there are none or the attribute is missing, and a
// number too large for 32 bits held at the nearest limit.
int read_int_attribute (const juce::XmlElement *element, const char *long_key, const char *short_key, bool short_keys)
{
   if (element == nullptr)
   {
      return 0;
   }
   const juce::String key = juce::translate (short_keys ? short_key : long_key);
   const juce::String &text = element->getStringAttribute (key);
   // strtoll stops at the 64-bit limits on overflow, so 99999999999 and a number of thirty digits
   // both end at 2147483647 below.
   const long long value = std::strtoll (text.toRawUTF8 (), nullptr, 10);
   if (value < std::numeric_limits <int32_t>::min ())
   {
      return std::numeric_limits <int32_t>::min ();
   }
   if (value > std::numeric_limits <int32_t>::max ())
   {
      return std::numeric_limits <int32_t>::max ();
   }
   return static_cast <int> (value);
}

// Looks at direct children only and returns the first match in document order, so a later
// duplicate is ignored.
const juce::XmlElement *find_child_ignoring_case (const juce::XmlElement &element, const juce::String &tag)
{
   for (const juce::XmlElement *child : element.getChildIterator ())
   {
      if (child->getTagName ().equalsIgnoreCase (tag))
      {
         return child;
      }
   }
   return nullptr;
}

} // namespace

int Engine_FX::read_Effect_Type (const juce::XmlElement *element, bool short_keys)
{
   return read_int_attribute (element, "ID_SG", "D", short_keys);
}

Engine_FX::Engine_FX (const juce::XmlElement *element, double sample_rate, int latency, bool short_keys, fast_Bezier *bezier)
: ID_RK (read_int_attribute (element, "ID_RK", "A", short_keys))
, ID_LV (read_int_attribute (element, "ID_LV", "B", short_keys))
, ID_FX (read_int_attribute (element, "ID_FX", "C", short_keys))
, _effect_type (read_Effect_Type (element, short_keys))
{
   // A number outside the catalogue gives a slot without parameters.
   _param_count = FX_get_Param_Count (_effect_type);
   _nodes.assign (static_cast <size_t> (_param_count), nullptr);
   _nodes_ready = (_param_count == 0);
   _sgs.reserve (static_cast <size_t> (_param_count));
   for (int i = 0; i < _param_count; ++i)
   {
      SG *sg = new SG ();
      // Needs _effect_type, _param_count and the three IDs, which are set by now and get copied
      // into the generator's record.
      SG_Init_param (sg, i);
      _sgs.push_back (sg);
   }

   // The factory receives this slot while the generators hold their defaults and the node entries
   // are null; the stored settings are loaded only afterwards.
   Init_FX_Base (sample_rate, latency, bezier);

   if (element == nullptr)
   {
      return;
   }
   for (int i = 0; i < _param_count; ++i)
   {
      const juce::String tag = juce::translate ("SG") + juce::String (i);
      const juce::XmlElement *child = find_child_ignoring_case (*element, tag);
      if (child != nullptr)
      {
         _sgs [i]->load_XML_this (child, short_keys);
         // Written after the load, so the mode ends at 0 whatever the load left there.
         _sgs [i]->data->SG_PENCIL_MODE = 0;
      }
   }
}

Engine_FX::~Engine_FX ()
{
   // The engine was built with a reference to this slot, so it goes first, while the generators
   // still exist.
   delete _engine;
   _engine = nullptr;
   // The nodes belong to the chain's list.
   _nodes.clear ();
   for (SG *sg : _sgs)
   {
      delete sg;
   }
   _sgs.clear ();
}

void Engine_FX::prepareToPlay (double sample_rate, int block, int latency, fast_Bezier *bezier)
{
   if (sample_rate != _sample_rate || latency != _latency)
   {
      const FX_Type_Info *info = FX_get_Type_Info (_effect_type);
      // Builds an engine only where a real type has none yet; an existing engine is kept and just
      // told the new rate.
      if (info != nullptr && ! info->placeholder && _engine == nullptr)
      {
         Init_FX_Base (sample_rate, latency, bezier);
      }
      else
      {
         set_Samplerate (sample_rate, latency);
      }
   }
   _block = block;

   for (SG *sg : _sgs)
   {
      sg->data->SG_SAMPLE_RATE = sample_rate;
      sg->data->SG_BLOCK_SIZE = block;
   }
}

void Engine_FX::Init_FX_Base (double sample_rate, int latency, fast_Bezier *bezier)
{
   _display_counter = 0;
   // Cleared before the factory is looked up, so a type without a factory ends with a null engine
   // and not a dangling pointer.
   delete _engine;
   _engine = nullptr;

   const FX_Engine_Factory factory = FX_get_Engine_Factory (_effect_type);
   if (factory != nullptr)
   {
      const double rate = (sample_rate >= 2000.0) ? sample_rate : 44100.0;
      _engine = factory (*this, rate, latency, bezier);
   }
   set_Samplerate (sample_rate, latency);
}

void Engine_FX::set_Samplerate (double sample_rate, int latency)
{
   // Also catches a rate that is not a number.
   const double rate = (sample_rate >= 2000.0) ? sample_rate : 44100.0;
   _sample_rate = rate;
   _latency = latency;
   if (_engine != nullptr)
   {
      _engine->set_Samplerate (rate, latency);
   }
}

void Engine_FX::SG_Init_param (SG *sg, int index)
{
   FX_Param_Description desc;
   if (sg == nullptr || index >= _param_count || ! FX_Describe_Param (_effect_type, index, desc))
   {
      return;
   }
   SG_DATA &d = *sg->data;

   // Copies the full size of SG_NAME without looking for a terminator, so desc.name has to be at
   // least that large.
   std::memcpy (d.SG_NAME, desc.name, sizeof (d.SG_NAME));
   d.ID_RK = ID_RK;
   d.ID_LV = ID_LV;
   d.ID_FX = ID_FX;
   d.ID_SG = index;

   // The placeholders keep the generator's own mode, display kind and unit.
   if (desc.writes_kind)
   {
      d.SG_MODE = desc.mode;
      d.SG_GUI_SHOWS_AS = desc.shows_as;
      d.SG_UNIT = desc.unit;
   }
   d.SG_IS_ON_PARAM = desc.is_on;
   d.SG_IS_DRYWET_PARAM = desc.is_dry_wet;
   // Has to follow the block above, so that it picks up either the described display kind or the
   // generator's own.
   d.SG_GUI_SHOWS_IS = d.SG_GUI_SHOWS_AS;
   d.SG_GUI_SHOWS_AS_FORCED = -1;

   d.SG_GUI_POS_CURRENT_IN = desc.def;
   d.SG_GUI_POS_CURRENT_OUT = desc.def;
   d.SG_GUI_POS_FOLLOW_OUT = desc.def;
   d.SG_GUI_POS_DEFAULT = desc.def;

   d.SG_GUI_X = desc.x;
   d.SG_GUI_Y = desc.y;
   d.SG_GUI_W = desc.w;
   d.SG_GUI_H = desc.h;
}

void Engine_FX::SG_Process_Construct_LEVEL_FX (std::vector <SG_Processor *> *nodes, fast_Bezier *bezier)
{
   for (size_t i = 0; i < _sgs.size (); ++i)
   {
      if (_sgs [i] == nullptr)
      {
         continue;
      }
      SG_Processor *node = SG_Processor::create_for (_sgs [i], bezier);
      // The same pointer goes into both lists: the caller's list owns the node, and _nodes only
      // finds it by parameter index. A rebuild overwrites the old entries without deleting them.
      _nodes [i] = node;
      nodes->push_back (node);
   }
   // True for an empty list, so a type without parameters counts as ready; a single null node
   // makes process_Stereo return early.
   _nodes_ready = std::all_of (_nodes.begin (), _nodes.end (), [] (const SG_Processor *node) { return node != nullptr; });
}

void Engine_FX::Clear_Buffers ()
{
   if (_engine != nullptr)
   {
      _engine->Clear_Buffers ();
   }
}

void Engine_FX::Reset_DSP_State ()
{
   if (_engine != nullptr)
   {
      _engine->Reset_DSP_State ();
   }
}

void Engine_FX::Reset_As_New ()
{
   _display_counter = 0;
   if (_engine != nullptr)
   {
      _engine->Reset_As_New ();
   }
}

void Engine_FX::process_Stereo (float *left, float *right, float * /* left_2 */, float * /* right_2 */,
                                float *dry_left, float *dry_right, int *trigger_words, bool *sync_flag,
                                std::vector <WTS_Structure *> *requests, juce::MidiBuffer &midi_out,
                                int start_sample, int /* unused */, int n)
{
   // Not ready, not prepared, or a type without an engine.
   if (_sample_rate < 0.0 || _block < 0 || _engine == nullptr || ! nodes_ready ())
   {
      return;
   }
   const FX_Slice slice { left, right, dry_left, dry_right, trigger_words, sync_flag,
                          requests, &midi_out, start_sample, n };
   _engine->process_Slice (*this, slice);
}

FX_Param_Values Engine_FX::get_Param (int index) const
{
   // There is no check here: the index must be below the parameter count and the nodes must have
   // been built.
   SG_Processor *node = _nodes [index];
   return FX_Param_Values { node->out, node->stride };
}

bool Engine_FX::get_QZ_String_from_Norm (int index, float norm, char *text) const
{
   if (_effect_type < FX_TYPE_FIRST_MODULE || _effect_type >= FX_TYPE_COUNT)
   {
      return false;
   }
   // A dynamic_cast of a null engine gives null, so a slot without an engine also returns false
   // with the text untouched.
   const QZ_Module *wrapper = dynamic_cast <const QZ_Module *> (_engine);
   return wrapper != nullptr && wrapper->get_String_from_Norm (index, norm, text);
}
