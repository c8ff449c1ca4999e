#pragma once

#include "gui/surface/Surface_Shader_Sources.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>

// The main surface's fragment programs, one member per source. They live
// from initialise () to shutdown (), both called on the render thread with
// the surface's context current, once per life of that context; the
// framework compiles each one the first time it fills a rectangle.
class Surface_Shader_Programs
{
public:
   using Program = juce::OpenGLGraphicsContextCustomShader;
   using Member = std::unique_ptr <Program> Surface_Shader_Programs::*;

   Surface_Shader_Programs () = default;
   // Releases whatever programs are still held.
   ~Surface_Shader_Programs () = default;

   // Creates every program in creation order; a member that holds a
   // program has it released first.
   void initialise ();
   // Releases the programs in creation order and clears the members.
   void shutdown ();

   // Whether all programs exist (the frame draws nothing otherwise).
   bool all_set () const;
   // The member of a program; null outside initialise () .. shutdown ().
   Program *get (Surface_Program program) const;

   std::unique_ptr <Program> shader_Disc;
   std::unique_ptr <Program> shader_Star;
   std::unique_ptr <Program> shader_Grid;
   std::unique_ptr <Program> shader_Curve_Segment;
   std::unique_ptr <Program> shader_Curve_Segment_Playhead;
   std::unique_ptr <Program> shader_Rounded_Box;
   std::unique_ptr <Program> shader_Fill;
   std::unique_ptr <Program> shader_Scanlines;
   std::unique_ptr <Program> shader_Noise;
   std::unique_ptr <Program> shader_Screw;
   std::unique_ptr <Program> shader_Noise_Background;
   std::unique_ptr <Program> shader_Knob_Ticks;
   std::unique_ptr <Program> shader_Knob_Cap;
   std::unique_ptr <Program> shader_Knob_Shadow;
   std::unique_ptr <Program> shader_Button;
   std::unique_ptr <Program> shader_Button_Glow;
   std::unique_ptr <Program> shader_Knob_Body;
   std::unique_ptr <Program> shader_Knob_Orb;
   std::unique_ptr <Program> shader_Knob_Line;
   std::unique_ptr <Program> shader_Superform;
   std::unique_ptr <Program> shader_Superform_Gradient;
   std::unique_ptr <Program> shader_Outline_Plate;
   std::unique_ptr <Program> shader_Line_Vertical;
   std::unique_ptr <Program> shader_Line_Horizontal;
   std::unique_ptr <Program> shader_Sparkle;
   std::unique_ptr <Program> shader_Vignette;

   // The members in creation order, indexed by Surface_Program.
   static const std::array <Member, NBR_SURFACE_PROGRAMS> members;

private:
   JUCE_DECLARE_NON_COPYABLE (Surface_Shader_Programs)
};
