/*
 * Keeps the graph of generators consistent and rebuilds what hangs on it. Links are stored as
 * level and index numbers, not as pointers, so a change of numbering has to be carried into the
 * links of the generators and of the slot parameters in the child nodes. A rebuild first repairs
 * the chain (drop, sort, renumber, child records, display kinds), then closes empty levels, makes
 * the master copies and constructs the processing nodes. Each stage reads what the one before it
 * left, so their order matters. The lookups and the knob setters work on the same chains between
 * rebuilds.
 */
#include "core/Engine_FX_Chain.h"

#include "core/COMMAND_POST.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace
{

// Bottom-list walks deeper than this do not descend further.
constexpr int MAX_WALK_DEPTH = 512;

// From this index on a generator counts as having no index when the levels
// are renumbered.
constexpr int32_t NO_INDEX_FROM = 10000000;

// Wider than this, relative to the level's proportion, a control is narrowed.
constexpr float WIDTH_RATIO_LIMIT = 1.2f;

// The step of the master-list walk at which a master-connected generator of
// each display kind is copied; 0 never.
constexpr int MASTER_STEP_OF_KIND [12] = { 15, 16, 21, 21, 7, 7, 17, 1, 27, 0, 0, 33 };
constexpr int MASTER_STEP_LAST = 38;

struct Special_Step
{
   int step;
   int special;
};

constexpr Special_Step SPECIAL_STEPS [] =
{
   { 1, Engine_FX_Chain::SG_SPECIAL_BACK },
   { 2, Engine_FX_Chain::SG_SPECIAL_PLAQUE },
   { 3, Engine_FX_Chain::SG_SPECIAL_PLAQUE2 },
   { 4, Engine_FX_Chain::SG_SPECIAL_SUPERFORM1 },
   { 5, Engine_FX_Chain::SG_SPECIAL_SUPERFORM2 },
   { 6, Engine_FX_Chain::SG_SPECIAL_SUPERFORM3 },
   { 27, Engine_FX_Chain::SG_SPECIAL_FRONT }
};

// Display kind of a top generator whose driven generators are all reached
// through one of its controls: the triggers show as switches, the mixer as
// a bipolar knob.
constexpr int CONTROL_KIND [SGC_COUNT] = { 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 2, 0, 0, 1 };

// Processing operators 10 to 13 make a top generator show as kind 4.
constexpr int PROC_KIND_4_FIRST = 10;
constexpr int PROC_KIND_4_LAST = 13;
constexpr int PROC_LAST = 47;

// Guards each use of a level as an index into tables such as WH_P and the list of present levels.
bool is_level (int lv)
{
   return lv >= 0 && lv < Engine_FX_Chain::NBR_LEVELS;
}

// A kind outside the table gives 0, a step that the walk never reaches because it starts at 1, so
// such a generator gets no copy.
int master_step_of_kind (int kind)
{
   return (kind >= 0 && kind < int (std::size (MASTER_STEP_OF_KIND))) ? MASTER_STEP_OF_KIND [kind] : 0;
}

int special_of_step (int step)
{
   for (const Special_Step &s : SPECIAL_STEPS)
   {
      if (s.step == step)
      {
         return s.special;
      }
   }
   return -1;
}

// The processing operator that a "Proc" value selects.
int proc_index (float v)
{
   if (v >= 1.f)
   {
      return PROC_LAST;
   }
   // The negated test also sends a value that is not a number to operator 0, before it could reach
   // the conversion to int.
   if (! (v > 0.f))
   {
      return 0;
   }
   // 1/94 is half of one step of 1/47, so this rounds to the nearest operator: 0.25 gives 11.75 +
   // 0.5 = 12.25, hence 12.
   const float x = std::floor ((v + 1.f / 94.f) * float (PROC_LAST));
   return (x >= float (PROC_LAST)) ? PROC_LAST : int (x);
}

// Grows the control to the left and keeps its right edge: x 0.5 and width 0.1 become x 0.43 and
// width 0.17, and both end at 0.6.
void widen (SG_DATA &d)
{
   d.SG_GUI_X -= 0.7f * d.SG_GUI_W;
   d.SG_GUI_W *= 1.7f;
}

// Undoes widen.
void narrow (SG_DATA &d)
{
   // The width goes first, because the shift of x is 0.7 of the narrow width: 0.17 becomes 0.1,
   // then x 0.43 becomes 0.5.
   d.SG_GUI_W /= 1.7f;
   d.SG_GUI_X += 0.7f * d.SG_GUI_W;
}

bool has_control_link (const SG_DATA &d)
{
   return std::any_of (std::begin (d.SGC_P), std::end (d.SGC_P), [] (int32_t p) { return p != -1; });
}

// Level in the upper half, index in the lower, so keys sort by level first. The index passes
// through uint32_t so that a negative one does not spread its sign into the level half.
uint64_t identity_key (int32_t lv, int32_t sg)
{
   return (uint64_t (uint32_t (lv)) << 32) | uint32_t (sg);
}

// The identities (level, index) that a generator must carry to drive the
// given one: its parent link and its control links. Duplicates removed.
int driver_keys (const SG_DATA &d, uint64_t (&keys) [SGC_COUNT + 1])
{
   // A driver linked both as parent and as control is listed once, so it is counted once and later
   // taken off once. The array has room for one parent and one key per control.
   int n = 0;
   const auto add = [&] (uint64_t key)
   {
      if (std::find (keys, keys + n, key) == keys + n)
      {
         keys [n ++] = key;
      }
   };
   if (d.CONNECTED_TO_PARENT_SG != -1)
   {
      add (identity_key (d.CONNECTED_TO_PARENT_LV, d.CONNECTED_TO_PARENT_SG));
   }
   for (int32_t p : d.SGC_P)
   {
      if (p != -1)
      {
         // A control link holds an index alone; its level is that of the generator carrying it.
         add (identity_key (d.ID_LV, p));
      }
   }
   return n;
}

} // namespace

