/*
 * Holds the text of the curve view's fragment programs and joins the pieces of the one asked for
 * into a complete source. The shared surface functions come first, then, for the segment, glow and
 * line families, a common block with the uniforms and helpers of that family, and last a text with
 * main. A program takes its geometry and colours through uniforms, whose names in the text must
 * match those the caller sets. Most shapes fade by alpha while keeping their rgb, so that blended
 * edges do not darken.
 */
#include "gui/shape_editor/Curve_View_Shader_Sources.h"

#include "gui/surface/Surface_Shader_Sources.h"

namespace
{

// iResolution and ustart are the grid rectangle's size and origin. Below
// 1000 pixels of height the lines never reach the full grid colour.
const char *const grid = R"(
uniform vec2 iResolution;
uniform vec2 ustart;
uniform vec4 backcolor;
uniform vec4 gridcolor;
uniform vec2 gridXY;
uniform float hreduce;

void main ()
{
   vec2 U = pixelPos - ustart - 0.5;
   vec2 cell = (iResolution - 1.0) / gridXY;
   float dx = abs (mod (U.x + 1.0, cell.x) - 1.0);
   float dy = abs (mod (U.y + 1.0, cell.y) - 1.0);
   float k = clamp (min (dx, dy + hreduce), 1.0 - clamp (iResolution.y * 0.001, 0.0, 1.0), 1.0);
   gl_FragColor = mix (gridcolor, backcolor, k);
}
)";

// A cross in pixels around centerUV: a fragment is lit within t of either axis and within len of
// the centre. At 400 x 400 with lengthUV 0.02 and thick 0.1, th is 0.8, so t is raised to 1 pixel
// and len is 8. A justvertical of at least t removes the horizontal bar, as d.y then never passes
// the test.
const char *const plus = R"(
uniform vec2 iResolution;
uniform vec4 color;
uniform vec2 centerUV;
uniform float lengthUV;
uniform float justvertical;
uniform float thick;

void main ()
{
   vec2 th = iResolution * lengthUV * thick;
   float t = max (max (th.x, th.y), 1.0);
   vec2 d = abs (centerUV - pixelPos / iResolution) * iResolution;
   float len = min (lengthUV * iResolution.x, lengthUV * iResolution.y);
   bool on = min (d.x, d.y + justvertical) < t && max (d.x, d.y) < len;
   gl_FragColor = on ? color : vec4 (color.rgb, 0.0);
}
)";

// pos: x from the left, y from the bottom, as fractions of the target.
const char *const arrow = R"(
uniform vec2 iResolution;
uniform vec4 arrow_color;
uniform vec2 pos;
uniform float c_dist;
uniform float notchSize;
uniform float skew;
uniform float reduce;
uniform float aa;
uniform float angle;

float notch (vec2 uv, float a)
{
   float c = cos (a);
   float s = sin (a);
   uv = vec2 (c * uv.x - s * uv.y, s * uv.x + c * uv.y);
   uv.y += c_dist;
   uv.x /= ((uv.y + notchSize) / (2.0 * notchSize)) * (skew - 1.0) + 1.0;
   uv.y /= 2.75;
   return 1.0 - sstep (0.01, aa, length (max (abs (uv) - notchSize, 0.0)));
}

void main ()
{
   vec2 p = vec2 (pixelPos.x, iResolution.y - pixelPos.y);
   vec2 uv = (2.0 * p - iResolution) / iResolution.y;
   uv -= (2.0 * pos * iResolution - iResolution) / iResolution.y;
   uv *= reduce;
   float v = notch (uv, angle) + notch (uv, angle + 3.14159265);
   gl_FragColor = vec4 (arrow_color.rgb, arrow_color.a * clamp (v, 0.0, 1.0));
}
)";

// Both segment programs: the segment in a space 4 units high, y upwards,
// x scaled by the target's proportion. A rising segment is evaluated
// mirrored so that the measure always sees a falling one.
const char *const segment_common = R"(
uniform vec2 iResolution;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;
uniform float time01;
uniform float pencilsizetime;
uniform float tailsize;
uniform vec4 colorUnder;
uniform vec3 LineColor;
uniform float linealpha;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float cage;

