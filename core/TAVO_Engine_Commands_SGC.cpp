// Adding and removing the generator that modulates one of a generator's 18
// controls.

#include "core/TAVO_Engine_Commands.h"

#include "core/Engine_FX_Chain.h"
#include "core/UNIT_get_LABEL.h"
#include "core/files/OutsideName.h"
#include "fstb/txt/utf8/fnc.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_SYNC.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{

// Unit kinds that depend on the modulated generator.
constexpr int UNIT_OWN = -1;          // its own unit kind
constexpr int UNIT_RATE = -2;         // the rate kind of its sync kind
constexpr int UNIT_PROC_OTHER = -3;   // by its processing operator, for "Other"
constexpr int UNIT_PROC_MIXER = -4;   // by its processing operator, for "Mixer"

// Width proportion of a control outside the level table.
constexpr float WIDTH_PROPORTION_NO_LEVEL = 10.9f;

// What the generator added for each control gets: name prefix (null: the
// processing operator's name), place beside the modulated generator, display
// kind, unit kind and default position.
struct Control_Generator
{
   const char *prefix;
   // Places 0 to 2 step leftwards from the modulated generator's left edge, places 3 and up step
   // rightwards from its right edge. Rows may share a place, as "In" and "LFO Rate" both have 1.
   int place;
   int kind;
   int unit;
   float def;
};

// Indexed by control number, so the rows must stay in the order of the SGC_ constants; a row out
// of order would give a control another one's name, place and unit.
constexpr Control_Generator CONTROL_GENERATORS [SGC_COUNT] =
{
   { "In",          1, 0, UNIT_OWN,        0.f },
   { "Slide Up",    3, 0, 0,               0.f },
   { "Slide Down",  4, 0, 0,               0.f },
   { "Inertia",     5, 0, 0,               0.f },
   { "Morph",       0, 0, 7,               0.f },
   { "LFO Rate",    1, 0, UNIT_RATE,       0.81f },
   { "Sync",        2, 0, 5,               0.f },
   { "LFO Rec",     3, 0, 47,              0.5f },
   { "LFO Retrig",  4, 2, 11,              0.f },
   { "LFO Resync",  5, 2, 11,              0.f },
   { "A",           3, 0, 0,               0.f },
   { "D",           4, 0, 0,               0.1f },
   { "S",           5, 0, 14,              0.5f },
   { "R",           6, 0, 0,               0.2f },
   { "Trig",        7, 0, 11,              0.f },
   { nullptr,       7, 0, UNIT_PROC_OTHER, 0.f },
   { "Proc",        6, 0, 6,               0.f },
   { "Mixer",       8, 0, UNIT_PROC_MIXER, 0.5f }
};

constexpr int UNIT_PROC_NAME = 6;

// The processing operator that a "Proc" value strictly between 0 and 1
// selects; -1 for any other value.
int proc_index (float value)
{
   return (value > 0.f && value < 1.f) ? _SG_Proc_Index (value) : -1;
}

// Operators 1 to 24 each have a case; -1, 0 and anything above 24 fall back to own, the modulated
// generator's unit kind.
int proc_other_unit (int proc, int own)
{
   switch (proc)
   {
   case 1: case 3: case 5: case 6: case 7: case 8: case 9: case 14: case 15: case 17:
   case 20: case 21: case 22: case 23:
      return 7;
   case 2: case 4:
      return 8;
   case 10: case 11: case 12: case 13:
      return 14;
   case 16: return 12;
   case 18: return 43;
   case 19: return 44;
   case 24: return 55;
   default: return own;
   }
}

int proc_mixer_unit (int proc)
{
   switch (proc)
   {
   case 14:
   case 16: return 41;
   case 15: return 42;
   default: return 8;
   }
}

// The operator comes from the Proc control's follow output, not its current input, at the moment
// of the call. With Proc at 0 there is no operator, so "Other" gets the generator's own unit kind
// and "Mixer" gets 8.
int control_unit (const Control_Generator &cg, const SG_DATA &d)
{
   const int proc = proc_index (d.SGC_GUI_FOLLOW_OUT [SGC_PROC]);
   switch (cg.unit)
   {
   case UNIT_OWN:        return d.SG_UNIT;
   case UNIT_RATE:       return UNIT_rate_label_kind (d.SG_SYNC);
   case UNIT_PROC_OTHER: return proc_other_unit (proc, d.SG_UNIT);
   case UNIT_PROC_MIXER: return proc_mixer_unit (proc);
   default:              return cg.unit;
   }
}