// Tells how a drives b: 1 through b's parent link, 2 through one of b's control links, 0 not at
// all. The parent link is tested first, so a b linked both ways gives 1 and leaves control at -1.
// With several control links to a, the lowest control number is reported.
int Engine_FX_Chain::are_they_parent_and_child (const SG *a, const SG *b, int *control)
{
   if (control != nullptr)
   {
      *control = -1;
   }
   const SG_DATA &da = *a->data;
   const SG_DATA &db = *b->data;
   // A link of -1 names nobody, whatever a's own index is.
   if (   db.CONNECTED_TO_PARENT_SG != -1
       && db.CONNECTED_TO_PARENT_LV == da.ID_LV && db.CONNECTED_TO_PARENT_SG == da.ID_SG)
   {
      return 1;
   }
   // Control links name no level, so an equal index on another level must not count as a match.
   if (db.ID_LV != da.ID_LV)
   {
      return 0;
   }
   for (int i = 0; i < SGC_COUNT; ++i)
   {
      if (db.SGC_P [i] != -1 && db.SGC_P [i] == da.ID_SG)
      {
         if (control != nullptr)
         {
            *control = i;
         }
         return 2;
      }
   }
   return 0;
}

SG *Engine_FX_Chain::find_SG (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG) const
{
   for (SG *g : SG_CHAIN)
   {
      const SG_DATA &d = *g->data;
      if (d.ID_RK == ID_RK_ && d.ID_LV == ID_LV_ && d.ID_FX == ID_FX_ && d.ID_SG == ID_SG)
      {
         return g;
      }
   }
   return nullptr;
}

// A level of 0 or more names a generator of this chain; a negative one names a parameter of the
// effect in slot ID_FX_, in which case the rack number plays no part.
SG *Engine_FX_Chain::find_SG_or_FX_Param (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG) const
{
   if (ID_LV_ >= 0)
   {
      return find_SG (ID_RK_, ID_LV_, ID_FX_, ID_SG);
   }
   if (ID_FX_ < 0 || size_t (ID_FX_) >= FX_CHAIN.size ())
   {
      return nullptr;
   }
   const Engine_FX_Chain *node = FX_CHAIN [size_t (ID_FX_)];
   if (node == nullptr || node->FX == nullptr)
   {
      return nullptr;
   }
   const std::vector <SG *> &params = node->FX->get_SG_List ();
   if (params.empty ())
   {
      return nullptr;
   }
   // The index is clamped rather than refused: with 5 parameters, 9 gives the last one (4) and -1
   // the first. The empty list was excluded above, so size () - 1 cannot wrap.
   const size_t index = (ID_SG < 0) ? 0 : std::min (size_t (ID_SG), params.size () - 1);
   return params [index];
}

// Special copies are passed over, so a decoration is never taken for a control with the same
// identity. The position is written on a hit only; a caller must not read it after a null result.
SG *Engine_FX_Chain::find_MASTER_SG (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG, int *position) const
{
   for (size_t k = 0; k < MASTER_SG_CHAIN.size (); ++k)
   {
      SG *copy = MASTER_SG_CHAIN [k];
      if (copy == nullptr)
      {
         continue;
      }
      const SG_DATA &d = *copy->data;
      if (   ! d.SG_IS_SPECIAL
          && d.ID_RK == ID_RK_ && d.ID_LV == ID_LV_ && d.ID_FX == ID_FX_ && d.ID_SG == ID_SG)
      {
         if (position != nullptr)
         {
            *position = int (k);
         }
         return copy;
      }
   }
   return nullptr;
}

