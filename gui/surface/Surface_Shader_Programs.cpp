/*
 * Creates, looks up and drops the surface's fragment programs by walking one table of member
 * pointers, in which position i stands for Surface_Program (i).
 */
#include "gui/surface/Surface_Shader_Programs.h"

using S = Surface_Shader_Programs;

// The order must follow the enumeration, because initialise () and get () both index by
// enumerator. With two entries swapped, get () would still answer correctly, but code naming a
// member directly would get the other program.
const std::array <S::Member, NBR_SURFACE_PROGRAMS> S::members = {
   &S::shader_Disc,
   &S::shader_Star,
   &S::shader_Grid,
   &S::shader_Curve_Segment,
   &S::shader_Curve_Segment_Playhead,
   &S::shader_Rounded_Box,
   &S::shader_Fill,
   &S::shader_Scanlines,
   &S::shader_Noise,
   &S::shader_Screw,
   &S::shader_Noise_Background,
   &S::shader_Knob_Ticks,
   &S::shader_Knob_Cap,
   &S::shader_Knob_Shadow,
   &S::shader_Button,
   &S::shader_Button_Glow,
   &S::shader_Knob_Body,
   &S::shader_Knob_Orb,
   &S::shader_Knob_Line,
   &S::shader_Superform,
   &S::shader_Superform_Gradient,
   &S::shader_Outline_Plate,
   &S::shader_Line_Vertical,
   &S::shader_Line_Horizontal,
   &S::shader_Sparkle,
   &S::shader_Vignette
};

void Surface_Shader_Programs::initialise ()
{
   for (int i = 0; i < NBR_SURFACE_PROGRAMS; ++i)
   {
      std::unique_ptr <Program> &member = this->*members [size_t (i)];
      // Released before its successor exists: both share the framework's
      // cache entry for the same text.
      member.reset ();
      member = std::make_unique <Program> (surface_shader_source (Surface_Program (i)));
   }
}

void Surface_Shader_Programs::shutdown ()
{
   for (const Member member : members)
      (this->*member).reset ();
}

bool Surface_Shader_Programs::all_set () const
{
   for (const Member member : members)
      if (this->*member == nullptr)
         return false;
   return true;
}

Surface_Shader_Programs::Program *Surface_Shader_Programs::get (Surface_Program program) const
{
   // The index is not checked: program must be a real enumerator, below NBR_SURFACE_PROGRAMS.
   return (this->*members [size_t (program)]).get ();
}
