/*
 * Draws surface shader programs into small images and compares pixels with values worked out by
 * hand. Most checks stand in one table: a row names a program, its uniforms, a target size and a
 * check, and a loop draws and checks row after row. The other tests draw several images to
 * compare, or call the probe directly for their own shader source, for blending or for two fills
 * in one frame. A single probe serves the whole suite, made before its first test and released
 * after its last. Image rows count from the top, while positions in the uniforms count upward from
 * the bottom.
 */
#include "gui/surface/Shader_Fill.h"
#include "gui/surface/Surface_Shader_Sources.h"

#include "support/gui/Shader_Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{

using velq_test::Probe_Image;
using velq_test::Probe_Pixel;
using velq_test::Shader_Probe;

constexpr float TOLERANCE = 0.01f;   // a little over one step of 8 bits
constexpr float PI = 3.14159265f;

// A failed ASSERT_LT leaves only this helper, so the calling test goes on. The two assertions keep
// x and y from reading past the right and bottom edges; negative positions are the caller's
// matter.
void expect_pixel (const Probe_Image &image, int x, int y, Probe_Pixel expected)
{
   ASSERT_LT (x, image.width);
   ASSERT_LT (y, image.height);
   const Probe_Pixel p = image.at (x, y);
   EXPECT_NEAR (p.r, expected.r, TOLERANCE) << "red at " << x << ", " << y;
   EXPECT_NEAR (p.g, expected.g, TOLERANCE) << "green at " << x << ", " << y;
   EXPECT_NEAR (p.b, expected.b, TOLERANCE) << "blue at " << x << ", " << y;
   EXPECT_NEAR (p.a, expected.a, TOLERANCE) << "alpha at " << x << ", " << y;
}

// No range check here, unlike expect_pixel, so tests assert the image width before they read
// through it.
float alpha (const Probe_Image &image, int x, int y) { return image.at (x, y).a; }

// An empty image gives 0, just as a fully transparent one does. A check that expects 0 therefore
// means something only after the size of the image has been asserted.
float max_alpha (const Probe_Image &image)
{
   float m = 0.f;
   for (const Probe_Pixel &p : image.pixels)
      m = std::max (m, p.a);
   return m;
}

// The alpha-weighted mean position of the lit rows (or columns), in pixels
// from the top (or left) edge.
float lit_centre (const Probe_Image &image, bool rows)
{
   float sum = 0.f;
   float weight = 0.f;
   for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
      {
         const float a = alpha (image, x, y);
         // The half pixel turns an index into the position of the pixel's centre. Rows 23 and 24
         // lit equally give (23.5 + 24.5) / 2 = 24, the border between them.
         sum += a * ((rows ? y : x) + 0.5f);
         weight += a;
      }
   // With nothing lit there is no mean. -1 lies outside the image, so a blank image fails a
   // position check instead of passing for one near the edge.
   return weight > 0.f ? sum / weight : -1.f;
}

// Dark lines of alpha a every n-th row and column, one pixel wide; all else
// transparent.
void expect_scanlines (const Probe_Image &image, int n, float a)
{
   // Half the line's alpha only sorts pixels into dark and clear, 0.3 for lines of 0.6. The exact
   // alpha is compared in the last loop.
   auto dark = [&] (int x, int y) { return alpha (image, x, y) > 0.5f * a; };
   std::vector <int> columns;
   std::vector <int> rows;
   for (int x = 0; x < image.width; ++x)
   {
      // A column counts only if it is dark over its full height. Every column has some dark pixels
      // where the horizontal lines cross it, so one dark pixel proves nothing.
      bool all = true;
      for (int y = 0; y < image.height; ++y)
         all = all && dark (x, y);
      if (all)
         columns.push_back (x);
   }
   for (int y = 0; y < image.height; ++y)
   {
      bool all = true;
      for (int x = 0; x < image.width; ++x)
         all = all && dark (x, y);
      if (all)
         rows.push_back (y);
   }
   // Spacing needs two lines to be measured, and front () below must not be called on an empty
   // vector.
   ASSERT_GE (columns.size (), 2u);
   ASSERT_GE (rows.size (), 2u);
   for (size_t k = 1; k < columns.size (); ++k)
      EXPECT_EQ (columns [k] - columns [k - 1], n);
   for (size_t k = 1; k < rows.size (); ++k)
      EXPECT_EQ (rows [k] - rows [k - 1], n);
   // The first line has to fall within the first n pixels. Together with the even spacing this
   // rules out a gap at the left or top, while leaving open where exactly the pattern starts.
   EXPECT_LT (columns.front (), n);
   EXPECT_LT (rows.front (), n);
   for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
      {
         // Where a row line and a column line cross, the expected alpha is still a: the two do not
         // add up.
         const bool on_line = std::find (columns.begin (), columns.end (), x) != columns.end ()
                           || std::find (rows.begin (), rows.end (), y) != rows.end ();
         EXPECT_NEAR (alpha (image, x, y), on_line ? a : 0.f, TOLERANCE) << x << ", " << y;
      }
}

