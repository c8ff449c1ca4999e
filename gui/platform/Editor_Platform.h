#pragma once

#include "gui/platform/Clock.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/Display_Geometry.h"
#include "gui/platform/Fonts.h"
#include "gui/platform/Keys_Pointer.h"

// The platform seams a component of the editor uses, handed down from the
// editor; the owner of the implementations outlives every component.
struct Editor_Platform
{
   Dialogs &dialogs;
   Clock &clock;
   Display_Geometry &display;
   Keys_Pointer &keys;
   Fonts &fonts;
};

// The real implementations, owned by the editor.
class System_Platform
{
public:
   Editor_Platform platform () { return { dialogs, clock, display, keys, fonts }; }

   Juce_Dialogs dialogs;
   System_Clock clock;
   Desktop_Geometry display;
   System_Keys_Pointer keys;
   System_Fonts fonts;
};