float swell_at (float u, float pst)
{
   if (u < 0.0)
      return (1.0 - clamp (abs (u) / tailsize, 0.0, 1.0)) * pst + 1.0;
   if (u < 0.05)
      return (1.0 - clamp (20.0 * abs (u), 0.0, 1.0)) * pst + 1.0;
   return -1.0;
}

// The colour of the fragment; played cuts the area under the curve right of
// time01 and thins the line's opacity.
vec4 segment_colour (bool played)
{
   float prop = iResolution.x / iResolution.y;
   vec2 p = 4.0 * vec2 (pixelPos.x, iResolution.y - pixelPos.y) / iResolution.y;
   vec2 p0 = 4.0 * P1;
   vec2 p3 = 4.0 * P2;
   p0.x *= prop;
   p3.x *= prop;
   vec2 p1 = mix (p0, p3, PC);
   float fx = p.x;
   if (p3.y > p0.y)
   {
      float y0 = p0.y;
      p0.y = p3.y;
      p3.y = y0;
      p1.x = p0.x + p3.x - p1.x;
      p.x = p0.x + p3.x - p.x;
   }
   vec4 transparent = vec4 (colorUnder.rgb, 0.0);
   if (p.x < p0.x - 0.1 || p.x > p3.x + 0.1)
      return transparent;

   float k = floor (length (p3 - p0) + 20.0);
   float dist = 1e20;
   float under = 1.0;
   vec2 a = p0;
   for (int i = 1; i < 512; ++i)
   {
      float fi = float (i);
      if (fi > k - 1.0)
         break;
      float t = fi / (k - 1.0);
      float s = 1.0 - t;
      vec2 b = p0 * s * s * s + 3.0 * p1 * s * t + p3 * t * t * t;
      vec2 ba = b - a;
      vec2 pa = p - a;
      float len2 = dot (ba, ba);
      float h = len2 > 0.0 ? clamp (dot (pa, ba) / len2, 0.0, 1.0) : 0.0;
      vec2 l = pa - ba * h;
      dist = min (dist, length (l));
      float test = 1.0;
      if (abs (ba.y) < 0.000001)
         test = (a.y > p.y) ? 0.0 : 1.0;
      else if (l.y > 0.0)
         test = 1.0;
      else if (l.y * l.x > 1e-22)
         test = 0.0;
      under = min (under, test);
      a = b;
   }
   if (p.x < p0.x)
      under = 1.0;
   if (played && pixelPos.x / iResolution.x > time01)
      under = 1.0;

   float pst = pencilsizetime * iResolution.y * 0.001;
   float u = fx - 4.0 * prop * time01;
   float psize = swell_at (u, pst);
   if (psize < 0.0)
      psize = swell_at (u - 4.0 * prop, pst);
   if (psize < 0.0)
      psize = 1.0;

   float px = 4.0 / iResolution.y;
   vec4 col = transparent;
   float g = mix (gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
   col = mix (col, vec4 (colorUnder.rgb, colorUnder.a * g), 1.0 - under);
   if (cage > 0.0)
   {
      float d1 = segment_distance (p, p0, p1);
      col = mix (col, vec4 (1.0), cage * 0.35 * (1.0 - sstep (0.003, 0.003 + px, d1)));
      float d2 = segment_distance (p, p1, p3);
      col = mix (col, vec4 (1.0), cage * 0.35 * (1.0 - sstep (0.003, 0.003 + px, d2)));
   }
   float opacity = played ? clamp (0.6 * psize, 0.0, 1.0) : clamp (10.6 * psize, 0.0, 1.0);
   return mix (col, vec4 (LineColor, linealpha * opacity), 1.0 - sstep (0.003, 0.003 + 1.5 * px * psize, dist));
}
)";

// The unplayed look: the area is filled over its whole length. swell_at gives at least 1 for a
// pencilsizetime of zero or more, so 10.6 * psize clamps to 1 and the line keeps its full
// linealpha. The swell thickens the line around time01; its second call, one width back, carries
// the tail over the right edge when the position has just restarted at the left.
const char *const segment = R"(
void main ()
{
   gl_FragColor = segment_colour (false);
}
)";

