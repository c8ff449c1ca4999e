/*
 * Builds the shape editor's three children, lays them out and paints the frame around them.
 * browser_shown picks the page: resized turns it into the children's visibility and paint into
 * what is drawn, so a change of the flag needs both to run again. split_ratio places the border
 * between curve view and tool panel in both methods.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "core/COMMAND_POST.h"
#include "core/SG_Shape_Index.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "modulation/SG.h"

#include <cmath>

TAVO_SG_EDITOR_COMMON::TAVO_SG_EDITOR_COMMON (const Editor_Platform &platform_, SG *sg, int, int, int, int, fast_Bezier *)
:  SG_current (sg)
,  platform (platform_)
{
   curve_view = new TAVO_SG_EDITOR_CURVE_GL (platform);
   curve_view->update_SG_Current (sg);
   addAndMakeVisible (curve_view);
   tool_panel = new TAVO_SG_EDITOR_PROPS (platform, sg, nullptr);
   addAndMakeVisible (tool_panel);
   shape_browser = new TAVO_SG_EDITOR_LOAD (platform, sg, nullptr);
   addAndMakeVisible (shape_browser);
   shape_index = shape_index_from_morph (sg);
   // Comes last because it triggers resized, which needs the children in place.
   setSize (600, 400);
}

TAVO_SG_EDITOR_COMMON::~TAVO_SG_EDITOR_COMMON ()
{
   // A Component does not delete its children, so each is freed here; resized checks for the
   // cleared pointers.
   delete curve_view;
   curve_view = nullptr;
   delete tool_panel;
   tool_panel = nullptr;
   delete shape_browser;
   shape_browser = nullptr;
   // Records the window did not collect before it closed.
   COMMAND_POST_delete_list (POST_list);
}

void TAVO_SG_EDITOR_COMMON::set_bezier (fast_Bezier *table)
{
   // Needs all three children alive.
   bezier = table;
   curve_view->bezier = table;
   tool_panel->bezier = table;
   shape_browser->bezier = table;
}

int TAVO_SG_EDITOR_COMMON::shape_index_from_morph (const SG *sg)
{
   if (sg == nullptr || sg->data == nullptr)
      return 0;
   return SG_get_Shape_Index (sg->data->SGC_GUI_CURRENT_IN [4], int (sg->SG_LFO_SHAPE.size ()));
}

void TAVO_SG_EDITOR_COMMON::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   const float W = float (w);
   const float H = float (h);
   if (curve_view != nullptr)
   {
      // At a width of 800 and a ratio of 0.75 the curve view takes 0..600 and the panel starts at
      // 602 with a width of 198. The gap holds the separator that paint draws at 600.
      curve_view->setBounds (0, 0, int (std::round (W * split_ratio)), h);
      curve_view->setVisible (! browser_shown);
   }
   if (tool_panel != nullptr)
   {
      tool_panel->setBounds (int (std::round (W * split_ratio + 2.f)), 0,
                             int (std::round (W * (1.f - split_ratio) - 2.f)), int (std::round (H * 0.96f)));
      tool_panel->setVisible (! browser_shown);
   }
   if (shape_browser != nullptr)
   {
      shape_browser->setBounds (0, 0, w, h);
      shape_browser->setVisible (browser_shown);
      shape_browser->setEnabled (browser_shown);
   }
}

void TAVO_SG_EDITOR_COMMON::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   g.fillAll (juce::Colours::black);
   if (browser_shown)
      return;
   g.setColour (juce::Colours::darkgrey);
   const float W = float (w);
   const float H = float (h);
   const float split = std::round (W * split_ratio);
   const float a = split - 2.f;
   if (W > a)
      g.fillRect (a, H - 1.f, W - a, 1.f);
   if (h >= 2)
      g.fillRect (split, 0.f, 1.f, H - 1.f);
   const float b = std::round (H * 0.9f);
   if (H - 1.f > b)
      g.fillRect (W - 1.f, b, 1.f, H - 1.f - b);
}