// GoogleTest builds a new fixture object for each test, so the probe is static to outlast them and
// be set up once.
class Shader_Images : public ::testing::Test
{
protected:
   static void SetUpTestSuite () { probe = std::make_unique <Shader_Probe> (); }
   // Released here rather than left to the destruction of statics at program exit.
   static void TearDownTestSuite () { probe.reset (); }

   static Probe_Image draw (Surface_Program program, const Shader_Uniforms &uniforms, int w, int h)
   {
      juce::OpenGLGraphicsContextCustomShader shader (surface_shader_source (program));
      return probe->draw (shader, uniforms, w, h);
   }

   static std::unique_ptr <Shader_Probe> probe;
};

std::unique_ptr <Shader_Probe> Shader_Images::probe;

// Leaves open only what the cases vary: the value and the two flags. With bilight 1 the orb is
// dark at value 0.5, with both flags 0 at value 0. The resolution is fixed at 64 x 64, so cases
// have to draw at that size.
Shader_Uniforms orb_uniforms (float value, float onelight, float bilight)
{
   return {
      { "iResolution", 64.f, 64.f }, { "xypos", 0.5f, 0.5f }, { "zoom", 1.f }, { "black", 0.f },
      { "rparam7", 0.003f }, { "rparam8", -50.f }, { "lightshadow", 0.f }, { "VALUE01", value },
      { "NUMPARTICLES", 20.f }, { "RADIUS", 0.05f }, { "RADIUSCURSOR", 0.02f }, { "GLOW", 1.f }, { "GAMMA", 1.f },
      { "TONEMAPPING", 1.f }, { "KNREFLECT", 1.f }, { "ONELIGHT", onelight }, { "BILIGHT", bilight },
      { "LIGHTSIZE", 0.f }, { "noiserandom", 0.3f, 0.7f }, { "UnderColor", 0.2f, 0.3f, 0.4f },
      { "GlowColor", 1.f, 0.5f, 0.2f } };
}

// A curve from a quarter of the width to the right edge; y0 and y1 are heights measured upward. On
// 64 x 32 it starts at column 16, and a height of 0.8 lies at row (1 - 0.8) x 32 = 6.4. The set
// serves both curve programs: psize is read by the plain segment, pencilsizetime and tailsize by
// the play head one, which also needs time01 from the case.
Shader_Uniforms curve_uniforms (float y0, float y1)
{
   return {
      { "iResolution", 64.f, 32.f }, { "psize", 1.f }, { "gradient1", 1.f }, { "gradient2", 1.f },
      { "gradientmult", 0.f }, { "gradientadd", 0.f }, { "linealpha", 1.f }, { "colorUnder", 0.f, 0.f, 1.f, 0.8f },
      { "LineColor", 1.f, 0.f, 0.f }, { "P1", 0.25f, y0 }, { "PC", 0.5f, 0.5f }, { "P2", 1.f, y1 },
      { "pencilsizetime", 0.7f }, { "tailsize", 2.f } };
}

// Takes the set by value, so the caller's base set stays as it was for the next case. It appends
// without looking for the same name, which is why the base sets leave out the uniforms that are
// added here.
Shader_Uniforms with (Shader_Uniforms uniforms, Shader_Uniform extra)
{
   uniforms.push_back (extra);
   return uniforms;
}

// One row of the table. For programs that read iResolution, width and height must repeat the
// numbers given there, as nothing derives one from the other.
struct Image_Case
{
   const char *what;
   Surface_Program program;
   Shader_Uniforms uniforms;
   int width;
   int height;
   std::function <void (const Probe_Image &)> check;
};

} // namespace