// The walk marks the generators it is inside (the link-check mark), so that
// a ring of links adds nothing instead of recursing forever.
void Engine_FX_Chain::bottom_list_walk (SG *sg, bool stop_at_control, int depth)
{
   // The two kinds of list are kept apart, and the choice made here must match the one for the
   // child's list below.
   std::vector <SG *> &out = stop_at_control ? sg->SG_BOTTOM_CHILDS_STOP_AT_SGC : sg->SG_BOTTOM_CHILDS;
   sg->data->SG_LINK_CHECKED = true;
   for (const SG_CHILD *record : sg->SG_CHILDS)
   {
      if (stop_at_control && record->control != -1)
      {
         continue;
      }
      SG *child = find_SG_or_FX_Param (0, record->level, record->slot, record->index);
      // A marked child is one the walk is still inside. Skipping it also means that child is never
      // sg itself, so a list is not inserted into itself further down.
      if (child == nullptr || child->data->SG_LINK_CHECKED)
      {
         continue;
      }
      const std::vector <SG *> &below = stop_at_control ? child->SG_BOTTOM_CHILDS_STOP_AT_SGC : child->SG_BOTTOM_CHILDS;
      // A filled list from an earlier walk is reused. An empty one may mean "not walked yet" or
      // "drives nothing"; walking again settles which.
      if (below.empty () && depth + 1 < MAX_WALK_DEPTH)
      {
         bottom_list_walk (child, stop_at_control, depth + 1);
      }
      // Still empty after the walk: the child is itself an end point. It also counts as one when
      // its own children were all skipped or the depth limit was reached.
      if (below.empty ())
      {
         out.push_back (child);
      }
      else
      {
         out.insert (out.end (), below.begin (), below.end ());
      }
   }
   // The mark covers only the current path, so a generator may be reached again by another path.
   // What lies below it is then listed once per path.
   sg->data->SG_LINK_CHECKED = false;
}

// The list belongs to the generator and is filled on the first call that finds it empty. A filled
// one is returned as it stands, so a change of links needs the child records rebuilt first.
std::vector <SG *> *Engine_FX_Chain::find_most_bottom_child_list (SG *sg)
{
   if (sg == nullptr)
   {
      return nullptr;
   }
   if (sg->SG_BOTTOM_CHILDS.empty ())
   {
      bottom_list_walk (sg, false, 0);
   }
   return &sg->SG_BOTTOM_CHILDS;
}

// As above, but branches entered through a control link are left out, so the list may be empty
// although the generator drives something.
std::vector <SG *> *Engine_FX_Chain::find_most_bottom_child_list_STOP_AT_SGC (SG *sg)
{
   if (sg == nullptr)
   {
      return nullptr;
   }
   if (sg->SG_BOTTOM_CHILDS_STOP_AT_SGC.empty ())
   {
      bottom_list_walk (sg, true, 0);
   }
   return &sg->SG_BOTTOM_CHILDS_STOP_AT_SGC;
}

// Lowers by one every generator level and parent level from the given one upward: with level 3,
// level 3 becomes 2 and 4 becomes 3, while 2 stays. The caller makes sure that the level below the
// given one is empty, otherwise two levels would merge.
void Engine_FX_Chain::Down_SG_CHAIN_One_Level_Above_Level (int level)
{
   if (level < 1)
   {
      return;
   }
   // In a slot node only the parent links of the parameters move; the parameters' own level is
   // left alone.
   if (FX != nullptr)
   {
      for (SG *p : FX->get_SG_List ())
      {
         if (p->data->CONNECTED_TO_PARENT_LV >= level)
         {
            -- p->data->CONNECTED_TO_PARENT_LV;
         }
      }
      return;
   }
   if (SG_CHAIN.empty ())
   {
      return;
   }
   for (SG *g : SG_CHAIN)
   {
      SG_DATA &d = *g->data;
      if (d.ID_LV >= level)
      {
         -- d.ID_LV;
      }
      if (d.CONNECTED_TO_PARENT_LV >= level)
      {
         -- d.CONNECTED_TO_PARENT_LV;
      }
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->Down_SG_CHAIN_One_Level_Above_Level (level);
      }
   }
   // The two top entries keep their values.
   if (level <= NBR_LEVELS - 2)
   {
      // The per-level tables move along with the generators: with level 3, row 3 overwrites row 2
      // of the vanished level, and so on. The loop must run upward, as each row is read before it
      // is overwritten.
      for (int i = level - 1; i <= NBR_LEVELS - 3; ++i)
      {
         WH_P [i] = WH_P [i + 1];
         WH_S [i] = WH_S [i + 1];
         WH_C [i] = WH_C [i + 1];
         std::memcpy (WH_N [i], WH_N [i + 1], sizeof (WH_N [i]));
      }
   }
}

// Carries a renamed generator into the slot parameters. A node without an effect only hands the
// call on to its children. The parent link and the follow link are compared separately, so one can
// change without the other.
void Engine_FX_Chain::Global_Reassign_FX_CHAIN (int old_lv, int old_sg, int new_lv, int new_sg)
{
   if (FX == nullptr)
   {
      for (Engine_FX_Chain *child : FX_CHAIN)
      {
         if (child != nullptr)
         {
            child->Global_Reassign_FX_CHAIN (old_lv, old_sg, new_lv, new_sg);
         }
      }
      return;
   }
   for (SG *p : FX->get_SG_List ())
   {
      SG_DATA &d = *p->data;
      if (d.CONNECTED_TO_PARENT_LV == old_lv && d.CONNECTED_TO_PARENT_SG == old_sg)
      {
         d.CONNECTED_TO_PARENT_LV = new_lv;
         d.CONNECTED_TO_PARENT_SG = new_sg;
      }
      if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV == old_lv && d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG == old_sg)
      {
         d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = new_lv;
         d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = new_sg;
      }
   }
}