float clamp01 (float x)
{
   return std::clamp (x, 0.f, 1.f);
}

} // namespace

void TAVO_Engine_Commands::SG_EDITOR_add_SGC (SG *sg, int control, bool add)
{
   if (sg == nullptr || root_node == nullptr || control < 0 || control >= SGC_COUNT)
   {
      return;
   }
   if (add)
   {
      add_control_generator (*sg, control);
   }
   else
   {
      remove_control_generator (*sg, control);
   }
}

void TAVO_Engine_Commands::add_control_generator (SG &g, int control)
{
   Engine_FX_Chain &root = *root_node;
   const SG_DATA &d = *g.data;
   const int level = d.ID_LV;

   // The smallest index that no generator of the level uses.
   bool used [MAX_LEVEL_GENERATORS + 1] = {};
   int count = 0;
   for (const SG *h : root.SG_CHAIN)
   {
      if (h->data->ID_LV != level)
      {
         continue;
      }
      ++ count;
      const int index = h->data->ID_SG;
      if (index >= 0 && index <= MAX_LEVEL_GENERATORS)
      {
         used [index] = true;
      }
   }
   // Past this test at most MAX_LEVEL_GENERATORS - 1 entries of used are set, so the search below
   // finds a free one and never returns the end. Indices 0, 1 and 3 in use give 2.
   if (count >= MAX_LEVEL_GENERATORS)
   {
      return;
   }
   const int new_index = int (std::find (std::begin (used), std::end (used), false) - std::begin (used));

   const Control_Generator &cg = CONTROL_GENERATORS [control];
   juce::String name;
   if (cg.prefix != nullptr)
   {
      name = juce::translate (cg.prefix);
   }
   else
   {
      UNIT_get_LABEL (name, UNIT_PROC_NAME, d.SGC_GUI_FOLLOW_OUT [SGC_PROC]);
   }
   name << ":" << _outside_chars_to_string (d.SG_NAME, sizeof (d.SG_NAME));

   SG *m = new SG ();
   SG_DATA &n = *m->data;
   n.ID_RK = d.ID_RK;
   n.ID_LV = level;
   n.ID_FX = d.ID_FX;
   n.ID_SG = new_index;

   const float proportion = (level >= 0 && level < Engine_FX_Chain::NBR_LEVELS) ? root.WH_P [level]
                                                                                : WIDTH_PROPORTION_NO_LEVEL;
   const float width = d.SG_GUI_H / proportion;
   float x = d.SG_GUI_X;
   if (cg.place <= 2)
   {
      // Takes one step more than the place number, so place 0 already clears the generator by one
      // width. With x 0.05 and width 0.02 the places 0, 1 and 2 give 0.03, 0.01 and 0, the last
      // one held by the clamp.
      for (int k = 0; k <= cg.place; ++k)
      {
         x = clamp01 (x - width);
      }
   }
   else
   {
      x = d.SG_GUI_X + d.SG_GUI_W + float (cg.place - 3) * width;
   }
   n.SG_GUI_X = x;
   n.SG_GUI_Y = d.SG_GUI_Y;
   n.SG_GUI_W = width;
   n.SG_GUI_H = d.SG_GUI_H;

   n.SG_GUI_SHOWS_AS = cg.kind;
   n.SG_GUI_SHOWS_IS = cg.kind;
   n.SG_GUI_SHOWS_AS_FORCED = -1;
   n.SG_UNIT = control_unit (cg, d);
   n.SG_SYNC = d.SG_SYNC;
   fstb::txt::utf8::strncpy_0 (n.SG_NAME, name.toRawUTF8 (), sizeof (n.SG_NAME));

   root.SG_CHAIN.push_back (m);
   n.SG_MODE = SG_MODE_FLW;
   n.SG_GUI_POS_DEFAULT = cg.def;
   n.SG_GUI_POS_CURRENT_IN = d.SGC_GUI_CURRENT_IN [control];
   n.SG_GUI_POS_CURRENT_OUT = d.SGC_GUI_CURRENT_OUT [control];
   n.SG_GUI_POS_FOLLOW_OUT = d.SGC_GUI_FOLLOW_OUT [control];

   // SGC_P holds the modulator's index within the level, -1 for none. It is written through g
   // because d is a const view of the same data.
   g.data->SGC_P [control] = new_index;
   root.Rebuild_FX_and_send_to_GUI (false);
}

