/*
 * Stacks components vertically and animates them while one is dragged to a new slot. A press that
 * moves far enough or lasts long enough calls Start_Drag_Comp, which tabulates the layout for
 * every slot; refresh_Current_Unit_Order then picks a slot and sets targets that the timer steps
 * towards. mouseUp reorders the entries at once, but the timer reports the order only when
 * movement and lift have ended. Thumbnails dragged from elsewhere take a separate path through
 * drag_over and itemDropped. Both paths find entries by their current rectangles, which do not
 * include the growth of a lifted entry.
 */
#include "gui/widgets/TAVO_ARRAY.h"

#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_ARRAY_DRAG_SOURCE.h"

#include <algorithm>
#include <cmath>

namespace
{

// Fade rates per second.
constexpr float PLUS_RATE = 5.f;
// Progress runs from 0 to 1, so a move takes 1 / 4 = 0.25 s, and a full lift takes 1 / 18, about
// 0.06 s.
constexpr float MOVE_RATE = 4.f;
constexpr float LIFT_RATE = 18.f;

// The list's reading of a drag's source; null when the source is gone or
// is no thumbnail.
const TAVO_ARRAY_DRAG_SOURCE *drag_source (const juce::DragAndDropTarget::SourceDetails &details)
{
   return dynamic_cast <const TAVO_ARRAY_DRAG_SOURCE *> (details.sourceComponent.get ());
}

} // namespace

void TAVO_ARRAY_SHADOW::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0000000u), 0.f, 0.f,
                                            juce::Colour (0x00000000u), 0.f, float (std::lround (1.0096 * h)), false));
   g.fillRect (0, 0, w, h);
}

TAVO_ARRAY::TAVO_ARRAY (const Editor_Platform &platform_)
:  shadow (new TAVO_ARRAY_SHADOW ())
,  platform (platform_)
{
   // Added without being shown; Timer_Place makes it visible once an entry is lifted.
   addChildComponent (shadow);
   setSize (600, 400);
   // Read before the timer starts, so that the first tick measures from here and not from 0.
   last_tick_ms = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
}

TAVO_ARRAY::~TAVO_ARRAY ()
{
   // Stopped first, so that no tick can walk the entries while they are being freed.
   stopTimer ();
   for (One_Comp *e : entries)
      delete e;
   entries.clear ();
   delete shadow;
   shadow = nullptr;
}

void TAVO_ARRAY::COMP_ADD (juce::Component *comp, int id)
{
   jassert (comp != nullptr);
   float s = 0.f;
   for (const One_Comp *e : entries)
      s += float (e->start.getHeight ());
   const int w = getWidth ();
   comp->setVisible (true);
   addAndMakeVisible (comp);
   // The divisor matches the default aspect of One_Comp, so a later resized keeps the same
   // proportions: a width of 600 gives a height of 400.
   comp->setBounds (0, int (s), w, int (float (w) / 1.5f));

   One_Comp *e = new One_Comp ();
   e->comp = comp;
   e->id = id;
   e->start = e->target = e->current = comp->getBounds ();
   entries.push_back (e);
}

int TAVO_ARRAY::get_Current_Size () const
{
   float s = 0.f;
   for (const One_Comp *e : entries)
      s += float (e->target.getHeight ());
   return int (s);
}

int TAVO_ARRAY::hit (juce::Point <int> p) const
{
   for (size_t i = 0; i < entries.size (); ++i)
   {
      if (entries [i]->current.contains (p))
         return int (i);
   }
   return -1;
}

void TAVO_ARRAY::post_hover (int h)
{
   for (size_t i = 0; i < entries.size (); ++i)
      entries [i]->comp->postCommandMessage (int (i) == h ? CMD_ENTRY_HOVER : CMD_ENTRY_LEAVE);
}

// Also called directly by the drop handlers to apply hide_entries. It puts all three rectangles of
// an entry on its resting place, so positions reached by an animation are discarded.
void TAVO_ARRAY::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0 || entries.empty ())
      return;
   int y = 0;
   for (One_Comp *e : entries)
   {
      const int eh = int (float (w) / e->aspect);
      e->comp->setBounds (0, y, w, eh);
      y += eh;
      e->start = e->target = e->current = e->comp->getBounds ();
      e->comp->setVisible (! hide_entries);
   }
}

void TAVO_ARRAY::mouseMove (const juce::MouseEvent &e)
{
   post_hover (hit (e.getPosition ()));
}

void TAVO_ARRAY::mouseEnter (const juce::MouseEvent &e)
{
   const int h = hit (e.getPosition ());
   if (h >= 0)
      post_hover (h);
   post_command_to_parent (*this, CMD_ENTER);
}

