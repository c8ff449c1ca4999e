#include "core/Engine_FX_Chain.h"

#include "core/Host_Notice_Queue.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/TAVO_HOST_PARAM_Objects.h"
#include "core/UNIT_get_LABEL.h"
#include "core/files/OutsideName.h"
#include "fstb/txt/utf8/fnc.h"
#include "modulation/SG.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr int NO_CHOICES = -1;       // unit kind outside 0 to 63
constexpr int UNRESOLVED_COUNT = -2; // counted kind without a count
constexpr int COUNTED = -3;          // the count comes from the generator

constexpr int UNIT_COUNTED = 51;
constexpr int KIND_SWITCH = 2;
constexpr int KIND_SWITCH_2 = 3;
constexpr int KIND_BIPOLAR = 1;

// The most choices that counting values within 0 to 1 (or 0 to 10) gives:
// 90 + 91 × 91.
constexpr double MAX_COUNTED = 8371.0;

// Choices of a unit kind's parameter; 0 for a float parameter.
int unit_choice_count (int unit)
{
   switch (unit)
   {
   case 1:  return 25;
   case 3:
   case 34: return 128;
   case 5:
   case 23: return 10;
   case 6:  return 48;
   case 11:
   case 22:
   case 52:
   case 55: return 2;
   case 15: return 39;
   case 17: return 17;
   case 24: return 3;
   case 25: return 11;
   case 48:
   case 63: return 9;
   case 50: return 38;
   case UNIT_COUNTED: return COUNTED;
   case 53: return 7;
   case 54: return 34;
   case 56: return 30;
   case 61:
   case 62: return 16;
   default: return (unit >= 0 && unit <= 63) ? 0 : NO_CHOICES;
   }
}

const char *float_unit_label (int unit)
{
   switch (unit)
   {
   case 13:
   case 45:
   case 46:
   case 49: return "semit.";
   case 58: return "dB";
   default: return "%";
   }
}

// The count of a counted choice from the control's description values.
int counted_choices (const SG_DATA &d)
{
   if (d.SG_GUI_SHOWS_AS != KIND_SWITCH && d.SG_GUI_SHOWS_AS != KIND_SWITCH_2)
   {
      return UNRESOLVED_COUNT;
   }
   const float scale = (d.FFX_PARAM [20] > 0.5f) ? 10.f : 1.f;
   const double a = std::floor (9.f * (d.FFX_PARAM [15] * scale));
   const double b = std::floor (9.f * (d.FFX_PARAM [16] * scale));
   const double c = std::floor (9.f * (d.FFX_PARAM [17] * scale));
   const double n = a + (b + 1.0) * (c + 1.0);
   // Not a number fails both tests.
   if (! (n > 1.0 && n <= MAX_COUNTED))
   {
      return UNRESOLVED_COUNT;
   }
   return int (n);
}

// The host-visible name: leading "+" (or else "*") marks removed, cut
// before the first ":", ";" read as a blank, blanks not doubled.
juce::String host_param_name (const char *label)
{
   juce::String name = juce::String::fromUTF8 (label, int (::strnlen (label, TAVO_HOST_PARAM::TEXT_SIZE)));
   if (name.startsWithChar ('+'))
   {
      name = name.trimCharactersAtStart ("+");
   }
   else if (name.startsWithChar ('*'))
   {
      name = name.trimCharactersAtStart ("*");
   }
   const int colon = name.indexOfChar (':');
   if (colon >= 0)
   {
      name = name.substring (0, colon);
   }
   name = name.replaceCharacter (';', ' ');
   while (name.contains ("  "))
   {
      name = name.replace ("  ", " ");
   }
   return name;
}

// A position outside 0 to 1, or not a number, is no position.
float clamp_position (float v)
{
   return (v >= 0.f) ? std::min (v, 1.f) : 0.f;
}

int default_choice (float d, int n)
{
   if (d >= 1.f)
   {
      return n - 1;
   }
   if (! (d > 0.f))
   {
      return 0;
   }
   const float steps = float (n - 1);
   const float x = std::floor ((0.5f / steps + d) * steps);
   return std::clamp (int (x), 0, n - 1);
}

} // namespace