// Marks sg and what its control links reach on the same level; nothing is freed here. The unnamed
// flag has no effect.
void Engine_FX_Chain::LV_delete_on_same (SG *sg, bool)
{
   if (sg == nullptr)
   {
      return;
   }
   // Depth first in control order, as a recursion would go, without
   // recursing: control links may chain through every generator of a level.
   // A marked generator's index is -1, which no link names, so rings end.
   struct Frame
   {
      SG *sg;
      // The control to look at next once the walk comes back to this generator.
      int next_control;
   };
   const auto mark = [] (SG *g)
   {
      g->data->ID_SG = -1;
      g->delete_mark = true;
   };
   std::vector <Frame> stack;
   mark (sg);
   stack.push_back ({ sg, 0 });
   while (! stack.empty ())
   {
      Frame &top = stack.back ();
      if (top.next_control >= SGC_COUNT)
      {
         stack.pop_back ();
         continue;
      }
      const SG_DATA &d = *top.sg->data;
      // The counter moves on before the push below: push_back may reallocate the stack, after
      // which top must not be used.
      const int32_t link = d.SGC_P [top.next_control ++];
      if (link == -1)
      {
         continue;
      }
      // Marking changed the index alone, so the rack, level and slot in d still serve for the
      // search.
      SG *target = find_SG (d.ID_RK, d.ID_LV, d.ID_FX, link);
      if (target != nullptr)
      {
         mark (target);
         stack.push_back ({ target, 0 });
      }
   }
}

// Sets a value by identity. While the node's level lies above the wanted one, the call goes down
// into slot ID_FX_; a missing slot ends it without effect.
void Engine_FX_Chain::FX_SG_KNOB_SetValue (int ID_RK_, int ID_LV_, int ID_FX_, int ID_SG, float value, int mode,
                                           bool send, bool)
{
   Engine_FX_Chain *node = this;
   while (node->ID_LV > ID_LV_)
   {
      if (ID_FX_ < 0 || size_t (ID_FX_) >= node->FX_CHAIN.size () || node->FX_CHAIN [size_t (ID_FX_)] == nullptr)
      {
         return;
      }
      node = node->FX_CHAIN [size_t (ID_FX_)];
      send = false;
   }

   if (node->FX != nullptr)
   {
      std::vector <SG *> &params = node->FX->get_SG_List ();
      if (ID_SG < 0 || size_t (ID_SG) >= params.size ())
      {
         return;
      }
      SG_DATA &d = *params [size_t (ID_SG)]->data;
      // An unchanged parameter value is dropped here, so it sends no label. The mode is not looked
      // at for slot parameters.
      if (d.SG_GUI_POS_CURRENT_IN != value)
      {
         d.SG_GUI_POS_CURRENT_IN = value;
         node->Send_Label_Value_for_this_sg (params [size_t (ID_SG)], false);
      }
      return;
   }

   if (SG *s = find_SG (ID_RK_, ID_LV_, ID_FX_, ID_SG))
   {
      SG_KNOB_SetValue (*s, value, mode, send);
   }
}

// Mode 0 stores the position and sends the label; mode 5 stores it and goes through the master
// control's label instead. Other modes change nothing.
void Engine_FX_Chain::SG_KNOB_SetValue (SG &s, float value, int mode, bool send)
{
   SG_DATA &d = *s.data;
   if (mode == 5)
   {
      if (d.SG_IS_CONNECTED_TO_MASTER && find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr) != nullptr)
      {
         FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, true, nullptr, false);
      }
      d.SG_GUI_POS_CURRENT_IN = value;
   }
   else if (mode == 0)
   {
      // An equal value normally ends here, but the label flag lets it through:
      // HOST_PARAM_apply_value raises it during an editor gesture, so the label is sent even when
      // the position did not move.
      if (d.SG_GUI_POS_CURRENT_IN == value && ! d.SG_LABEL_FLAG)
      {
         return;
      }
      d.SG_GUI_POS_CURRENT_IN = value;
      Send_Label_Value_for_this_sg (&s, send);
   }
}

// Install swaps the lists, so afterwards copies holds the former ones, which are deleted here.
// Deleting before the swap would leave MASTER_SG_CHAIN with dangling pointers.
void Engine_FX_Chain::MASTER_SG_CHAIN_Rebuild ()
{
   std::vector <SG *> copies = MASTER_SG_CHAIN_Make ();
   MASTER_SG_CHAIN_Install (copies);
   for (SG *old : copies)
   {
      delete old;
   }
}

