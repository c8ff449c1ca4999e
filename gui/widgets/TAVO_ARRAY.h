#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

// The soft shadow under the entry being dragged.
class TAVO_ARRAY_SHADOW : public juce::Component
{
public:
   void paint (juce::Graphics &g) override;
};

// A vertical list of child components that the user reorders by dragging
// and onto which thumbnails can be dropped. It reports presses, hovers,
// drops and the final order to its parent as command messages and never
// talks to the engine. The entries' components belong to the parent.
class TAVO_ARRAY : public juce::Component, public POST_COMMAND, public juce::Timer, public juce::DragAndDropTarget
{
public:
   // Reports to the parent.
   static constexpr int CMD_ENTER = 5028;
   static constexpr int CMD_ORDER = 5190;
   static constexpr int CMD_PRESS = 5191;
   static constexpr int CMD_PRESS_RIGHT = 5192;
   static constexpr int CMD_DOUBLE_CLICK = 5193;
   // To the entries: under the pointer, not under it.
   static constexpr int CMD_ENTRY_HOVER = 5202;
   static constexpr int CMD_ENTRY_LEAVE = 5203;

   static constexpr int TIMER_MS = 5;
   // How much a lifted entry grows on each side, as a fraction of its size.
   static constexpr float lift_growth = 0.05f;
   // A press held this long without moving starts a drag.
   static constexpr float HOLD_SECONDS = 0.35f;

   struct One_Comp
   {
      juce::Component *comp = nullptr;   // not owned
      int id = 0;
      juce::Rectangle <int> start;
      juce::Rectangle <int> target;
      juce::Rectangle <int> current;
      bool moving = false;
      float progress = 0.f;
      float lift = 0.f;
      bool lifted = false;
      float aspect = 1.5f;
   };

   explicit TAVO_ARRAY (const Editor_Platform &platform);
   // Frees the records and the shadow, never the entries' components.
   ~TAVO_ARRAY () override;

   // Appends comp (not null, not owned) below the last entry; id stays
   // with the entry and is not a position.
   void COMP_ADD (juce::Component *comp, int id);
   // The total height of the entries' targets, in pixels.
   int get_Current_Size () const;
   void Start_Drag_Comp (int index);
   void refresh_Current_Unit_Order (int x, int y);

   void mouseMove (const juce::MouseEvent &e) override;
   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void mouseDrag (const juce::MouseEvent &e) override;
   void mouseUp (const juce::MouseEvent &e) override;
   void mouseDoubleClick (const juce::MouseEvent &e) override;
   void paint (juce::Graphics &g) override;
   void resized () override;
   void timerCallback () override;

   bool isInterestedInDragSource (const SourceDetails &details) override;
   void itemDragEnter (const SourceDetails &details) override;
   void itemDragMove (const SourceDetails &details) override;
   void itemDragExit (const SourceDetails &details) override;
   void itemDropped (const SourceDetails &details) override;

   std::vector <One_Comp *> entries;
   // While a drag runs, row s: the top of every entry (by its place when
   // the drag began) with the dragged one in slot s; element n is the
   // total height. Sized from the entry count when a drag starts.
   std::vector <std::vector <int>> slot_positions;
   // Row s: the order of entry indices with the dragged one in slot s.
   std::vector <std::vector <int>> slot_orders;
   // After a drop: element i is the former index of the entry now at i.
   std::vector <int> last_order = std::vector <int> (32, -1);
   int last_order_count = 0;
   bool order_changed = false;
   int drag_index = -1;
   int press_index = -1;
   int press_x = 0;
   int press_y = 0;
   int insert_index = -1;
   uint32_t last_tick_ms = 0;
   float hold_seconds = 0.f;
   int target_index = -1;
   float plus_alpha = 0.f;
   bool drop_highlight = false;
   bool hide_entries = false;
   TAVO_ARRAY_SHADOW *shadow = nullptr;   // owned

private:
   // The first entry whose animated place holds the point; -1 for none.
   int hit (juce::Point <int> p) const;
   // 5202 to entry h, 5203 to the others (to all when h < 0).
   void post_hover (int h);
   void drag_over (const SourceDetails &details);
   void Timer_Moves (float dt);
   void Timer_Place ();

   Editor_Platform platform;
   // The button went down on the list and is not released yet.
   bool button_held = false;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_ARRAY)
};