TAVO_HOST_PARAM *Engine_FX_Chain::HOST_PARAM_get_HOST_PARAM_from_MASTER_SG (SG *copy, int master_index)
{
   const SG_DATA &d = *copy->data;
   if (d.SG_VPG [TAVO_VPG_VST] == -1)
   {
      return nullptr;
   }

   auto *record = new TAVO_HOST_PARAM;
   record->host_order = d.SG_VPG [TAVO_VPG_VST];
   record->master_index = master_index;
   const juce::String name = host_param_name (d.SG_FINAL_LABEL);
   fstb::txt::utf8::strncpy_0 (record->name, name.toRawUTF8 (), sizeof (record->name));
   const juce::ParameterID id { juce::String (record->host_order) };

   int count = unit_choice_count (d.SG_UNIT);
   if (count == COUNTED)
   {
      count = counted_choices (d);
   }

   if (count == 0)
   {
      const juce::NormalisableRange <float> range ((d.SG_GUI_SHOWS_AS == KIND_BIPOLAR) ? -100.f : 0.f, 100.f, 0.01f, 1.f);
      const float def = range.convertFrom0to1 (clamp_position (d.SG_GUI_POS_DEFAULT));
      record->has_follow = juce::String::fromUTF8 (d.SG_FINAL_LABEL, int (::strnlen (d.SG_FINAL_LABEL, sizeof (d.SG_FINAL_LABEL))))
                              .containsIgnoreCase (":HASFOL:");
      record->param_float = new TAVO_HOST_PARAM_Float (
         id, _outside_chars_to_string (record->name, sizeof (record->name)), range, def,
         juce::AudioParameterFloatAttributes ().withLabel (juce::translate (float_unit_label (d.SG_UNIT))));
      return record;
   }

   record->is_choice = true;
   record->choice_count = count;
   juce::StringArray choices;
   int def = 0;
   if (count > 0)
   {
      const float step = 1.f / float (count - 1);
      for (int i = 0; i < count; ++i)
      {
         if (d.SG_UNIT == UNIT_COUNTED)
         {
            choices.add (juce::String (i + 1));
            continue;
         }
         const float v = (i == 0) ? 0.f : (i == count - 1) ? 1.f : float (i) * step;
         juce::String text;
         UNIT_get_LABEL (text, d.SG_UNIT, v);
         choices.add (text);
      }
      def = default_choice (d.SG_GUI_POS_DEFAULT, count);
   }
   else
   {
      // The framework needs two choices at least; the value reads as 0.
      choices.add (juce::translate ("--"));
      choices.add (juce::translate ("--"));
   }
   record->param_choice = new TAVO_HOST_PARAM_Choice (id, _outside_chars_to_string (record->name, sizeof (record->name)), choices, def);
   return record;
}

void Engine_FX_Chain::HOST_PARAM_create_vector ()
{
   if (HOST_PARAM != nullptr)
   {
      return;
   }
   HOST_PARAM = new std::vector <TAVO_HOST_PARAM *> ();
   for (size_t k = 0; k < MASTER_SG_CHAIN.size (); ++k)
   {
      SG *copy = MASTER_SG_CHAIN [k];
      if (copy == nullptr || copy->data->SG_VPG [TAVO_VPG_VST] == -1)
      {
         continue;
      }
      if (TAVO_HOST_PARAM *record = HOST_PARAM_get_HOST_PARAM_from_MASTER_SG (copy, int (k)))
      {
         HOST_PARAM->push_back (record);
      }
   }
   std::stable_sort (HOST_PARAM->begin (), HOST_PARAM->end (), [] (const TAVO_HOST_PARAM *a, const TAVO_HOST_PARAM *b)
   {
      return a->host_order < b->host_order;
   });
}

