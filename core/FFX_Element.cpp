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