// The played look: the area stops at time01, and the line rests at 0.6 of linealpha where psize is
// 1. It reaches the full value only where the swell lifts psize to about 1.67.
const char *const played_segment = R"(
void main ()
{
   gl_FragColor = segment_colour (true);
}
)";

// A filled box with round corners; location is its corner with the smallest coordinates. The
// radius is taken off the half size and then off the distance, so rounding does not enlarge the
// box: for size 40 x 20 and radius 4 the inner half size is 16 x 6, and the straight edges stay 20
// and 10 from the centre. The clamp fades the edge over one pixel outwards.
const char *const level_box = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float radius;
uniform vec3 color;

void main ()
{
   vec2 half_size = size * 0.5;
   float d = box_distance (pixelPos - location - half_size, half_size - radius) - radius;
   d = clamp (d, 0.0, 1.0);
   gl_FragColor = mix (vec4 (color, 0.0), vec4 (color, rectAlpha), 1.0 - d);
}
)";

// Each channel is a cosine lifted into 0..1, the three being 2 radians apart. Red and blue vary
// with x, green with y. gradientcolor shifts all phases, so the colours repeat every 2 pi.
const char *const rainbow = R"(
uniform vec2 iResolution;
uniform float rectAlpha;
uniform float gradientcolor;

void main ()
{
   vec2 uv = pixelPos / iResolution;
   vec3 c = 0.5 + 0.5 * cos (gradientcolor + vec3 (uv.x, uv.y, uv.x) + vec3 (0.0, 2.0, 4.0));
   gl_FragColor = vec4 (c, rectAlpha);
}
)";

// Ignores the position: the outline comes from the geometry drawn with it alone.
const char *const fill = R"(
uniform vec4 fillcolor;

void main ()
{
   gl_FragColor = fillcolor;
}
)";

// The glows' distance r, in units of the height, to location (fractions of
// the target, y from the top).
const char *const glow_common = R"(
uniform vec2 iResolution;
uniform vec2 location;

float glow_distance ()
{
   vec2 uv = pixelPos / iResolution.y;
   vec2 centre = vec2 (location.x * iResolution.x / iResolution.y, location.y);
   return distance (uv, centre);
}
)";

const char *const point_glow = R"(
uniform float sel;
uniform float alpha;

void main ()
{
   float r = glow_distance ();
   float a = 23.0 * r - 0.1;
   float I = 1.0 / max (10000.0 * (a * a) * (a * a), 1e-30);
   if (sel > 0.0)
   {
      float q = max (abs (15.1 * r - 0.22 * sel), 1e-30);
      I += 1.0 / (80.0 * q) - 0.8 * q;
   }
   gl_FragColor = vec4 (1.0, 1.0, 1.0, alpha * clamp (I, 0.0, 1.0));
}
)";

// The first power falls off more slowly than the dot of point_glow and leaves a wide halo. The
// hash of pixel and time varies the divisor per fragment, so the halo flickers as time changes.
// The ring for a positive sel has the same radius as there, but its fourth power only ever adds
// light.
const char *const flicker_glow = R"(
uniform float selalpha;
uniform float time;
uniform float sel;

void main ()
{
   float r = glow_distance ();
   float h = hash (pixelPos + time);
   float I = 1.0 / max ((10.0 + h * 3.1) * abs (23.0 * r - 0.1), 1e-30);
   if (sel > 0.0)
   {
      float q = 15.1 * r - 0.22 * sel;
      I += 1.0 / max (8000.0 * q * q * q * q, 1e-30);
   }
   gl_FragColor = vec4 (1.0, 1.0, 1.0, clamp (I, 0.0, 1.0) * selalpha);
}
)";

// The ring of point_glow without the dot, tinted and capped at 0.8 of alpha. It vanishes where q
// reaches 0.125, about 0.0083 heights to either side. There is no test of sel: at 0 the ring
// shrinks to a spot on location.
const char *const ring = R"(
uniform float sel;
uniform float alpha;