// Builds the new copies without touching the list in use; the caller owns them until they are
// installed.
std::vector <SG *> Engine_FX_Chain::MASTER_SG_CHAIN_Make () const
{
   std::vector <SG *> copies;
   // The outer loop runs over the steps, so the list is ordered by step and, within a step, by
   // place in SG_CHAIN. This order fixes the positions that find_MASTER_SG reports and that host
   // parameter records keep as master_index.
   for (int step = 1; step <= MASTER_STEP_LAST; ++step)
   {
      const int special = special_of_step (step);
      if (special >= 0)
      {
         // The record only: a decoration copy keeps the default shape.
         SG *copy = new SG ();
         *copy->data = *SG_SPECIAL [special]->data;
         copies.push_back (copy);
         continue;
      }
      for (size_t i = 0; i < SG_CHAIN.size (); ++i)
      {
         const SG *source = SG_CHAIN [i];
         const SG_DATA &s = *source->data;
         if (! s.SG_IS_CONNECTED_TO_MASTER || master_step_of_kind (s.SG_GUI_SHOWS_AS) != step)
         {
            continue;
         }
         SG *copy = new SG (source);
         SG_DATA &d = *copy->data;
         d.SG_IS_MASTER = true;
         d.SG_IS_CONNECTED_TO_MASTER = false;
         // A negative x says that no place on the master panel was stored.
         if (s.SG_MASTER_GUI_X < 0.f)
         {
            // A default grid of 10 by 2 places.
            const int r = int (i % 20);
            // Generator 33 has r = 13, which gives x 0.3 and y 0.5. Since r repeats every 20,
            // generator 13 would get the same place.
            d.SG_GUI_X = float (r % 10) * 0.1f;
            d.SG_GUI_Y = float (r / 10) * 0.5f;
            d.SG_GUI_W = 0.1f;
            d.SG_GUI_H = 0.5f;
         }
         else
         {
            d.SG_GUI_X = s.SG_MASTER_GUI_X;
            d.SG_GUI_Y = s.SG_MASTER_GUI_Y;
            d.SG_GUI_W = s.SG_MASTER_GUI_W;
            d.SG_GUI_H = s.SG_MASTER_GUI_H;
         }
         copies.push_back (copy);
      }
   }
   // The scene's controls are built from these copies before they are put
   // in place: they know their host parameters already.
   assign_host_param_indices (copies);
   return copies;
}

// Puts new copies in place and hands the former list back through the argument for the caller to
// delete.
void Engine_FX_Chain::MASTER_SG_CHAIN_Install (std::vector <SG *> &copies)
{
   // The new count makes host_param_generator search afresh instead of taking the generator it
   // remembered.
   ++ generators_built;
   MASTER_SG_CHAIN.swap (copies);
   // On the first install there were no records yet when the copies were made, so their indices
   // are assigned now. Later rebuilds keep the existing records, and with them the parameters.
   if (HOST_PARAM == nullptr)
   {
      HOST_PARAM_create_vector ();
      assign_host_param_indices (MASTER_SG_CHAIN);
   }
}

// Joins two numberings: k is the place among the master copies, j the place in HOST_PARAM, which
// is sorted by host order. The search through the records is therefore by master_index, not by
// position.
void Engine_FX_Chain::assign_host_param_indices (std::vector <SG *> &copies) const
{
   if (HOST_PARAM == nullptr)
   {
      return;
   }
   for (size_t k = 0; k < copies.size (); ++k)
   {
      SG_DATA &d = *copies [k]->data;
      if (d.SG_VPG [TAVO_VPG_VST] == -1)
      {
         continue;
      }
      // Reset first, so a copy for which no record is found ends with -1 rather than an index from
      // its source.
      d.SG_HOST_PARAM_INDEX = -1;
      for (size_t j = 0; j < HOST_PARAM->size (); ++j)
      {
         const TAVO_HOST_PARAM *record = (*HOST_PARAM) [j];
         if (record != nullptr && record->master_index == int32_t (k))
         {
            d.SG_HOST_PARAM_INDEX = int32_t (j);
            break;
         }
      }
   }
}

void Engine_FX_Chain::Rebuild_FX_and_send_to_GUI (bool)
{
   Check_and_Correct_Missing_Connection_In_SG_PARENT ();

   if (! SG_CHAIN.empty ())
   {
      // After the repair every level lies within the table. Closing a gap
      // moves only the levels above it, so the ones below stay as found.
      bool present [NBR_LEVELS] = {};
      int highest = -1;
      for (const SG *g : SG_CHAIN)
      {
         const int lv = g->data->ID_LV;
         if (is_level (lv))
         {
            present [lv] = true;
            highest = std::max (highest, lv);
         }
      }
      bool closed = false;
      // Goes from the top down, so present stays valid for the levels still to come. With levels
      // 0, 2 and 4 in use, the gap at 3 turns 4 into 3; then the gap at 1 turns 2 and 3 into 1 and
      // 2.
      for (int lv = highest; lv >= 0; --lv)
      {
         if (! present [lv])
         {
            Down_SG_CHAIN_One_Level_Above_Level (lv + 1);
            closed = true;
         }
      }
      // The child records store levels, and the display kinds depend on the per-level proportions,
      // so both have to be made again after a shift.
      if (closed)
      {
         Check_and_Correct_Missing_Connection_In_SG_PARENT ();
      }
   }

   // Only now are levels and indices final; copies made earlier would carry identities that no
   // longer find their generators.
   MASTER_SG_CHAIN_Rebuild ();

   SG_Process_Delete ();
   SG_Proc_FX = new std::vector <SG_Processor *> ();
   SG_Process_Collect_FX_SG_Proc (SG_Proc_FX);
   SG_clean_delete_SG_Proc_CHAIN_list ();

   // The build puts the shape editor's fake nodes into the pool; the
   // processor's own nodes are kept to be put back.
   SG_Processor *own [NBR_POOL] = {};
   // Capped to the size of own; without a pool it is 0 and neither loop over the pool runs.
   const size_t pool_size = (pool != nullptr) ? std::min (pool->size (), size_t (NBR_POOL)) : 0;
   for (size_t i = 0; i < pool_size; ++i)
   {
      own [i] = (*pool) [i];
   }
   for (SG_Processor *node : *SG_Proc_FX)
   {
      if (node != nullptr)
      {
         node->SG_Process_node_construct (&SG_CHAIN, editor_ID_RK, editor_ID_LV, editor_ID_SG, pool, &SG_Proc_CHAIN, WH_C);
      }
   }
   rest_groups.build (*SG_Proc_FX, SG_CHAIN);
   for (size_t i = 0; i < pool_size; ++i)
   {
      // Only places the build has changed are noted, each with the node that stood there before.
      if ((*pool) [i] != own [i])
      {
         pool_lent [i] = own [i];
      }
   }

   modulation_reset = true;
   resend_MASTER_VELQ_LOCK_WH_INFO ();

   ___POST (false, CMD_GUI_TREE_REBUILT, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0, nullptr,
            COMMAND_new_Text (TEMP_DEV_NAME_FOR_PRESET, TEXT_SIZE));
}

