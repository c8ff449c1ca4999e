#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/widgets/Parent_Command.h"

TAVO_SG_EDITOR_COMMON::TAVO_SG_EDITOR_COMMON (const Editor_Platform &platform, SG *sg, int, int, int, int, fast_Bezier *)
:  sg_current (sg)
{
   curve_view = new TAVO_SG_EDITOR_CURVE_GL (platform);
   curve_view->update_SG_Current (sg);
   addAndMakeVisible (curve_view);
   tool_panel = new TAVO_SG_EDITOR_PROPS (platform, sg, nullptr);
   addAndMakeVisible (tool_panel);
   shape_browser = new TAVO_SG_EDITOR_LOAD (platform, sg, nullptr);
   addChildComponent (shape_browser);
   addAndMakeVisible (_close_button);
   _close_button.onClick = [this] { close (); };
   setWantsKeyboardFocus (true);
}

TAVO_SG_EDITOR_COMMON::~TAVO_SG_EDITOR_COMMON ()
{
   delete shape_browser;
   delete tool_panel;
   delete curve_view;
}

void TAVO_SG_EDITOR_COMMON::set_bezier (fast_Bezier *table)
{
   curve_view->bezier = table;
   tool_panel->bezier = table;
   shape_browser->bezier = table;
}

void TAVO_SG_EDITOR_COMMON::paint (juce::Graphics &g)
{
   g.fillAll (juce::Colours::black);
}

void TAVO_SG_EDITOR_COMMON::resized ()
{
   auto area = getLocalBounds ();
   auto side = area.removeFromRight (area.getWidth () / 4);
   _close_button.setBounds (side.removeFromTop (24).reduced (2));
   tool_panel->setBounds (side);
   shape_browser->setBounds (side);
   curve_view->setBounds (area);
}

bool TAVO_SG_EDITOR_COMMON::keyPressed (const juce::KeyPress &key)
{
   if (key == juce::KeyPress::escapeKey && tool_panel->escape_closes)
   {
      close ();
      return true;
   }
   return false;
}

void TAVO_SG_EDITOR_COMMON::close ()
{
   post_command_to_parent (*this, CMD_CLOSED);
}