void Engine_FX_Chain::HOST_PARAM_update_all_values_after_preset_Load (bool changed_only, Host_Notice_Queue *notices)
{
   Host_Notice_Queue *const told = (notices != nullptr) ? notices : host_notices;
   written_between_slices = true;
   Clear_Buffer_After_Load_Preset ();
   if (HOST_PARAM == nullptr)
   {
      return;
   }
   for (size_t i = 0; i < HOST_PARAM->size (); ++i)
   {
      TAVO_HOST_PARAM *record = (*HOST_PARAM) [i];
      if (record == nullptr)
      {
         continue;
      }
      juce::AudioProcessorParameter *p = record->get_parameter ();
      if (p == nullptr)
      {
         continue;
      }
      float v = 0.f;
      const int k = record->master_index;
      if (k >= 0 && size_t (k) < MASTER_SG_CHAIN.size () && MASTER_SG_CHAIN [size_t (k)] != nullptr)
      {
         SG_DATA &copy = *MASTER_SG_CHAIN [size_t (k)]->data;
         if (const SG *g = find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG))
         {
            v = g->data->SG_GUI_POS_CURRENT_IN;
            copy.SG_GUI_POS_CURRENT_IN = v;
         }
      }
      // What the host set or is told of the parameter: it was told every
      // value the plug-in gave it since, or is about to be.
      const float before = p->getValue ();
      p->setValue (v);
      if (told != nullptr && ! (changed_only && p->getValue () == before))
      {
         told->value (int (i));
      }
      // The block's poll compares with what the generators now hold: a
      // host that writes back its value from before the load is heard.
      record->last_value = v;
      record->last_raw = std::numeric_limits <float>::quiet_NaN ();
   }
   for (SG *g : SG_CHAIN)
   {
      g->data->SG_VALUE_WRITTEN = true;
      g->data->SG_SHAPE_CHANGED = true;
   }
}

// The first generator of the list with the copy's identity. The one found
// before is taken while the list was not loaded or rebuilt since and the
// generator still stands at its place with that identity.
SG *Engine_FX_Chain::host_param_generator (TAVO_HOST_PARAM &record, const SG_DATA &copy)
{
   const size_t i = record.generator_index;
   if (record.generator_built == generators_built && record.generator != nullptr && i < SG_CHAIN.size () && SG_CHAIN [i] == record.generator)
   {
      const SG_DATA &d = *record.generator->data;
      if (d.ID_RK == copy.ID_RK && d.ID_LV == copy.ID_LV && d.ID_FX == copy.ID_FX && d.ID_SG == copy.ID_SG)
      {
         return record.generator;
      }
   }
   record.generator = nullptr;
   record.generator_built = generators_built;
   for (size_t k = 0; k < SG_CHAIN.size (); ++k)
   {
      const SG_DATA &d = *SG_CHAIN [k]->data;
      if (d.ID_RK == copy.ID_RK && d.ID_LV == copy.ID_LV && d.ID_FX == copy.ID_FX && d.ID_SG == copy.ID_SG)
      {
         record.generator = SG_CHAIN [k];
         record.generator_index = k;
         break;
      }
   }
   return record.generator;
}

void Engine_FX_Chain::HOST_PARAM_apply_value (TAVO_HOST_PARAM &record, float value)
{
   record.last_value = value;
   const int k = record.master_index;
   if (k < 0 || size_t (k) >= MASTER_SG_CHAIN.size () || MASTER_SG_CHAIN [size_t (k)] == nullptr)
   {
      return;
   }
   SG_DATA &copy = *MASTER_SG_CHAIN [size_t (k)]->data;
   copy.SG_GUI_POS_CURRENT_IN = value;
   if (copy.ID_LV < 0)
   {
      written_between_slices = true;
      return;
   }
   const bool gesture = record.editor_gesture.load ();
   SG *g = host_param_generator (record, copy);
   if (g != nullptr)
   {
      g->data->SGC_GUI_CURRENT_IN [SGC_IN] = value;
      g->data->SG_LABEL_FLAG = gesture;
   }
   // Only a choice passes the editor's gesture on as the send flag. A
   // generator of this chain is the one just found: a second search per
   // value is dear while the host automates.
   const bool send = record.is_choice && gesture;
   // A write elsewhere than to this generator has every chain looked at again.
   if (ID_LV > copy.ID_LV || FX != nullptr || g == nullptr)
   {
      written_between_slices = true;
      if (ID_LV > copy.ID_LV || FX != nullptr)
      {
         FX_SG_KNOB_SetValue (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG, value, 0, send, false);
      }
      return;
   }
   SG_KNOB_SetValue (*g, value, 0, send);
   // Only the chains through this generator are looked at again.
   ++ g->outside_writes;
   rest_groups.mark_written (*g);
   all_resting = false;
}
