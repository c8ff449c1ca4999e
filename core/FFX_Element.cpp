#include "core/FFX_Element.h"

#include "fstb/txt/utf8/fnc.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <cstring>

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
   char terminated [TEXT_SIZE + 1];
   std::memcpy (terminated, text, TEXT_SIZE);
   terminated [TEXT_SIZE] = '\0';
   // The framework takes only valid UTF-8.
   char whole [TEXT_SIZE + 1];
   fstb::txt::utf8::strncpy_0 (whole, terminated, sizeof (whole));
   return juce::String::fromUTF8 (whole);
}