TEST_F (Shader_Images, ProgramsDrawTheirImages)
{
   // The radius counts in units of 32 pixels on this target, so 0.25 makes 8 pixels. The edge
   // width aa is missing because the two disc cases add their own.
   const Shader_Uniforms disc = {
      { "iResolution", 64.f, 32.f }, { "location", 0.5f, 0.5f }, { "ray", 0.25f }, { "color", 1.f, 0.5f, 0.f, 0.7f } };
   const Shader_Uniforms plate = {
      { "iResolution", 16.f, 16.f }, { "xypos", 0.5f, 0.5f }, { "outercolor", 1.f, 0.f, 0.f, 1.f },
      { "backglowcolor", 0.2f, 0.6f, 1.f, 0.5f }, { "zoomx", 0.3f }, { "zoomy", 0.3f }, { "expand", 0.01f },
      { "round", 0.05f } };
   // Shared by both line programs. The horizontal one takes its place from the y of location, the
   // vertical one from the x.
   const Shader_Uniforms line = {
      { "iResolution", 64.f, 32.f }, { "location", 0.25f, 0.25f }, { "color", 0.f, 1.f, 0.f }, { "linealpha", 1.f },
      { "linewidth", 1.5f } };
   const Shader_Uniforms ticks = {
      { "iResolution", 64.f, 64.f }, { "linecolor", 1.f, 1.f, 1.f, 0.9f }, { "xypos", 0.5f, 0.5f }, { "zoom", 1.f },
      { "ndiv", 0.f }, { "startangle", 0.5f * PI }, { "sizeangle", 1.f }, { "thin", 0.02f }, { "aa", 0.015f },
      { "sizeext", 0.45f }, { "sizeint", 0.1f } };
   const Shader_Uniforms pointer = {
      { "iResolution", 64.f, 64.f }, { "xypos", 0.5f, 0.5f }, { "zoom", 1.f }, { "rparam7", 0.f },
      { "rparamC", -0.1f }, { "rparamD", -0.4f }, { "rparamE", 0.03f }, { "av", 0.f }, { "LineColor", 0.9f, 0.8f, 0.1f } };

   const Image_Case cases [] = {
      { "fill gives its colour", Surface_Program::Fill, { { "fillcolor", 0.2f, 0.4f, 0.6f, 0.8f } }, 8, 8,
        [] (const Probe_Image &image) {
           for (int y = 0; y < 8; ++y)
              for (int x = 0; x < 8; ++x)
                 expect_pixel (image, x, y, { 0.2f, 0.4f, 0.6f, 0.8f });
        } },
      { "disc: colour at the centre, nothing outside", Surface_Program::Disc, with (disc, { "aa", 0.02f }), 64, 32,
        [] (const Probe_Image &image) {
           // The colour comes back as given, not multiplied by its alpha. The two clear points are
           // a corner and a pixel on the centre row, 28.5 pixels from the centre where the radius
           // is 8.
           expect_pixel (image, 32, 16, { 1.f, 0.5f, 0.f, 0.7f });
           EXPECT_NEAR (alpha (image, 2, 2), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 60, 16), 0.f, TOLERANCE);
        } },
      { "disc without edge width: a hard edge at the radius", Surface_Program::Disc, with (disc, { "aa", 0.f }), 64, 32,
        [] (const Probe_Image &image) {
           for (int x = 0; x < 64; ++x)
           {
              // Distance of the pixel's centre from the disc's centre; row 16 itself lies half a
              // pixel off. Column 39 gives 7.5 / 32 = 0.234 across and 0.235 in all, so it is lit,
              // while column 40 gives 0.266 and is clear.
              const float d = std::hypot ((x + 0.5f - 32.f) / 32.f, 0.5f / 32.f);
              EXPECT_NEAR (alpha (image, x, 16), d <= 0.25f ? 0.7f : 0.f, TOLERANCE) << x;
           }
        } },
      { "scan lines every second row and column", Surface_Program::Scanlines,
        { { "iResolution", 64.f, 32.f }, { "rparam1", 0.6f }, { "rparam2", 0.f } }, 64, 32,
        [] (const Probe_Image &image) { expect_scanlines (image, 2, 0.6f); } },
      { "scan lines every seventh row and column", Surface_Program::Scanlines,
        { { "iResolution", 64.f, 32.f }, { "rparam1", 0.6f }, { "rparam2", 1.f } }, 64, 32,
        [] (const Probe_Image &image) { expect_scanlines (image, 7, 0.6f); } },
      { "plate without thickness: its colour times its alpha everywhere", Surface_Program::Outline_Plate,
        with (plate, { "thickness", 0.f }), 16, 16,
        [] (const Probe_Image &image) {
           // The factor 0.5 applies to alpha as well: 0.2, 0.6, 1 and 0.5 become 0.1, 0.3, 0.5 and
           // 0.25. The red outer colour must not show anywhere.
           for (int y = 0; y < 16; ++y)
              for (int x = 0; x < 16; ++x)
                 expect_pixel (image, x, y, { 0.1f, 0.3f, 0.5f, 0.25f });
        } },
      { "plate with thickness: an outline in the outer colour", Surface_Program::Outline_Plate,
        with (plate, { "thickness", 0.1f }), 16, 16,
        [] (const Probe_Image &image) {
           // Counts nearly pure red pixels. The plate's own colour has little red and cannot be
           // counted, so any hit comes from the outline; its exact place is left open.
           int ring = 0;
           for (const Probe_Pixel &p : image.pixels)
              ring += (p.r > 0.9f && p.g < 0.1f && p.a > 0.9f) ? 1 : 0;
           EXPECT_GT (ring, 0);
        } },
      { "horizontal line at row (1 - location.y) x height", Surface_Program::Line_Horizontal, line, 64, 32,
        [] (const Probe_Image &image) {
           // (1 - 0.25) x 32 = 24, the border between rows 23 and 24. The centres of rows 21 and
           // 26 both lie 2.5 pixels from it, so the line is checked for being narrow on either
           // side.
           EXPECT_NEAR (lit_centre (image, true), 24.f, 0.1f);
           for (int x = 0; x < 64; ++x)
           {
              EXPECT_NEAR (alpha (image, x, 21), 0.f, TOLERANCE);
              EXPECT_NEAR (alpha (image, x, 26), 0.f, TOLERANCE);
           }
        } },
      { "vertical line at column location.x x width", Surface_Program::Line_Vertical, line, 64, 32,
        [] (const Probe_Image &image) { EXPECT_NEAR (lit_centre (image, false), 16.f, 0.1f); } },
      { "orb at value 0 without flags: no orb", Surface_Program::Knob_Orb, orb_uniforms (0.f, 0.f, 0.f), 64, 64,
        [] (const Probe_Image &image) {
           // This sees alpha only. Colour can remain where alpha is 0, so the two pixels below
           // compare the colour channels as well.
           EXPECT_NEAR (max_alpha (image), 0.f, TOLERANCE);
           // On the ring transparent, outside it the under colour without alpha.
           expect_pixel (image, 32 + 22, 32, { 0.f, 0.f, 0.f, 0.f });
           expect_pixel (image, 1, 1, { 0.2f, 0.3f, 0.4f, 0.f });
        } },
      { "bipolar orb at value 0.5: no orb", Surface_Program::Knob_Orb, orb_uniforms (0.5f, 0.f, 1.f), 64, 64,
        [] (const Probe_Image &image) { EXPECT_NEAR (max_alpha (image), 0.f, TOLERANCE); } },
      { "orb at value 0.8 lights", Surface_Program::Knob_Orb, orb_uniforms (0.8f, 0.f, 0.f), 64, 64,
        [] (const Probe_Image &image) { EXPECT_GT (max_alpha (image), 0.5f); } },
      { "bipolar orb at value 0.8 lights", Surface_Program::Knob_Orb, orb_uniforms (0.8f, 0.f, 1.f), 64, 64,
        [] (const Probe_Image &image) { EXPECT_GT (max_alpha (image), 0.5f); } },
      { "ticks with ndiv 0: one spoke at the start angle", Surface_Program::Knob_Ticks, ticks, 64, 64,
        [] (const Probe_Image &image) {
           // Start angle pi / 2 points up; 0.3 of the height from the centre.
           EXPECT_NEAR (alpha (image, 32, 32 - 19), 0.9f, TOLERANCE);
           // The same distance to the right, to the left and below has to be clear, which excludes
           // a full ring and a spoke mirrored through the centre.
           EXPECT_NEAR (alpha (image, 32 + 19, 32), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 32 - 19, 32), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 32, 32 + 19), 0.f, TOLERANCE);
        } },
      { "pointer line without soft edge lights the line only", Surface_Program::Knob_Line, pointer, 64, 64,
        [] (const Probe_Image &image) {
           // av 0 with negative ends: the pointer runs up from 0.1 to 0.4.
           expect_pixel (image, 31, 32 - 16, { 0.9f, 0.8f, 0.1f, 0.98f });
           // In turn: 8 pixels beside the pointer, the same distance below the centre, and near
           // the top edge, where 30.5 / 64 = 0.48 is past the end at 0.4.
           EXPECT_NEAR (alpha (image, 31 + 8, 32 - 16), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 31, 32 + 16), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 31, 1), 0.f, TOLERANCE);
        } },
      { "level curve segment: a line, filled below from its start", Surface_Program::Curve_Segment,
        curve_uniforms (0.5f, 0.5f), 64, 32,
        [] (const Probe_Image &image) {
           // Starts just right of the curve's start at column 16. At height 0.5 the line runs
           // along the border between rows 15 and 16, so row 5 is above it, row 15 on it and row
           // 25 below.
           for (int x = 17; x < 64; x += 5)
           {
              EXPECT_NEAR (alpha (image, x, 5), 0.f, TOLERANCE) << x;
              const Probe_Pixel on = image.at (x, 15);
              EXPECT_GT (on.r, 0.9f) << x;
              // Pixel centres lie half a pixel off the line.
              EXPECT_GT (on.a, 0.7f) << x;
              expect_pixel (image, x, 25, { 0.f, 0.f, 1.f, 0.8f });
           }
           // The loop stops at column 62; this takes in the last column and the bottom row.
           expect_pixel (image, 63, 31, { 0.f, 0.f, 1.f, 0.8f });
           // Left of the start: nothing.
           EXPECT_NEAR (alpha (image, 8, 25), 0.f, TOLERANCE);
           EXPECT_NEAR (alpha (image, 8, 15), 0.f, TOLERANCE);
        } },
      { "play head at 0: no fill", Surface_Program::Curve_Segment_Playhead,
        with (curve_uniforms (0.5f, 0.5f), { "time01", 0.f }), 64, 32,
        [] (const Probe_Image &image) {
           // Starts at row 22 to stay clear of the line itself, which runs at row 16 and is drawn
           // even with the play head at 0, as the check after the loop shows.
           for (int y = 22; y < 32; ++y)
              for (int x = 0; x < 64; ++x)
                 EXPECT_NEAR (alpha (image, x, y), 0.f, TOLERANCE) << x << ", " << y;
           EXPECT_GT (alpha (image, 40, 15), 0.3f);
        } },
      { "play head at 1: filled", Surface_Program::Curve_Segment_Playhead,
        with (curve_uniforms (0.5f, 0.5f), { "time01", 1.f }), 64, 32,
        [] (const Probe_Image &image) { expect_pixel (image, 40, 25, { 0.f, 0.f, 1.f, 0.8f }); } },
   };
   for (const Image_Case &c : cases)
   {
      // Failures in the shared helpers report the helper's own line, so the trace is what tells
      // which case went wrong.
      SCOPED_TRACE (c.what);
      const Probe_Image image = draw (c.program, c.uniforms, c.width, c.height);
      // The checks read pixels without testing the range, so a failed draw must not reach them.
      // The assertion ends the whole test, and later cases do not run.
      ASSERT_EQ (image.width, c.width);
      c.check (image);
   }
}