void main ()
{
   float r = glow_distance ();
   float q = max (abs (15.1 * r - 0.22 * sel), 1e-30);
   float I = clamp (1.0 / (80.0 * q) - 0.8 * q, 0.0, 1.0);
   gl_FragColor = vec4 (0.8, 0.6, 0.6, alpha * I * 0.8);
}
)";

// location: x from the left, y from the bottom; uv in units of the height
// with location at the origin.
const char *const line_common = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
uniform float linealpha;
uniform float linewidth;

vec2 line_uv ()
{
   vec2 p = vec2 (pixelPos.x, iResolution.y - pixelPos.y);
   return (p - location * iResolution) / iResolution.y;
}

vec4 line_colour (float d)
{
   return mix (vec4 (color, linealpha), vec4 (color, 0.0), sstep (0.0, linewidth / iResolution.y, abs (d)));
}
)";

// The line through location whose normal is (cos rad, sin rad). That normal has length 1, so the
// dot product is the true distance in heights. A rad of 0 gives a vertical line, pi / 2 a
// horizontal one. line_colour fades out linewidth pixels to each side, so a linewidth of 2 covers
// about 4 pixels.
const char *const line = R"(
uniform float rad;

void main ()
{
   vec2 uv = line_uv ();
   gl_FragColor = line_colour (cos (rad) * uv.x + sin (rad) * uv.y);
}
)";

// The case rad = 0 of line, without the trigonometry; only location.x has an effect.
const char *const vertical_line = R"(
void main ()
{
   gl_FragColor = line_colour (line_uv ().x);
}
)";

// A small right-pointing triangle near the top, drawn as a glow along its
// edges: orange, or blue for a negative start.
const char *const start_marker = R"(
uniform vec2 iResolution;
uniform float location;
uniform float glow;
uniform float alpha;
uniform float is_negative_blue;

void main ()
{
   float s = 1.0 / 76.0;
   vec2 uv = pixelPos / iResolution.y;
   vec2 centre = vec2 (location * iResolution.x / iResolution.y + 0.35 * s, 0.02);
   vec2 p = uv - centre;
   vec2 tip = vec2 (s, 0.0);
   vec2 a = s * vec2 (-0.5, -0.866);
   vec2 b = s * vec2 (-0.5, 0.866);
   float m = min (min (segment_distance (p, tip, a), segment_distance (p, tip, b)), abs (p.x + 0.5 * s));
   if (m > 0.005)
      m = 1.0;
   float e = m * glow;
   float v = 1.5 / pow (2.0, 500.0 * e);
   vec3 c = is_negative_blue > 0.5 ? vec3 (0.0, 0.667 * v, v) : vec3 (v, 0.667 * v, 0.0);
   gl_FragColor = mix (vec4 (c, alpha), vec4 (c, 0.0), m);
}
)";

} // namespace

juce::String curve_view_shader_source (Curve_View_Program program)
{
   // The shared functions must stand first, since GLSL needs a function declared before the text
   // that calls it.
   juce::String source (surface_shader_functions);
   switch (program)
   {
   case Curve_View_Program::Grid:           return source + grid;
   case Curve_View_Program::Plus:           return source + plus;
   case Curve_View_Program::Arrow:          return source + arrow;
   // segment_common defines segment_colour and so has to precede the short main; both segment
   // programs share it and differ only in the flag they pass.
   case Curve_View_Program::Segment:        return source + segment_common + segment;
   case Curve_View_Program::Played_Segment: return source + segment_common + played_segment;
   case Curve_View_Program::Level_Box:      return source + level_box;
   case Curve_View_Program::Rainbow:        return source + rainbow;
   case Curve_View_Program::Fill:           return source + fill;
   case Curve_View_Program::Point_Glow:     return source + glow_common + point_glow;
   case Curve_View_Program::Flicker_Glow:   return source + glow_common + flicker_glow;
   case Curve_View_Program::Ring:           return source + glow_common + ring;
   case Curve_View_Program::Line:           return source + line_common + line;
   case Curve_View_Program::Vertical_Line:  return source + line_common + vertical_line;
   case Curve_View_Program::Start_Marker:   return source + start_marker;
   }
   // Reached only by a value outside the enumeration; the result then has no main of its own.
   return source;
}