void Engine_FX_Chain::Check_and_Correct_Missing_Connection_In_SG_PARENT ()
{
   repair_drop_idle_generators ();

   std::stable_sort (SG_CHAIN.begin (), SG_CHAIN.end (), [] (const SG *a, const SG *b)
   {
      // Level 2 and index 5 give 2005. Levels stay apart as long as indices are below 1000; the
      // 64-bit product cannot overflow.
      const auto key = [] (const SG *g) { return int64_t (g->data->ID_LV) * 1000 + g->data->ID_SG; };
      return key (a) < key (b);
   });

   if (SG_CHAIN.empty ())
   {
      return;
   }
   const auto highest = std::max_element (SG_CHAIN.begin (), SG_CHAIN.end (), [] (const SG *a, const SG *b)
   {
      return a->data->ID_LV < b->data->ID_LV;
   });
   if ((*highest)->data->ID_LV < 0)
   {
      return;
   }

   // Renumbering comes first, since the child records copy the indices; the display kinds come
   // last, since they read the bottom lists that the records produce.
   repair_renumber ();
   repair_child_records ();
   repair_display_kinds ();
}

// Removes the generators that drive nothing, one after the other, until
// every one left drives a generator left or a slot parameter (or sits in a
// ring). Repeated passes over the list give the same set, but a long branch
// would cost one pass per generator; counting each generator's driven ones
// and walking back from the removed ones costs one pass.
void Engine_FX_Chain::repair_drop_idle_generators ()
{
   const size_t n = SG_CHAIN.size ();
   bool any_marked = false;
   std::vector <char> marked (n, 0);
   const auto mark = [&] (size_t i)
   {
      // Clearing the identity and the parent link takes the generator out of the graph; the object
      // itself is freed at the end, so places in SG_CHAIN stay valid as indices until then.
      SG_DATA &d = *SG_CHAIN [i]->data;
      d.ID_SG = -1;
      d.ID_LV = -1;
      d.CONNECTED_TO_PARENT_SG = -1;
      d.CONNECTED_TO_PARENT_LV = -1;
      marked [i] = 1;
      any_marked = true;
   };

   // Levels outside the table drive nothing.
   for (size_t i = 0; i < n; ++i)
   {
      if (! is_level (SG_CHAIN [i]->data->ID_LV))
      {
         mark (i);
      }
   }

   // Candidates for removal by identity.
   std::vector <std::pair <uint64_t, size_t>> by_identity;
   for (size_t i = 0; i < n; ++i)
   {
      const SG_DATA &d = *SG_CHAIN [i]->data;
      if (! marked [i] && d.ID_SG >= 0)
      {
         by_identity.emplace_back (identity_key (d.ID_LV, d.ID_SG), i);
      }
   }
   // Sorted so that the drivers of a record can be found by binary search. Generators with equal
   // identity stand side by side, and all of them count as drivers.
   std::sort (by_identity.begin (), by_identity.end ());

   // Calls f with every candidate, other than driven itself, that drives a
   // generator with the record d.
   const auto for_each_driver = [&] (const SG_DATA &d, const SG *driven, auto &&f)
   {
      uint64_t keys [SGC_COUNT + 1];
      const int nbr_keys = driver_keys (d, keys);
      for (int k = 0; k < nbr_keys; ++k)
      {
         // The pair with place 0 is the smallest one for this key, so the search lands on the
         // first candidate carrying it.
         auto it = std::lower_bound (by_identity.begin (), by_identity.end (), std::make_pair (keys [k], size_t (0)));
         for ( ; it != by_identity.end () && it->first == keys [k]; ++it)
         {
            // A generator linked to itself must not count as driven by itself, or the link would
            // keep it alive.
            if (SG_CHAIN [it->second] != driven)
            {
               f (it->second);
            }
         }
      }
   };

   std::vector <size_t> driven_count (n, 0);
   const auto count = [&] (size_t i) { ++ driven_count [i]; };
   for (size_t i = 0; i < n; ++i)
   {
      if (! marked [i])
      {
         for_each_driver (*SG_CHAIN [i]->data, SG_CHAIN [i], count);
      }
   }
   for (const Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr && child->FX != nullptr)
      {
         for (const SG *p : child->FX->get_SG_List ())
         {
            // Slot parameters are counted but never removed, so the count of a generator driving
            // one cannot fall to 0.
            for_each_driver (*p->data, p, count);
         }
      }
   }

   std::vector <size_t> idle;
   for (const auto &entry : by_identity)
   {
      if (driven_count [entry.second] == 0)
      {
         idle.push_back (entry.second);
      }
   }
   // Removal runs backward along the links: if A drives B and B drives only C, and C is idle, then
   // C goes, B's count falls from 1 to 0 and B goes, then A in turn if nothing else needs it.
   while (! idle.empty ())
   {
      const size_t i = idle.back ();
      idle.pop_back ();
      if (marked [i])
      {
         continue;
      }
      // The links are read before marking clears them.
      const SG_DATA links = *SG_CHAIN [i]->data;
      mark (i);
      for_each_driver (links, SG_CHAIN [i], [&] (size_t j)
      {
         // The first test keeps the unsigned count from wrapping below 0; pushing just when it
         // reaches 0 puts a driver on the list once.
         if (driven_count [j] > 0 && -- driven_count [j] == 0 && ! marked [j])
         {
            idle.push_back (j);
         }
      });
   }

   if (! any_marked)
   {
      return;
   }
   std::vector <SG *> kept;
   kept.reserve (n);
   for (SG *g : SG_CHAIN)
   {
      if (g->data->ID_SG != -1)
      {
         kept.push_back (g);
      }
      else
      {
         delete g;
      }
   }
   SG_CHAIN.swap (kept);
}