// Heights 0.8 and 0.2 lie at rows 6.4 and 25.6. Row 30 is thus below the low end and row 1 above
// the high end. Columns 20 and 60 are both right of the start at column 16. Two points per image
// are compared, not the mirrored images pixel by pixel.
TEST_F (Shader_Images, CurveSegmentsRisingAndFallingMirrorEachOther)
{
   const Probe_Image falling = draw (Surface_Program::Curve_Segment, curve_uniforms (0.8f, 0.2f), 64, 32);
   const Probe_Image rising = draw (Surface_Program::Curve_Segment, curve_uniforms (0.2f, 0.8f), 64, 32);
   ASSERT_EQ (falling.width, 64);
   ASSERT_EQ (rising.width, 64);
   // Under the low end is filled, above the high end not.
   expect_pixel (falling, 60, 30, { 0.f, 0.f, 1.f, 0.8f });
   EXPECT_NEAR (alpha (falling, 20, 1), 0.f, TOLERANCE);
   expect_pixel (rising, 20, 30, { 0.f, 0.f, 1.f, 0.8f });
   EXPECT_NEAR (alpha (rising, 60, 1), 0.f, TOLERANCE);
}

TEST_F (Shader_Images, ShapeWithoutMotionTermsIsStaticOverTime)
{
   const Shader_Uniforms shape = {
      { "iResolution", 48.f, 32.f }, { "sym", 0.f, 0.f }, { "decal", 0.f, 0.f }, { "deform", 0.f, 0.f },
      { "redux", 1.f }, { "thin", 0.2f }, { "curveA", 1.f }, { "curveB", 1.f }, { "curveC", 1.f }, { "curveD", 1.f },
      { "curveE", 1.f }, { "curveF", 1.f }, { "curveH", 0.f }, { "curveI", 0.f }, { "curveJ", 0.f }, { "RAD", 0.3f },
      { "Cmain", 1.f, 0.f, 0.f, 1.f }, { "Cout", 0.f, 0.f, 0.f, 0.f }, { "Cround", 1.f, 1.f, 1.f, 1.f },
      { "Caround", 1.f, 1.f, 1.f, 1.f } };
   // Adds the two uniforms that shape leaves out, so a call differs from another in curveG and
   // time alone.
   auto at = [&] (float curve_g, float time) {
      return draw (Surface_Program::Superform, with (with (shape, { "curveG", curve_g }), { "TIM1", time }), 48, 32);
   };
   // Compares exactly, without TOLERANCE, so that even a slight motion counts as a difference.
   // Sizes come first because k indexes both images.
   auto same = [] (const Probe_Image &a, const Probe_Image &b) {
      if (a.pixels.size () != b.pixels.size ())
         return false;
      for (size_t k = 0; k < a.pixels.size (); ++k)
      {
         const Probe_Pixel p = a.pixels [k];
         const Probe_Pixel q = b.pixels [k];
         if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
            return false;
      }
      return true;
   };
   const Probe_Image still = at (0.f, 0.1f);
   // Two blank images would also be equal, so the still shape has to be visible first.
   EXPECT_GT (max_alpha (still), 0.9f);
   EXPECT_TRUE (same (still, at (0.f, 0.7f)));
   // The counterpart: with curveG at 5 the time must change the image. Otherwise the equality
   // above would also hold for a program that ignores TIM1.
   EXPECT_FALSE (same (at (5.f, 0.1f), at (5.f, 0.7f)));
}