// Clears the link, closes the gap in the level's numbering, carries the new numbers into the links
// of this level and of the child chains, and only then deletes the generator and rebuilds.
void TAVO_Engine_Commands::remove_control_generator (SG &g, int control)
{
   Engine_FX_Chain &root = *root_node;
   SG_DATA &d = *g.data;
   const int level = d.ID_LV;

   if (shape_editor_open)
   {
      root.SG_EDITOR_SGC.control_values [control] = d.SGC_GUI_CURRENT_IN [control];
      root.SG_EDITOR_SGC.connected_values [control] = d.SGC_GUI_CURRENT_IN [control];
   }

   // The old index is kept because the link is cleared before the loops that look for the
   // generator. When it is -1 nothing is deleted.
   const int old = d.SGC_P [control];
   d.SGC_P [control] = -1;
   if (control == SGC_MORPH && d.SG_MODE == SG_MODE_LFO && d.CONNECTED_TO_PARENT_SG != -1)
   {
      d.CONNECTED_TO_PARENT_SG = -1;
      d.CONNECTED_TO_PARENT_LV = -1;
   }

   // The level's generators, numbered in list order, without the removed
   // one: each keeps its place among the others, the removed one has none.
   constexpr int MAP_SIZE = MAX_LEVEL_GENERATORS;
   int list [MAP_SIZE];
   int listed = 0;
   int ordinal = 0;
   for (const SG *h : root.SG_CHAIN)
   {
      if (h->data->ID_LV != level)
      {
         continue;
      }
      // What is listed is the place in chain order, while renumber is called with ID_SG values, so
      // the two must agree: a level's indices run 0, 1, 2 and on in chain order. With indices 0 to
      // 4 and old 2, the list begins 0, 1, 3, 4, 5.
      if (h->data->ID_SG != old && listed < MAP_SIZE)
      {
         list [listed ++] = ordinal;
      }
      ++ ordinal;
   }
   for (int next = ordinal; listed < MAP_SIZE; ++next)
   {
      list [listed ++] = next;
   }
   // The list rises, so each number has one place.
   int map [MAP_SIZE];
   std::fill (std::begin (map), std::end (map), -1);
   // Leaving one number out makes the last listed value MAP_SIZE itself, so the second test keeps
   // the write inside map. With index 2 removed, map [3] becomes 2, map [4] becomes 3 and map [2]
   // stays -1.
   for (int place = 0; place < MAP_SIZE && list [place] < MAP_SIZE; ++place)
   {
      map [list [place]] = place;
   }
   // An index beyond the map keeps its value.
   const auto renumber = [&map] (int v) { return (v >= 0 && v < MAP_SIZE) ? map [v] : v; };

   for (SG *h : root.SG_CHAIN)
   {
      SG_DATA &hd = *h->data;
      if (hd.ID_LV != level)
      {
         continue;
      }
      if (old >= 0 && hd.ID_SG == old)
      {
         root.LV_delete_on_same (h, false);
      }
      else if (hd.ID_SG >= 0)
      {
         hd.ID_SG = renumber (hd.ID_SG);
         // The sweep at the end deletes by this mark, so the generators that stay must have it
         // cleared.
         h->delete_mark = false;
      }
      for (int32_t &link : hd.SGC_P)
      {
         if (link != -1)
         {
            // A link to the removed generator turns into -1, the value for no link.
            link = renumber (link);
         }
      }
   }

   if (level == 0)
   {
      for (Engine_FX_Chain *child : root.FX_CHAIN)
      {
         if (child == nullptr || child->FX == nullptr)
         {
            continue;
         }
         for (SG *p : child->FX->get_SG_List ())
         {
            SG_DATA &pd = *p->data;
            // Child generators refer to level 0 generators of the root by index, so their links
            // must follow the same renumbering or they would point to a neighbour.
            if (pd.CONNECTED_TO_PARENT_LV == 0 && pd.CONNECTED_TO_PARENT_SG >= 0)
            {
               pd.CONNECTED_TO_PARENT_SG = renumber (pd.CONNECTED_TO_PARENT_SG);
            }
         }
      }
   }

   if (old >= 0)
   {
      // The deletion waits until the links are renumbered, and the survivors keep their order, on
      // which the numbering rests.
      std::vector <SG *> kept;
      kept.reserve (root.SG_CHAIN.size ());
      for (SG *h : root.SG_CHAIN)
      {
         if (h->delete_mark)
         {
            delete h;
         }
         else
         {
            kept.push_back (h);
         }
      }
      root.SG_CHAIN.swap (kept);
   }
   root.Rebuild_FX_and_send_to_GUI (false);
}
