#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The preset browser's menu as plain data: one submenu for all presets,
// one per pack; an entry's id is its selection code + 1.
struct Preset_Browser_Menu
{
   struct Entry
   {
      int id;
      juce::String text;
      bool ticked;
   };
   struct Submenu
   {
      juce::String title;
      bool ticked;
      bool pack_icon;
      std::vector <Entry> entries;
   };

   // The framework's menu: separators between the submenus, the pack icon
   // beside each pack.
   juce::PopupMenu to_popup_menu () const;

   std::vector <Submenu> submenus;
};

// The pack icon, 64 x 64, drawn once and kept in the image cache.
juce::Image preset_pack_icon ();