// The shared smoothstep: reversed edges give the same pixels as the mirrored
// call (one minus the rising one), equal edges a hard step; x runs 0 .. 1
// across the target.
TEST_F (Shader_Images, SmoothstepHandlesReversedAndEqualEdges)
{
   // Red carries the call under test and green one minus the call with swapped edges, so one draw
   // gives both. JUCE supplies pixelPos in pixels, taken at pixel centres, hence the half pixel in
   // v below.
   juce::OpenGLGraphicsContextCustomShader steps (juce::String (surface_shader_functions) + R"(
uniform float e0;
uniform float e1;
void main ()
{
   float x = pixelPos.x / 64.0;
   gl_FragColor = vec4 (sstep (e0, e1, x), 1.0 - sstep (e1, e0, x), 0.0, 1.0);
}
)");
   struct Case
   {
      float e0;
      float e1;
   };
   for (const Case c : { Case { 0.2f, 0.6f }, Case { 0.6f, 0.2f }, Case { 0.5f, 0.5f } })
   {
      SCOPED_TRACE (testing::Message () << c.e0 << " .. " << c.e1);
      const Probe_Image image = probe->draw (steps, { { "e0", c.e0 }, { "e1", c.e1 } }, 64, 2);
      ASSERT_EQ (image.width, 64);
      for (int x = 0; x < 64; ++x)
      {
         const float v = (x + 0.5f) / 64.f;
         float expected;
         // Handled apart because the formula below would divide by zero. With both edges at 0.5,
         // column 31 (0.492) expects 0 and column 32 (0.508) expects 1; no pixel centre falls on
         // the edge.
         if (c.e0 == c.e1)
            expected = v >= c.e0 ? 1.f : 0.f;
         else
         {
            // Works for reversed edges too, since both differences change sign: v = 0.3 with edges
            // 0.6 and 0.2 gives t = -0.3 / -0.4 = 0.75, and 0.5625 x 1.5 = 0.84.
            const float t = std::clamp ((v - c.e0) / (c.e1 - c.e0), 0.f, 1.f);
            expected = t * t * (3.f - 2.f * t);
         }
         EXPECT_NEAR (image.at (x, 0).r, expected, TOLERANCE) << x;
         // With equal edges both calls are the same step, so one minus it is the opposite of red
         // and the comparison would fail.
         if (c.e0 != c.e1)
         {
            EXPECT_NEAR (image.at (x, 0).g, image.at (x, 0).r, TOLERANCE) << x;
         }
      }
   }
}