// The entry under the exit point gets no leave message: the pointer also exits the list when it
// crosses onto an entry's own component, and that entry is still hovered.
void TAVO_ARRAY::mouseExit (const juce::MouseEvent &e)
{
   const int h = hit (e.getPosition ());
   for (size_t i = 0; i < entries.size (); ++i)
   {
      if (int (i) != h)
         entries [i]->comp->postCommandMessage (CMD_ENTRY_LEAVE);
   }
}

// A press beside the entries stores -1 in press_index, which keeps the hold timer from starting a
// drag. target_index is set before the message is posted because the parent reads it later.
void TAVO_ARRAY::mouseDown (const juce::MouseEvent &e)
{
   const int h = hit (e.getPosition ());
   button_held = true;
   press_index = h;
   press_x = e.getPosition ().x;
   press_y = e.getPosition ().y;
   hold_seconds = 0.f;
   target_index = h;
   post_command_to_parent (*this, e.mods.isRightButtonDown () ? CMD_PRESS_RIGHT : CMD_PRESS);
}

void TAVO_ARRAY::mouseDoubleClick (const juce::MouseEvent &e)
{
   if (hit (e.getPosition ()) >= 0)
      post_command_to_parent (*this, CMD_DOUBLE_CLICK);
}

void TAVO_ARRAY::mouseDrag (const juce::MouseEvent &e)
{
   // The pointer must travel more than a fifth of the pressed entry's height, so an entry 400 high
   // needs over 80 pixels. Smaller movements leave the hold timer running.
   const int threshold = (press_index >= 0 && press_index < int (entries.size ()))
      ? entries [size_t (press_index)]->comp->getHeight () / 5
      : 5;
   const float distance = e.position.getDistanceFrom (e.mouseDownPosition);
   if (std::lround (distance) <= threshold)
      return;
   const int pressed = hit (e.getMouseDownPosition ());
   if (pressed >= 0)
      Start_Drag_Comp (pressed);
   if (drag_index >= 0)
      refresh_Current_Unit_Order (e.getPosition ().x, e.getPosition ().y);
}

void TAVO_ARRAY::Start_Drag_Comp (int index)
{
   const int n = int (entries.size ());
   if (index < 0 || index >= n)
      return;
   // mouseDrag calls this again on further movement; the lift of the running drag turns those
   // calls away. It also means the component bounds copied below are resting ones, without the
   // growth of a lift.
   for (const One_Comp *e : entries)
   {
      if (e->moving || e->lift != 0.f)
         return;
   }
   drag_index = insert_index = index;
   for (int j = 0; j < n; ++j)
   {
      One_Comp &e = *entries [size_t (j)];
      e.lifted = (j == index);
      // Sending the others back keeps both the dragged entry and the shadow above them.
      if (j != index)
         e.comp->toBack ();
      e.current = e.comp->getBounds ();
   }

   slot_positions.assign (size_t (n), std::vector <int> (size_t (n) + 1, 0));
   slot_orders.assign (size_t (n), std::vector <int> ());
   if (int (last_order.size ()) < n)
      last_order.resize (size_t (n), -1);
   // One layout is built for each slot. With heights 100, 200 and 50 and entry 0 dragged, slot 1
   // has the order 1, 0, 2, so entry 1 starts at 0, entry 0 at 200, entry 2 at 300, and the total
   // is 350.
   for (int s = 0; s < n; ++s)
   {
      std::vector <int> &order = slot_orders [size_t (s)];
      std::vector <int> &positions = slot_positions [size_t (s)];
      order.reserve (size_t (n));
      for (int j = 0; j < n; ++j)
      {
         if (j != index)
            order.push_back (j);
      }
      order.insert (order.begin () + std::min (s, n - 1), index);
      int y = 0;
      for (int j : order)
      {
         positions [size_t (j)] = y;
         y += entries [size_t (j)]->start.getHeight ();
      }
      positions [size_t (n)] = y;
   }
}

void TAVO_ARRAY::refresh_Current_Unit_Order (int, int y)
{
   if (drag_index < 0)
      return;
   // The entries as the drag found them; one added since stays below.
   const int n = int (slot_orders.size ());
   // The row for the dragged entry's own slot is the original order, so its tops rise with j and
   // end with the total. Testing y against this fixed layout, and not the animated one, keeps the
   // choice from changing as entries slide. With tops 0, 100, 300 and total 350, y = 120 selects
   // slot 1; a y above the list selects the first slot and one below it the last.
   const std::vector <int> &layout = slot_positions [size_t (drag_index)];
   int s = 0;
   if (y >= layout [size_t (n)])
      s = n - 1;
   else if (y >= 0)
   {
      for (int j = 0; j < n; ++j)
      {
         if (layout [size_t (j)] <= y && y < layout [size_t (j) + 1])
         {
            s = j;
            break;
         }
      }
   }
   if (s == insert_index)
      return;
   insert_index = s;
   for (int j = 0; j < n; ++j)
   {
      One_Comp &e = *entries [size_t (j)];
      const int t = slot_positions [size_t (s)] [size_t (j)];
      if (t != e.current.getY ())
      {
         // Starting from the animated place lets an entry change direction in mid-move without a
         // jump.
         e.start = e.current;
         e.target.setY (t);
         e.moving = true;
         e.progress = 0.f;
      }
   }
}

