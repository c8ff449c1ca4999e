// The preset browser's menu, tag test and stepping (mode 3).
#include "gui/presets/TAVO_SG_SELECTOR.h"

#include "gui/widgets/Parent_Command.h"

#include <algorithm>
#include <limits>

namespace
{

// Pack p has folder number FIRST_PACK + p, and a selection code is folder * stride + index. With a
// stride of 1000 the first pack's codes start at 10000.
constexpr int FIRST_PACK = 10;

} // namespace

// Cuts name down to its display form in place, whatever the result: first the bracketed tag goes,
// then the path up to the last slash. The result says whether the tag fits the folder; folder 0
// takes any name. "Bass/Growl(A10)" becomes "Growl" and fits folders 1 and 3, but not 2.
bool TAVO_SG_SELECTOR::check_if_tagged (juce::String &name, int folder, bool)
{
   juce::String tag;
   const int open = name.indexOfChar ('(');
   if (open >= 0)
   {
      const int close = name.indexOfChar (open + 1, ')');
      tag = (close >= 0) ? name.substring (open + 1, close) : name.substring (open + 1);
   }
   name = name.replace ("(" + tag + ")", {}, true);
   if (name.containsChar ('/'))
      name = name.fromLastOccurrenceOf ("/", false, true);

   if (folder == 0)
      return true;
   // Three bytes and three characters together mean plain ASCII, so t [0] to t [2] are whole
   // characters.
   if (folder < 1 || folder > 9 || tag.getNumBytesAsUTF8 () != 3 || tag.length () != 3)
      return false;
   const char *t = tag.toRawUTF8 ();
   switch (folder)
   {
   case 1:  return t [1] == '1';
   case 2:  return t [2] == '1';
   default: return t [0] == char ('A' + folder - 3);
   }
}

// Gives the smallest power of ten from 1000 up that exceeds the longest list, as far as menu ids
// allow: 1200 presets give 10000. It is worked out anew on each call, so a code reads back
// correctly only while the list sizes still give the same stride.
int TAVO_SG_SELECTOR::code_stride () const
{
   int longest = selections.size ();
   for (const auto &pack : preset_packs)
      longest = std::max (longest, pack->presets.size ());
   // Every code of every pack must fit a menu id: with very many packs the
   // stride stays short and the longest lists are cut in the menu.
   const juce::int64 folders = FIRST_PACK + juce::int64 (preset_packs.size ()) + 1;
   juce::int64 stride = 1000;
   while (longest >= stride && stride < 10000000 && folders * stride * 10 <= std::numeric_limits <int>::max ())
      stride *= 10;
   return int (stride);
}

int TAVO_SG_SELECTOR::find_pack_item (int pack, int i) const
{
   if (pack < 0 || pack >= int (preset_packs.size ()))
      return -1;
   const PRESET_PACK &p = *preset_packs [size_t (pack)];
   if (i < 0 || i >= p.presets.size ())
      return -1;
   // The same name may sit in several packs and at the top: only this
   // pack's folder counts.
   const juce::String wanted = p.name + "/" + p.presets [i];
   for (int k = 0; k < selections.size (); ++k)
   {
      const juce::String &item = selections [k];
      // An item may end in a tag, so the text before its last bracket is compared; the whole item
      // is compared too, for a name with a bracket of its own.
      const juce::String path_part = item.containsChar ('(') ? item.upToLastOccurrenceOf ("(", false, true) : item;
      if (path_part.equalsIgnoreCase (wanted) || item.equalsIgnoreCase (wanted))
         return k;
   }
   return -1;
}

Preset_Browser_Menu TAVO_SG_SELECTOR::build_preset_menu ()
{
   // Sorting reorders preset_packs itself and must come before any code is made: a pack's position
   // is part of its codes, and the other methods look packs up by it.
   if (preset_packs.size () > 1)
      std::stable_sort (preset_packs.begin (), preset_packs.end (), [] (const auto &a, const auto &b) {
         return a->name.compareIgnoreCase (b->name) < 0;
      });
   const int stride = code_stride ();

   Preset_Browser_Menu menu;
   Preset_Browser_Menu::Submenu all { "All Presets (" + juce::String (selections.size ()) + ")",
                                      selection_code / stride == 0, false, {} };
   for (int k = 0; k < std::min (selections.size (), stride); ++k)
   {
      juce::String name = selections [k];
      check_if_tagged (name, 0, false);
      // Ids are the code plus 1, because preset_menu_chosen () takes 0 as no choice.
      all.entries.push_back ({ k + 1, name, selection_code == k });
   }
   menu.submenus.push_back (std::move (all));

   for (size_t p = 0; p < preset_packs.size (); ++p)
   {
      const PRESET_PACK &pack = *preset_packs [p];
      // A pack whose codes would not fit a menu id is left out.
      if ((FIRST_PACK + juce::int64 (p) + 1) * stride > std::numeric_limits <int>::max ())
         break;
      const int base = (FIRST_PACK + int (p)) * stride;
      Preset_Browser_Menu::Submenu sub { pack.name, selection_code / stride == FIRST_PACK + int (p), true, {} };
      for (int i = 0; i < std::min (pack.presets.size (), stride); ++i)
         sub.entries.push_back ({ base + i + 1, pack.presets [i], selection_code == base + i });
      menu.submenus.push_back (std::move (sub));
   }
   return menu;
}

void TAVO_SG_SELECTOR::preset_menu_chosen (int id)
{
   if (id <= 0)
      return;
   const int stride = code_stride ();
   selection_code = id - 1;
   choice_made = true;
   if (selection_code < FIRST_PACK * stride)
      current_selection = selection_code;
   else
   {
      // With stride 1000, id 12006 is code 12005: pack 12 - 10 = 2, index 5.
      const int pack = selection_code / stride - FIRST_PACK;
      const int k = find_pack_item (pack, selection_code - (FIRST_PACK + pack) * stride);
      // No match designates no item: nothing is loaded.
      current_selection = (k >= 0) ? k : selection_code;
   }
   post_choice ();
}

// Moves by one inside the list that holds the selection and stops at its ends without wrapping or
// posting. A top list of one item is posted again in either direction.
void TAVO_SG_SELECTOR::step_preset (bool next)
{
   const int stride = code_stride ();
   if (selection_code < stride)
   {
      const int n = selections.size ();
      if (n == 1)
         selection_code = current_selection;
      else if (next && current_selection < n - 1)
         selection_code = ++current_selection;
      else if (! next && current_selection >= 1)
         selection_code = --current_selection;
      else
         return;
      post_choice ();
      return;
   }
   if (selection_code < FIRST_PACK * stride)
      return;
   const int pack = selection_code / stride - FIRST_PACK;
   if (pack >= int (preset_packs.size ()))
      return;
   const int i = selection_code - (FIRST_PACK + pack) * stride;
   const int to = next ? i + 1 : i - 1;
   if (to < 0 || to >= stride || to >= preset_packs [size_t (pack)]->presets.size ())
      return;
   const int k = find_pack_item (pack, to);
   // Without a match current_selection stays, but selection_code still moves, so the next step
   // goes on from the new entry.
   if (k >= 0)
      current_selection = k;
   selection_code = (FIRST_PACK + pack) * stride + to;
   post_choice ();
}

void TAVO_SG_SELECTOR::post_choice ()
{
   post_command_to_parent (*this, command_id);
   repaint ();
}