// Half transparent red over opaque blue: red 1 x 0.5, blue 1 x (1 - 0.5), alpha 0.5 x 0.5 + 1 x
// 0.5 = 0.75.
TEST_F (Shader_Images, FillBlendsStraightAlphaOverTheTarget)
{
   juce::OpenGLGraphicsContextCustomShader fill (surface_shader_source (Surface_Program::Fill));
   const Probe_Image image = probe->draw (fill, { { "fillcolor", 1.f, 0.f, 0.f, 0.5f } }, 4, 4,
                                          Shader_Probe::Mode::blended, juce::Colours::blue);
   ASSERT_EQ (image.width, 4);
   // Source alpha and one minus it, on the alpha channel too.
   expect_pixel (image, 2, 2, { 0.5f, 0.f, 0.5f, 0.75f });
}

// Two fills with one shader in the same frame, side by side. The second sets only the thickness
// and has to find the other values left by the first.
TEST_F (Shader_Images, FillKeepsUniformsItDoesNotSet)
{
   juce::OpenGLGraphicsContextCustomShader plate (surface_shader_source (Surface_Program::Outline_Plate));
   const Probe_Image image = probe->paint (16, 8, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &g) {
      Shader_Fill::fill (g, plate, { 0, 0, 8, 8 }, {
         { "iResolution", 16.f, 8.f }, { "xypos", 1.f, 0.5f }, { "outercolor", 1.f, 0.f, 0.f, 1.f },
         { "backglowcolor", 0.2f, 0.6f, 1.f, 1.f }, { "zoomx", 0.9f }, { "zoomy", 0.4f }, { "expand", 0.f },
         { "round", 0.05f }, { "thickness", 0.02f } });
      // Thickness 0 makes the plate a plain area of backglowcolor. Its alpha is 1 here, so
      // multiplying by it changes nothing and the colour set by the first fill is expected as it
      // stands.
      Shader_Fill::fill (g, plate, { 8, 0, 8, 8 }, { { "thickness", 0.f } });
   });
   ASSERT_EQ (image.width, 16);
   for (int x = 8; x < 16; ++x)
      expect_pixel (image, x, 4, { 0.2f, 0.6f, 1.f, 1.f });
}

// Tests the probe itself, since the other tests rely on its row order. Only the top row is
// painted; an image read bottom up, the way OpenGL delivers it, would light row 3 instead of row
// 0.
TEST_F (Shader_Images, ProbeReadsRowsTopDownAndChecksTheLegacyDialect)
{
   const Probe_Image image = probe->paint (4, 4, juce::Colours::transparentBlack, [] (juce::LowLevelGraphicsContext &g) {
      g.setFill (juce::Colours::white);
      g.fillRect (juce::Rectangle <int> (0, 0, 4, 1), false);
   });
   ASSERT_EQ (image.width, 4);
   EXPECT_NEAR (alpha (image, 0, 0), 1.f, TOLERANCE);
   EXPECT_NEAR (alpha (image, 0, 3), 0.f, TOLERANCE);

   // GLSL 1.10 has no implicit conversion from int to float.
   juce::OpenGLGraphicsContextCustomShader mixed ("void main () { gl_FragColor = vec4 (2 * 0.5); }");
   // Shows that the legacy check can fail at all; a probe that accepted everything would make its
   // use on the real programs worthless.
   EXPECT_FALSE (probe->compile_legacy (mixed).wasOk ());
}
