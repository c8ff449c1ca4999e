#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SG;
class SHAPE_DRAW_Data;
class TAVO_ARRAY;
class TAVO_FX_LOAD;
class TAVO_HELP;
class TAVO_KNOB_SHOW;
class TAVO_SG_EDITOR_BUTTON;
class TAVO_SG_EDITOR_CLOSE;
class TAVO_SG_EDITOR_PROPS_LABEL;
class TAVO_SHAPE_PREVIEW_CONTAINER;
class TAVO_SHAPE_Store;
class fast_Bezier;

// The right-hand column of the shape editor: tool buttons, grids, morph
// mode, the Morph knob, the morph row with its add button, a close button,
// the help box and the hint label over it. It keeps them in step with its
// copy of the edited shape generator, turns presses into engine records on
// its own queue and passes ids on to the shape editor's dispatcher (its
// parent). It polls ESC and the modifiers every 10 ms through the key seam.
class TAVO_SG_EDITOR_PROPS : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 10;
   static constexpr int NBR_BUTTONS = 30;
   static constexpr int NBR_THUMBNAILS = 10;
   static constexpr int NBR_KNOBS = 18;
   static constexpr int MORPH_KNOB = 4;

   // Help identifiers of the panel's own texts; tool texts use their kind.
   static constexpr int HELP_MORPH_ROW = 39;
   static constexpr int HELP_CLOSE = 40;
   static constexpr int HELP_ADD = 41;
   static constexpr int HELP_MORPH_KNOB = 42;

   // sg (not owned) is read at once; table is not owned and may be null.
   TAVO_SG_EDITOR_PROPS (const Editor_Platform &platform, SG *sg, fast_Bezier *table);
   // Frees the children and the records still queued.
   ~TAVO_SG_EDITOR_PROPS () override;

   void mouseMove (const juce::MouseEvent &) override {}
   void mouseEnter (const juce::MouseEvent &) override {}
   void mouseExit (const juce::MouseEvent &) override {}
   void mouseDown (const juce::MouseEvent &) override {}
   void mouseDrag (const juce::MouseEvent &) override {}
   void mouseUp (const juce::MouseEvent &) override {}
   void mouseDoubleClick (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override;

   // Re-points the panel at s (not null) and rebuilds the morph row.
   void update_SG_Current (SG *s);
   void update_visible_elements ();
   // The copy's morph position changed: the Morph knob and the row follow.
   void reset_SG_SHAPE_SELECT ();
   void restore_from_clicked ();

   // The editor window's work on the morph slots for engine records 502
   // (flash slot i), 503 (every slot deleted, the row left empty) and 504
   // (slot i made when missing with the record's identity, then shown with
   // a copy of shape, which the caller keeps). Indices outside the slots
   // do nothing.
   void flash_slot (int index);
   void clear_morph_row ();
   void morph_slot_from_engine (int index, int a, int b, int c, int d, const TAVO_SHAPE_Store *shape);

   // Shows a help text with its identifier by the help box's rule; also
   // used by the dispatcher for the curve view's hints.
   void show_help (int id, const juce::String &text);
   // The engine's hint (such as the Morph readout), on the hint label.
   void show_hint (const juce::String &text);
   // The tool text of kind k (0..29; empty for 3 and 4) and the panel's
   // texts 39..42, both lines translated; empty for any other identifier.
   static juce::String help_text (int id);
   // Index of the shape nearest the copy's morph position.
   int current_shape_index () const;
   // The grid ladder, one step; shift: steps of 1.
   static int grid_coarser (int c, bool shift);
   static int grid_finer (int c, bool shift);
   // Rate fields follow the block-mode flag, except one being edited.
   void apply_rate_field (TAVO_SHAPE_PREVIEW_CONTAINER &slot);

   int32_t SG_id [4] = { -1, -1, -1, -1 };
   SG *SG_current = nullptr;       // not owned
   fast_Bezier *bezier;            // not owned
   TAVO_SG_EDITOR_BUTTON *buttons [NBR_BUTTONS] = {};                 // owned, index = kind
   TAVO_SHAPE_PREVIEW_CONTAINER *thumbnails [NBR_THUMBNAILS] = {};    // owned
   TAVO_KNOB_SHOW *knobs [NBR_KNOBS] = {};                            // owned
   TAVO_HELP *help = nullptr;                                         // owned
   TAVO_SG_EDITOR_PROPS_LABEL *hint_label = nullptr;                  // owned
   int32_t clicked_tool = 0;
   bool shift_held = false;
   bool alt_held = false;
   bool command_held = false;
   bool browser_shown = false;
   bool block_mode = false;
   bool width_readout_shown = false;
   float width_readout = 0.f;
   // Darkening over the whole panel, 0..1.
   float veil_level = 1.f;
   bool escape_down = false;
   // The preference "Allow_ESC_Key".
   bool escape_closes = false;
   SHAPE_DRAW_Data *draw_data = nullptr;                              // owned
   int32_t hovered_tool = -1;
   TAVO_SG_EDITOR_CLOSE *close_button = nullptr;                      // owned
   TAVO_ARRAY *thumbnail_list = nullptr;                              // owned
   TAVO_FX_LOAD *add_button = nullptr;                                // owned

private:
   void post (int code, float f1, int i1, void *payload = nullptr);
   void post_to_parent (int id);
   void select_tool (int tool);
   // Lights tool t of the group 0, 1, 2, 5 and unlights the other three.
   void light_tool (int tool);
   void set_state (int kind, int state);
   void grid_step (bool x, bool coarser);
   // A modifier lights its pencil while held; its release lights the
   // clicked tool again, POINT EDITOR in place of that pencil.
   void held_pencil (bool down, bool &held, int tool);
   void tool_help ();
   int row_count () const;
   void delete_thumbnails ();

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_PROPS)
};
