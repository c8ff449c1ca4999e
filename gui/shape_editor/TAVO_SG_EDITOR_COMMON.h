#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SG;
class TAVO_SG_EDITOR_CURVE_GL;
class TAVO_SG_EDITOR_LOAD;
class TAVO_SG_EDITOR_PROPS;
class fast_Bezier;

// The shape editor: curve view, tool panel and shape browser over the
// whole editor. Until the editor lands its tool panel and shape browser are
// labelled boxes; it closes with its close button or Escape and reports
// 5000 to its parent.
class TAVO_SG_EDITOR_COMMON : public juce::Component, public POST_COMMAND
{
public:
   static constexpr int CMD_CLOSED = 5000;

   // Of the rest only the generator is read; the curve view draws on the
   // platform's seams.
   TAVO_SG_EDITOR_COMMON (const Editor_Platform &platform, SG *sg, int, int, int, int, fast_Bezier *);
   ~TAVO_SG_EDITOR_COMMON () override;

   void paint (juce::Graphics &g) override;
   void resized () override;
   bool keyPressed (const juce::KeyPress &key) override;

   // The curve view and panels draw with this table; not owned.
   void set_bezier (fast_Bezier *table);

   SG *sg_current;   // the root's; not owned
   int ID_RK = 0;
   int ID_LV = 0;
   int ID_FX = 0;
   int ID_SG = 0;
   float screen_division = 0.75f;
   bool browser_shown = false;
   int shape_index = 0;
   TAVO_SG_EDITOR_CURVE_GL *curve_view = nullptr;   // owned
   TAVO_SG_EDITOR_PROPS *tool_panel = nullptr;      // owned
   TAVO_SG_EDITOR_LOAD *shape_browser = nullptr;    // owned

private:
   void close ();

   juce::TextButton _close_button { "CLOSE" };

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_COMMON)
};
