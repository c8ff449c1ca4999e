#include "core/FFX_Element.h"

#include "core/files/OutsideName.h"
#include "modulation/TAVO_SHAPE_Store.h"

FFX_Element::FFX_Element (const FFX_Element &source, bool)
:  FFX_Element (source)
{
   FFX_CURVE = nullptr;
}

FFX_Element::~FFX_Element ()
{
   delete FFX_CURVE;
}

juce::String FFX_Element::text_of (const char (&text) [TEXT_SIZE])
{
   // The framework takes only strict UTF-8.
   return _outside_chars_to_string (text, TEXT_SIZE);
}

juce::String FFX_Element::name () const
{
   return text_of (FFX_NAME);
}

juce::String FFX_Element::get_help_text () const
{
   const juce::String n = name ();
   const int at = n.lastIndexOf ("::");
   return (at < 0) ? juce::String () : n.substring (at + 2);
}

juce::String FFX_Element::get_short_name () const
{
   return name ().upToFirstOccurrenceOf (":", false, false);
}

bool FFX_Element::has_label_marker () const
{
   return FFX_NAME [0] == '+' || FFX_NAME [0] == '*';
}

bool FFX_Element::has_release_marker () const
{
   return FFX_NAME [0] == '+';
}

bool FFX_Element::is_note_control () const
{
   return get_short_name ().containsIgnoreCase ("Note");
}

bool FFX_Element::is_solo () const
{
   return name ().containsIgnoreCase ("SOLO:");
}

bool FFX_Element::is_morph_menu_source () const
{
   return name ().containsIgnoreCase ("MORPHMENUSRC1");
}

bool FFX_Element::is_morph_menu_target () const
{
   return name ().containsIgnoreCase ("MORPHMENUDST1");
}

int FFX_Element::get_band () const
{
   const juce::String n = name ();
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      if (n.containsIgnoreCase (":BAND" + juce::String (b)))
         return b;
   }
   return -1;
}

int FFX_Element::get_wtsal () const
{
   const juce::String n = name ();
   for (int k = 0; k < NBR_BANDS; ++k)
   {
      if (n.contains (":WTSAL" + juce::String (k) + ":"))
         return k;
   }
   return -1;
}
