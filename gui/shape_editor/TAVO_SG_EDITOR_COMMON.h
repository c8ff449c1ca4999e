#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SG;
class TAVO_SG_EDITOR_CURVE_GL;
class TAVO_SG_EDITOR_LOAD;
class TAVO_SG_EDITOR_PROPS;
class fast_Bezier;

// The shape editor over the whole editor window: the curve view beside the
// tool panel (editing page) or the shape browser alone (browser page). It
// edits the GUI's copy of one shape generator, which the root hands it, and
// is the dispatcher of the ids its children post: it turns them into calls
// on the children, records for the engine on its own queue, or ids for the
// root or the tool panel.
class TAVO_SG_EDITOR_COMMON : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   // Ids it posts to the root.
   static constexpr int CMD_CLOSED = 5000;

   // Only sg (the first generator shown, not owned) is read; the identity
   // and the Bezier table arrive later from the root and the editor window.
   TAVO_SG_EDITOR_COMMON (const Editor_Platform &platform, SG *sg, int, int, int, int, fast_Bezier *);
   // Frees the curve view, the tool panel, the browser, in this order, and
   // the records still queued.
   ~TAVO_SG_EDITOR_COMMON () override;

   void mouseMove (const juce::MouseEvent &) override {}
   void mouseDown (const juce::MouseEvent &) override {}
   void mouseDrag (const juce::MouseEvent &) override {}
   void mouseUp (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override {}

   // The editor window's table, into the panel and its three children.
   void set_bezier (fast_Bezier *table);

   // Index of the shape nearest sg's morph position; 0 without sg or with
   // fewer than two shapes.
   static int shape_index_from_morph (const SG *sg);

   // Shape clipboard, morph sets and capture (ids 5037, 5038, 5050, 5053,
   // 5054).
   void shape_copy ();
   void shape_paste ();
   void capture_from_edit ();
   void save_morph_set ();
   void chop_all_shapes ();

   int32_t SG_id [4] = { 0, 0, 0, 0 };
   SG *SG_current = nullptr;          // the root's; not owned
   fast_Bezier *bezier = nullptr;     // the editor window's; not owned
   // Share of the width that the curve view takes; the engine sends it.
   float split_ratio = 0.75f;
   int32_t shape_index = 0;
   bool browser_shown = false;
   // The browser reloads its shape files before it is next shown.
   bool browser_dirty = true;
   TAVO_SG_EDITOR_CURVE_GL *curve_view = nullptr;   // owned
   TAVO_SG_EDITOR_PROPS *tool_panel = nullptr;      // owned
   TAVO_SG_EDITOR_LOAD *shape_browser = nullptr;    // owned

private:
   // Records for the engine with the SG's identity.
   void post_for_SG (int code, int i1, void *payload);
   void tool_group (int id);
   void set_tool_mode (int mode);
   void enter_block_mode ();
   // The tool panel's block-mode flag and its morph thumbnails' rate fields.
   void apply_block_flag (bool on);
   void block_mode_lit ();
   void open_browser_page ();
   void leave_browser_page (bool reopen);
   void show_hint (int z);
   void send_edited_shape ();
   void hover_changed ();

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_COMMON)
};