// Without a running drag this only ends the press. Otherwise it applies the order of the chosen
// slot; clearing drag_index then lets the timer lower the lifted entry.
void TAVO_ARRAY::mouseUp (const juce::MouseEvent &)
{
   press_index = -1;
   button_held = false;
   if (drag_index < 0)
      return;
   // Entries added during the drag keep their places after the others.
   const int n = int (slot_orders.size ());
   const int total = int (entries.size ());
   if (int (last_order.size ()) < total)
      last_order.resize (size_t (total), -1);
   const std::vector <int> &order = slot_orders [size_t (insert_index)];
   std::vector <One_Comp *> reordered (entries);
   for (int i = 0; i < total; ++i)
   {
      const int from = (i < n) ? order [size_t (i)] : i;
      // Taking entry 0 of three to slot 2 gives the order 1, 2, 0, and last_order receives the
      // same numbers: the entry now at 2 was at 0.
      reordered [size_t (i)] = entries [size_t (from)];
      last_order [size_t (i)] = from;
   }
   entries.swap (reordered);
   last_order_count = total;
   drag_index = insert_index = -1;
   // Set even when the entry returns to its old slot, so such a drop is reported too.
   order_changed = true;
}

void TAVO_ARRAY::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   if (entries.empty ())
   {
      // Kept up to date while the list is empty, so the first entry does not meet one huge time
      // step.
      last_tick_ms = now;
      return;
   }
   // The unsigned difference survives a wrap of the counter: from 4294967290 to 4 it is 10 ms.
   const float dt = float (uint32_t (now - last_tick_ms)) / 1000.f;
   last_tick_ms = now;

   const float plus_before = plus_alpha;
   if (drop_highlight && plus_alpha < 1.f)
      plus_alpha += PLUS_RATE * dt;
   else if (! drop_highlight && plus_alpha > 0.f)
      plus_alpha -= PLUS_RATE * dt;
   plus_alpha = juce::jlimit (0.f, 1.f, plus_alpha);
   if (plus_alpha != plus_before)
      repaint ();

   // While a press waits to become a drag, only its time is counted and no entry is moved. The
   // drag starts from the press position, since the pointer has not passed the threshold.
   if (drag_index < 0 && button_held)
   {
      hold_seconds += dt;
      if (hold_seconds > HOLD_SECONDS)
      {
         if (press_index >= 0)
            Start_Drag_Comp (press_index);
         if (drag_index >= 0)
            refresh_Current_Unit_Order (press_x, press_y);
      }
      return;
   }

   const bool settled = std::none_of (entries.begin (), entries.end (),
                                      [] (const One_Comp *e) { return e->moving || e->lift > 0.f; });
   // The test of press_index matters at the start of a drag, when nothing has lifted or moved yet
   // and the list would otherwise count as settled.
   if (press_index < 0 && settled)
   {
      shadow->setVisible (false);
      if (order_changed)
      {
         // Cleared before posting, so each drop sends a single report.
         order_changed = false;
         post_command_to_parent (*this, CMD_ORDER);
      }
      return;
   }

   Timer_Moves (dt);
   Timer_Place ();
}

void TAVO_ARRAY::Timer_Moves (float dt)
{
   for (One_Comp *e : entries)
   {
      if (e->moving)
      {
         e->progress += MOVE_RATE * dt;
         if (e->progress >= 1.f)
         {
            e->progress = 1.f;
            e->moving = false;
         }
         // The dragged entry leaves fast and eases into its slot.
         const float ease = e->lifted ? std::sqrt (std::sqrt (e->progress)) : e->progress;
         // From 0 to 200 at progress 0.0625, the lifted entry is already at 100 while any other is
         // at 12. At progress 1 both land exactly on the target.
         e->current.setY (int (float (e->start.getY ()) * (1.f - ease) + float (e->target.getY ()) * ease));
      }
   }
   for (One_Comp *e : entries)
   {
      if (! e->lifted)
         continue;
      // The lift rises to 1 and stays there for as long as the drag lasts. After the release it
      // falls, and the entry counts as lifted until it would drop below 0.
      if (drag_index >= 0)
         e->lift = std::min (1.f, e->lift + LIFT_RATE * dt);
      else
      {
         e->lift -= LIFT_RATE * dt;
         if (e->lift < 0.f)
         {
            e->lift = 0.f;
            e->lifted = false;
         }
      }
   }
}

