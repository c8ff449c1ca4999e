/*
 * Builds the shape editor, the main surface and the preset bar, lays them out and runs the fade
 * from black. The timer rechecks the layout on every fifth tick and, while fade_level is above 0,
 * lowers it by elapsed time and hands the capped level to the panels; paintOverChildren draws the
 * veil from the same level. The shape editor's visibility decides which panels resized shows and
 * enables.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "modulation/SG.h"

#include <cmath>

TAVO_GUI_MAIN::TAVO_GUI_MAIN (const Editor_Platform &platform_)
:  platform (platform_)
{
   setOpaque (false);
   sg_current = new SG ();
   fade_level = START_VEIL;
   last_tick_ms = platform.clock.millisecond_counter ();
   surface_ratio = START_RATIO;
   // Starting at 3 puts the first layout check on the third tick.
   tick_count = 3;

   shape_editor = new TAVO_SG_EDITOR_COMMON (platform, sg_current, 0, 0, 0, 0, nullptr);
   addChildComponent (shape_editor);
   shape_editor->setEnabled (false);
   shape_editor->setBounds (0, 0, 0, 0);

   final_fx = new TAVO_OPENGL_FINAL_FX (platform);
   addChildComponent (final_fx);
   final_fx->setBounds (0, 0, 0, 0);

   preset_bar = new TAVO_GUI_PRESET (platform);
   addChildComponent (preset_bar);
   preset_bar->setEnabled (false);
   preset_bar->setBounds (0, 0, 0, 0);

   startTimer (TIMER_MS);
   setOpaque (true);
}

TAVO_GUI_MAIN::~TAVO_GUI_MAIN ()
{
   stopTimer ();
   // The shape editor was given sg_current, so it is deleted before the generator.
   delete shape_editor;
   delete final_fx;
   delete sg_current;
   delete preset_bar;
}

void TAVO_GUI_MAIN::set_bezier (fast_Bezier *table)
{
   bezier = table;
   shape_editor->set_bezier (table);
}

void TAVO_GUI_MAIN::set_surface_ratio (float ratio)
{
   if (std::isfinite (ratio) && ratio > 0.f)
      surface_ratio = ratio;
}

int TAVO_GUI_MAIN::surface_height () const
{
   return int (float (getWidth ()) / surface_ratio);
}

void TAVO_GUI_MAIN::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   // Visibility is the input here: change it first, then call resized to swap the panels.
   const bool open = shape_editor->isVisible ();
   shape_editor->setVisible (open);
   shape_editor->setEnabled (open);
   final_fx->setVisible (! open);
   final_fx->setEnabled (! open);
   preset_bar->setVisible (! open);
   preset_bar->setEnabled (! open);
   shape_editor->setBounds (getBounds ());
   const int surface_h = surface_height ();
   // At ratio 6.5 a 1300 by 700 window gives the surface the bottom 200 pixels and the preset bar
   // the 500 above.
   final_fx->setBounds (0, h - surface_h, w, surface_h);
   preset_bar->setBounds (0, 0, w, h - surface_h);
}

void TAVO_GUI_MAIN::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   const uint32_t dt = now - last_tick_ms;
   last_tick_ms = now;

   // set_surface_ratio only stores its value; this check notices the difference and lays the
   // panels out again.
   if (tick_count % 5 == 0)
   {
      const int w = getWidth ();
      const int h = getHeight ();
      const int surface_h = surface_height ();
      // A negative bar height is stored as 0, so the check keeps calling
      // resized in that case, as intended.
      if (final_fx->getBounds () != juce::Rectangle <int> (0, h - surface_h, w, surface_h)
          || preset_bar->getX () != 0 || preset_bar->getY () != 0 || preset_bar->getWidth () != w
          || preset_bar->getHeight () != h - surface_h)
         resized ();
   }
   ++tick_count;

   if (fade_level > 0.f)
   {
      // From 10, at 3 per second, the cover stays fully black for 3 s and clears in the next third
      // of a second.
      fade_level = juce::jlimit (0.f, 10.f, fade_level - VEIL_FALL * float (dt) / 1000.f);
      const float v = juce::jlimit (0.f, 1.f, fade_level);
      final_fx->fade_veil = v;
      final_fx->repaint ();
      if (TAVO_SG_EDITOR_CURVE_GL *view = shape_editor->curve_view)
      {
         view->cover = v;
         view->repaint ();
      }
      if (TAVO_SG_EDITOR_PROPS *panel = shape_editor->props_panel)
      {
         panel->veil_level = v;
         panel->repaint ();
      }
      preset_bar->cover = v;
      preset_bar->repaint ();
      // The tick that reaches 0 still gets here, so the last trace of the veil is repainted away.
      repaint ();
   }
}

void TAVO_GUI_MAIN::paint (juce::Graphics &g)
{
   if (getWidth () > 0 && getHeight () > 0)
      g.fillAll (juce::Colours::black);
}

void TAVO_GUI_MAIN::paintOverChildren (juce::Graphics &g)
{
   if (fade_level > 0.f)
   {
      const float opacity = juce::jlimit (0.f, 1.f, fade_level);
      g.setColour (juce::Colours::black.withAlpha (juce::uint8 (std::lround (opacity * 255.f))));
      g.fillAll ();
   }
}