// Each level's indices become 0, 1, 2 ... in the order of the former ones,
// and every link follows.
void Engine_FX_Chain::repair_renumber ()
{
   int highest = -1;
   for (const SG *g : SG_CHAIN)
   {
      highest = std::max (highest, int (g->data->ID_LV));
   }
   for (int lv = 0; lv <= highest; ++lv)
   {
      // For indices 2, 5 and 9 there are three rounds: 2 becomes 0, 5 becomes 1, 9 becomes 2.
      // Generators sharing an index are renamed together, so 3, 3, 5 becomes 0, 0, 1 and the last
      // round finds nothing.
      const auto m = std::count_if (SG_CHAIN.begin (), SG_CHAIN.end (), [lv] (const SG *g) { return g->data->ID_LV == lv; });
      for (int t = 0; t < m; ++t)
      {
         int32_t u = INT32_MAX;
         for (const SG *g : SG_CHAIN)
         {
            const SG_DATA &d = *g->data;
            // Indices below t were handed out in earlier rounds and must not be picked again.
            if (d.ID_LV == lv && d.ID_SG >= t && d.ID_SG < NO_INDEX_FROM)
            {
               u = std::min (u, d.ID_SG);
            }
         }
         // Nothing left to rename, or the index is already right. Past this point t is free on
         // this level, because u is the smallest index from t on.
         if (u == INT32_MAX || u <= t)
         {
            continue;
         }
         for (SG *g : SG_CHAIN)
         {
            SG_DATA &d = *g->data;
            if (d.ID_LV != lv)
            {
               continue;
            }
            if (d.ID_SG == u)
            {
               d.ID_SG = t;
            }
            else
            {
               // Control links stay within a level, so only generators of this level can name u.
               std::replace (std::begin (d.SGC_P), std::end (d.SGC_P), u, int32_t (t));
            }
         }
         // Parent and follow links carry a level of their own, so generators of any level may
         // point here and the whole chain is searched.
         for (SG *g : SG_CHAIN)
         {
            SG_DATA &d = *g->data;
            if (d.CONNECTED_TO_PARENT_LV == lv && d.CONNECTED_TO_PARENT_SG == u)
            {
               d.CONNECTED_TO_PARENT_SG = t;
            }
            if (d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV == lv && d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG == u)
            {
               d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = t;
            }
         }
         Global_Reassign_FX_CHAIN (lv, u, lv, t);
      }
   }
}