void TAVO_ARRAY::Timer_Place ()
{
   const int n = int (entries.size ());
   for (One_Comp *e : entries)
   {
      const juce::Rectangle <float> c = e->current.toFloat ();
      // The growth is applied to the component only and spreads to both sides: at full lift a
      // width of 300 gets 15 more on each side, 330 in all. Since current stays unchanged, the
      // growth cannot build up from tick to tick.
      const float dx = lift_growth * c.getWidth () * e->lift;
      const float dy = lift_growth * c.getHeight () * e->lift;
      e->comp->setBounds (juce::roundToInt (c.getX () - dx), juce::roundToInt (c.getY () - dy),
                          juce::roundToInt (std::max (0.f, c.getWidth () + 2.f * dx)),
                          juce::roundToInt (std::max (0.f, c.getHeight () + 2.f * dy)));
   }

   const int w = getWidth ();
   for (int j = 0; j < n; ++j)
   {
      const One_Comp &e = *entries [size_t (j)];
      if (! e.lifted)
         continue;
      if (e.lift > 0.f)
      {
         // A thinner shadow under the last slot, where nothing follows.
         const bool last = (drag_index >= 0) ? (insert_index >= n - 1) : (j >= n - 1);
         // During a drag the entries are not reordered yet, so the slot comes from insert_index;
         // afterwards the entry's own index is its slot. For a list 300 wide at full lift the
         // shadow is 32 high, or 17 in the last slot.
         const float f = last ? 0.05f : 0.1f;
         shadow->setBounds (0, e.comp->getBottom (), w, int (2.f + f * float (w) * e.lift));
         shadow->setVisible (true);
      }
      else
         shadow->setVisible (false);
   }
}

void TAVO_ARRAY::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0 || plus_alpha <= 0.f)
      return;
   g.setColour (juce::Colour (uint8_t (128), uint8_t (128), uint8_t (128)).withAlpha (plus_alpha));
   g.setFont (platform.fonts.font ("Tahoma", float (w), "Regular"));
   // The sign fills a square as wide as the list at its lower edge: for 300 by 1000 the square
   // begins at 700.
   g.drawText ("+", juce::Rectangle <int> (0, h - w, w, w), juce::Justification::centred, false);
}

// Accepts any source; drag_over and itemDropped ignore those that are not thumbnails.
bool TAVO_ARRAY::isInterestedInDragSource (const SourceDetails &)
{
   return true;
}

// A source holding a morph set addresses the list as a whole, so the entries are hidden wherever
// the pointer is. For others the entry under the pointer becomes the target and is reported like a
// press, and free space brings up the plus sign.
void TAVO_ARRAY::drag_over (const SourceDetails &details)
{
   const TAVO_ARRAY_DRAG_SOURCE *source = drag_source (details);
   if (source == nullptr)
      return;
   if (source->holds_Morph_Set ())
   {
      drop_highlight = true;
      hide_entries = true;
      resized ();
      return;
   }
   hide_entries = false;
   // Must precede hit, which reads the rectangles that this call puts back in place.
   resized ();
   const int h = hit (details.localPosition);
   if (h < 0)
      drop_highlight = true;
   else
   {
      drop_highlight = false;
      target_index = h;
      post_command_to_parent (*this, CMD_PRESS);
   }
}

void TAVO_ARRAY::itemDragEnter (const SourceDetails &details)
{
   drag_over (details);
}

void TAVO_ARRAY::itemDragMove (const SourceDetails &details)
{
   drag_over (details);
}

void TAVO_ARRAY::itemDragExit (const SourceDetails &)
{
   // The plus sign is not removed at once; the timer fades it out from here.
   drop_highlight = false;
   if (hide_entries)
   {
      hide_entries = false;
      resized ();
   }
}

void TAVO_ARRAY::itemDropped (const SourceDetails &details)
{
   const TAVO_ARRAY_DRAG_SOURCE *source = drag_source (details);
   if (source == nullptr)
      return;
   if (source->holds_Morph_Set ())
   {
      post_command_to_parent (*this, source->get_Drop_ID ());
      return;
   }
   drop_highlight = false;
   const int h = hit (details.localPosition);
   // A drop on free space sends the source's double-click id, and one on an entry sends its drop
   // id. The entry itself is not passed along: target_index still holds the one found by the last
   // drag_over.
   post_command_to_parent (*this, (h < 0) ? source->get_Double_Click_ID () : source->get_Drop_ID ());
}