// Derives the records from the links, which are the stored truth: for each generator, every other
// generator and slot parameter is tested for a link to it.
void Engine_FX_Chain::repair_child_records ()
{
   for (SG *g : SG_CHAIN)
   {
      g->delete_childs ();
      // A mark left standing would make bottom_list_walk pass over this generator.
      g->data->SG_LINK_CHECKED = false;
   }
   for (SG *g : SG_CHAIN)
   {
      for (const SG *h : SG_CHAIN)
      {
         if (h == g)
         {
            continue;
         }
         int control = -1;
         const int r = are_they_parent_and_child (g, h, &control);
         if (r <= 0)
         {
            continue;
         }
         const SG_DATA &hd = *h->data;
         const bool shows_switch = (hd.SG_GUI_SHOWS_IS == 1);
         // For a parent link the child showing as 1 is enough; a control link must in addition be
         // control 0 of a child in SG_MODE_FLW.
         const bool flag =    (r == 1 && shows_switch)
                           || (r == 2 && hd.SG_MODE == SG_MODE_FLW && control == 0 && shows_switch);
         g->add_child (hd.ID_LV, hd.ID_FX, hd.ID_SG, control, hd.SG_GUI_X, flag);
      }
      for (const Engine_FX_Chain *child : FX_CHAIN)
      {
         if (child == nullptr || child->FX == nullptr)
         {
            continue;
         }
         for (const SG *p : child->FX->get_SG_List ())
         {
            int control = -1;
            if (are_they_parent_and_child (g, p, &control) > 0)
            {
               const SG_DATA &pd = *p->data;
               g->add_child (pd.ID_LV, pd.ID_FX, pd.ID_SG, control, pd.SG_GUI_X, pd.SG_GUI_SHOWS_IS == 1);
            }
         }
      }
   }
   // A separate pass, because a walk runs through the records of other generators, and these must
   // all be complete.
   for (SG *g : SG_CHAIN)
   {
      find_most_bottom_child_list (g);
      find_most_bottom_child_list_STOP_AT_SGC (g);
   }
}

void Engine_FX_Chain::repair_display_kinds ()
{
   for (SG *g : SG_CHAIN)
   {
      SG_DATA &d = *g->data;
      if (d.SG_GUI_SHOWS_AS_FORCED == 1)
      {
         // Kind 1 is the bipolar one, with its rest position in the middle: 0.5 maps to 0 in a
         // host range of -100 to 100.
         d.SG_GUI_POS_DEFAULT = 0.5f;
      }
      if (! is_level (d.ID_LV))
      {
         continue;
      }
      // Width against height in the level's proportion, taken before any change. The limit of 1.2
      // lets a repeated repair settle: a ratio of 1 widens to 1.7 and is then left alone, and 1.7
      // narrows back to 1.
      const float ratio = WH_P [d.ID_LV] * d.SG_GUI_W / d.SG_GUI_H;

      if (d.SG_MODE == SG_MODE_LFO)
      {
         d.SG_GUI_SHOWS_AS = 5;
         if (ratio <= WIDTH_RATIO_LIMIT)
         {
            widen (d);
         }
         continue;
      }
      // Generators in other modes keep the kind and width they have.
      if (d.SG_MODE != SG_MODE_FLW)
      {
         continue;
      }

      // A driven generator shows as kind 5 whatever it drives. Control links ask for the wide
      // form, a parent link alone for the narrow one.
      const bool controlled = has_control_link (d);
      if (controlled || d.CONNECTED_TO_PARENT_SG != -1)
      {
         d.SG_GUI_SHOWS_AS = 5;
         if (controlled && ratio <= WIDTH_RATIO_LIMIT)
         {
            widen (d);
         }
         else if (! controlled && ratio > WIDTH_RATIO_LIMIT)
         {
            narrow (d);
         }
         continue;
      }

      // A top generator shows as the kind of what it finally drives.
      bool kinds [15] = {};
      const std::vector <SG *> &bottom = g->SG_BOTTOM_CHILDS_STOP_AT_SGC;
      for (const SG *b : bottom)
      {
         // The range test keeps an unexpected kind from writing outside the array.
         const int is = b->data->SG_GUI_SHOWS_IS;
         if (is >= 0 && is < int (std::size (kinds)))
         {
            kinds [is] = true;
         }
      }
      // With no end points but existing children, the walk skipped them, as it does for control
      // links. The first child's control then decides: 8 gives a switch, 17 a bipolar knob.
      if (bottom.empty () && ! g->SG_CHILDS.empty ())
      {
         const int control = g->SG_CHILDS.front ()->control;
         if (control >= 0 && control < SGC_COUNT)
         {
            kinds [CONTROL_KIND [control]] = true;
         }
      }
      // The lowest kind found wins, so driving kinds 1 and 2 shows as 1; with none of 0 to 2 the
      // result is 3.
      int k = kinds [0] ? 0 : kinds [1] ? 1 : kinds [2] ? 2 : 3;
      const int p = proc_index (d.SGC_GUI_FOLLOW_OUT [SGC_PROC]);
      // The operator overrides the driven kinds: a value of 0.25 selects operator 12, hence kind
      // 4.
      if (p >= PROC_KIND_4_FIRST && p <= PROC_KIND_4_LAST)
      {
         k = 4;
      }
      // Tested last, so a forced kind beats both the driven kinds and the operator; a negative
      // value forces nothing.
      if (d.SG_GUI_SHOWS_AS_FORCED >= 0)
      {
         k = d.SG_GUI_SHOWS_AS_FORCED;
      }
      d.SG_GUI_SHOWS_AS = k;
      if (ratio > WIDTH_RATIO_LIMIT)
      {
         narrow (d);
      }
   }
}
