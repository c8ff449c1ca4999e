/*
 * Holds the GLSL fragment texts of the surface's programs and assembles the one asked for.
 * surface_shader_source () puts the helper functions first, then a block shared by two programs
 * where there is one, then the text with main (), because GLSL needs a declaration before its use.
 * The texts declare their own uniforms but not pixelPos, which the framework supplies. Lengths are
 * commonly divided by iResolution.y, and x is scaled by the aspect ratio, so that round shapes
 * stay round in a target that is not square.
 */
#include "gui/surface/Surface_Shader_Sources.h"

namespace
{

// Knobs and buttons work in units of the target height, y downward,
// relative to their centre xypos.
#define VELQ_KNOB_UV \
   "   vec2 uv = pixelPos / iResolution;\n" \
   "   uv.x *= iResolution.x / iResolution.y;\n" \
   "   uv -= xypos;\n"

// location is a fraction of the target; ray and aa are in target heights. The soft edge lies
// wholly inside the radius: cover is 1 up to ray - aa and 0 from ray outward. With ray 0.1 and aa
// 0.02, a fragment at 0.09 gets sstep (0.09, 0.11, 0.1) = 0.5. An aa of 0 gives a hard edge
// through the equal-edges branch of sstep ().
const char *const disc = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float ray;
uniform float aa;
uniform vec4 color;

void main ()
{
   vec2 uv = pixelPos / iResolution - location;
   uv.x *= iResolution.x / iResolution.y;
   float d = length (uv);
   float c = sstep (d, d + aa, ray);
   gl_FragColor = vec4 (color.rgb, color.a * c);
}
)";

// The abs and the two mirrors k1 and k2 fold the five arms onto one, so a single slanted edge
// draws the whole star. On the arm's axis that edge is at 0.3 * 0.951 / 0.309 = 0.92, so the tips
// lie 0.92 of size from the centre. Taking abs (outline) leaves a line along the edge, not a
// filled star: full up to inside on either side, then fading over two pixels. xyres must be width
// / height for centerx to act as a fraction of the width, and size must not be 0.
const char *const star = R"(
uniform vec2 iResolution;
uniform float centerx;
uniform float centery;
uniform float xyres;
uniform float size;
uniform float inside;
uniform float angle;
uniform vec3 starcolor;
uniform float alpha;

void main ()
{
   vec2 q = (2.0 * pixelPos - iResolution) / iResolution.y;
   q.x -= (centerx - 0.5) * 2.0 * xyres;
   q.y -= (centery - 0.5) * 2.0;
   float c = cos (angle);
   float s = sin (angle);
   vec2 p = mat2 (c, s, -s, c) * q / size;

   vec2 k1 = vec2 (0.809017, -0.58779);
   vec2 k2 = vec2 (-k1.x, k1.y);
   vec2 k3 = vec2 (0.951057, 0.309017);
   p.x = abs (p.x);
   p -= 2.0 * max (dot (k1, p), 0.0) * k1;
   p -= 2.0 * max (dot (k2, p), 0.0) * k2;
   float outline = dot (vec2 (abs (p.x) - 0.3, p.y), k3);

   float a = 1.0 - sstep (inside, inside + 2.0 * (2.0 / iResolution.y) / size, abs (outline));
   gl_FragColor = vec4 (starcolor * a, a * alpha);
}
)";

// iResolution and ustart are the grid's own rectangle here.
const char *const grid = R"(
uniform vec2 iResolution;
uniform vec2 ustart;
uniform vec3 backcolor;
uniform vec3 gridcolor;
uniform vec2 gridXY;
uniform float gridalpha;
uniform float gradientbottom;

void main ()
{
   vec2 U = pixelPos - ustart - 0.5;
   float shade = gradientbottom * clamp (U.y / iResolution.y, 0.0, 1.0);
   vec2 cell = (iResolution - 1.0) / gridXY;
   float near = min (abs (mod (U.x + 1.0, cell.x) - 1.0), abs (mod (U.y + 1.0, cell.y) - 1.0));
   float line = clamp ((1.0 - near) * gridalpha, 0.0, 1.0);
   gl_FragColor = vec4 (mix (mix (backcolor, vec3 (0.0), shade), gridcolor, line), 1.0);
}
)";

// Shared by both curve programs: the segment in bottom-up units of the
// target height, and its measure at the fragment.
const char *const curve_common = R"(
uniform vec2 iResolution;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float linealpha;
uniform vec4 colorUnder;
uniform vec3 LineColor;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;

// The fragment p, the ends p0, p3 and the control p1. A rising segment is
// mirrored so that the evaluation always sees a falling one; tells whether
// it was.
bool curve_place (out vec2 p, out vec2 p0, out vec2 p1, out vec2 p3)
{
   float ratio = iResolution.x / iResolution.y;
   p = 4.0 * vec2 (pixelPos.x, iResolution.y - pixelPos.y) / iResolution.y;
   p0 = 4.0 * P1;
   p3 = 4.0 * P2;
   p0.x *= ratio;
   p3.x *= ratio;
   p1 = mix (p0, p3, PC);
   bool mirrored = p3.y > p0.y;
   if (mirrored)
   {
      float d = p3.x - p1.x;
      float y0 = p0.y;
      p0.y = p3.y;
      p3.y = y0;
      p1.x = p0.x + d;
      p.x = p0.x + p3.x - p.x;
   }
   return mirrored;
}

// x: the distance to the polyline through the curve; y: the fill test,
// 0 under the curve. The point count has a fixed bound so that no value
// can stall the GPU.
vec2 curve_measure (vec2 p, vec2 p0, vec2 p1, vec2 p3)
{
   float k = floor (length (p3 - p0) + 20.0);
   float dist = 1e20;
   float fill = 1.0;
   vec2 a = p0;
   for (int i = 1; i < 256; ++i)
   {
      float fi = float (i);
      if (fi > k - 1.0)
         break;
      float t = fi / (k - 1.0);
      float u = 1.0 - t;
      vec2 b = p0 * u * u * u + 3.0 * p1 * u * t + p3 * t * t * t;
      vec2 ba = b - a;
      vec2 pa = p - a;
      float len2 = dot (ba, ba);
      float h = len2 > 0.0 ? clamp (dot (pa, ba) / len2, 0.0, 1.0) : 0.0;
      vec2 v = pa - ba * h;
      dist = min (dist, length (v));
      float test = 1.0;
      if (abs (ba.y) < 1e-6 && p.y < a.y)
         test = 0.0;
      else if (v.y > 0.0)
         test = 1.0;
      else if (v.x * v.y > 1e-22)
         test = 0.0;
      fill = min (fill, test);
      a = b;
   }
   return vec2 (dist, fill);
}

vec4 curve_fill_colour ()
{
   float g = mix (gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
   return vec4 (colorUnder.rgb, colorUnder.a * g);
}

// The fragment's place, its distance to the curve and the base under the
// line: the fill under the curve from its start and left of limit (a
// fraction of the target width), else transparent. False outside the
// segment's reach.
bool curve_at (float limit, out vec2 p, out vec2 p0, out vec2 p3, out float dist, out bool mirrored, out vec4 base)
{
   vec2 p1;
   mirrored = curve_place (p, p0, p1, p3);
   if (p.x < p0.x - 0.1 || p.x > p3.x + 0.1)
      return false;
   vec2 m = curve_measure (p, p0, p1, p3);
   dist = m.x;
   base = vec4 (LineColor, 0.0);
   if (m.y < 0.5 && p.x >= p0.x && pixelPos.x / iResolution.x <= limit)
      base = curve_fill_colour ();
   return true;
}

// The line of thickness factor s and the given opacity over base, at the
// distance dist from the curve.
vec4 curve_line (vec4 base, float s, float opacity, float dist)
{
   vec4 line = vec4 (LineColor, linealpha * clamp (opacity, 0.0, 1.0));
   return mix (base, line, 1.0 - sstep (0.003, 0.003 + 1.5 * s * 4.0 / iResolution.y, dist));
}
)";

// Builds on curve_common, where p1 stands for both inner control points of a cubic: 3uut + 3utt =
// 3ut because u + t = 1. The limit of 1.0 lets the fill reach across the whole width. Lengths
// there are in quarters of the target height, so 4.0 / iResolution.y is one pixel and the line
// fades over 1.5 * psize pixels: psize 2 at height 400 gives 0.03, or 3 pixels. When curve_at ()
// returns false, dist and base are unset and must not be read.
const char *const curve_segment = R"(
uniform float psize;

void main ()
{
   vec2 p, p0, p3;
   float dist;
   bool mirrored;
   vec4 base;
   if (curve_at (1.0, p, p0, p3, dist, mirrored, base))
      gl_FragColor = curve_line (base, psize, 10.6 * psize, dist);
   else
      gl_FragColor = vec4 (0.0);
}
)";

// Fills under the curve only up to time01 and thickens the line near that head. In a mirrored
// segment p.x has been reflected; the longer expression for x undoes this and comes down to the
// fragment's true place minus time01 * width, as in the other branch. s falls from pen + 1 at the
// head to 1 at tailsize behind it, or at 0.05 ahead of it. The second pen_size () call handles the
// wrap: with the head at 0.02 of the width, a fragment at 0.98 has x - width = -0.04 of the width
// and so belongs to the tail.
const char *const curve_segment_playhead = R"(
uniform float pencilsizetime;
uniform float time01;
uniform float tailsize;

// The pen's thickness at x from the head: the tail behind it, the head's
// front ahead of it.
bool pen_size (float x, float pen, out float s)
{
   if (x < 0.0)
   {
      s = (1.0 - clamp (abs (x / tailsize), 0.0, 1.0)) * pen + 1.0;
      return true;
   }
   if (x < 0.05)
   {
      s = (1.0 - clamp (20.0 * abs (x), 0.0, 1.0)) * pen + 1.0;
      return true;
   }
   s = 1.0;
   return false;
}

void main ()
{
   vec2 p, p0, p3;
   float dist;
   bool mirrored;
   vec4 base;
   if (! curve_at (time01, p, p0, p3, dist, mirrored, base))
   {
      gl_FragColor = vec4 (0.0);
      return;
   }

   float width = 4.0 * iResolution.x / iResolution.y;
   float pen = pencilsizetime * iResolution.y * 0.001;
   float x = mirrored
      ? -(p.x - p0.x + (width - p3.x) - (1.0 - time01) * width)
      : p.x - time01 * width;
   float s;
   // A tail that wrapped past the right edge continues at the left.
   if (! pen_size (x, pen, s))
      pen_size (x - width, pen, s);
   gl_FragColor = curve_line (base, s, 0.6 * s, dist);
}
)";

// location and size in pixels: the box's top-left corner and its size.
const char *const rounded_box = R"(
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float radius;
uniform vec3 color;

void main ()
{
   vec2 halfsize = size * 0.5;
   vec2 p = pixelPos - location - halfsize;
   float d = clamp (length (max (abs (p) - halfsize + radius, 0.0)) - radius, 0.0, 1.0);
   gl_FragColor = mix (vec4 (0.0), vec4 (color, rectAlpha), 1.0 - d);
}
)";

// Reads no position, so the filled rectangle alone decides what is covered.
const char *const fill = R"(
uniform vec4 fillcolor;

void main ()
{
   gl_FragColor = fillcolor;
}
)";

// Rows count from the target's bottom row.
const char *const scanlines = R"(
uniform vec2 iResolution;
uniform float rparam1;
uniform float rparam2;

void main ()
{
   float n = 2.0 + floor (rparam2 * 5.0);
   vec2 pixel = floor (vec2 (pixelPos.x, iResolution.y - pixelPos.y));
   vec2 phase = mod (pixel + 0.5, n);
   if (phase.y < 1.0 || phase.x < 1.0)
      gl_FragColor = vec4 (0.00001, 0.00001, 0.00001, rparam1);
   else
      gl_FragColor = vec4 (0.0);
}
)";

// The hash is centred on 0, so rparam2 is the full swing of the grain: 0.2 moves a channel by at
// most 0.1 either way. fract () keeps the shift below 100 pixels however large Time grows, which
// also means that the grain repeats after each whole unit of Time. The output alpha is rparam3,
// not that of backcolor.
const char *const noise = R"(
uniform vec4 backcolor;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float Time;

void main ()
{
   vec3 col = backcolor.rgb * rparam4 + (hash (pixelPos + 100.0 * fract (Time)) - 0.5) * rparam2;
   gl_FragColor = vec4 (col, rparam3);
}
)";

// The rim is where r is 0, at 0.22 / 0.19 * size pixels from the centre, about 11.6 for size 10.
// Light peaks there, and values below 0.3 are raised to the fourth power to cut the halo short:
// 0.2 becomes 0.0016. level keeps the position from before the rotation, so the glint stays
// upright while the slots turn with rad. screw1 and screw2 set the slot lengths; at 0 a slot
// shrinks to a dot of radius thick but does not vanish. The inside is mixed in last, by 1.0 -
// col.a, so that it shows beneath rim and slots.
const char *const screw = R"(
uniform vec2 iResolution;
uniform vec4 screwcolor;
uniform vec4 screwinside;
uniform vec4 screwshine;
uniform vec2 location;
uniform float size;
uniform float screw1;
uniform float screw2;
uniform float thick;
uniform float rad;
uniform float aa2;

void main ()
{
   vec2 uv = pixelPos / iResolution.y - vec2 (location.x * iResolution.x / iResolution.y, location.y);
   vec2 level = uv;
   float c = cos (rad);
   float s = sin (rad);
   uv = mat2 (c, s, -s, c) * uv;

   float r = length (uv) * 0.19 * iResolution.y / size - 0.22;
   bool within = r < 0.0 && screwinside.a > 0.0;
   float light = clamp (1.0 / (12.0 * size * abs (r)), 0.0, 1.0);
   if (light < 0.3)
      light = pow (light, 4.0);

   float e1 = 0.002 * size * screw1;
   float slot1 = segment_distance (uv, vec2 (0.0, -e1), vec2 (0.0, e1));
   light = mix (light, 1.0, 4.0 * (1.0 - sstep (thick - aa2, thick, slot1)));
   float e2 = 0.002 * size * screw2;
   float slot2 = segment_distance (uv, vec2 (-e2, 0.0), vec2 (e2, 0.0));
   light = mix (light, 1.0, 4.0 * (1.0 - sstep (thick - aa2, thick, slot2)));

   vec4 col = vec4 (screwcolor.rgb, screwcolor.a * light);
   if (within)
   {
      vec4 back = screwinside;
      if (screwshine.a > 0.0)
      {
         float glint = pow (distance (level, vec2 (0.0, -2.4 / iResolution.y)) + 0.001, 0.69);
         float shine = (1.0 - sstep (0.0, 0.081, glint)) * screwshine.a;
         back = mix (screwinside, screwshine, shine);
      }
      col = mix (col, back, 1.0 - col.a);
   }
   gl_FragColor = col;
}
)";

// rparam2 is both the grain's strength and its hash offset, so changing the strength also changes
// the pattern; with fixed uniforms the grain stands still. v is 0.5 at the centre and, with
// rparam4 at 1, reaches 0.5 - 0.25 * 2 = 0 in the corners. A full rparam3 therefore halves the
// centre too, while 0 leaves the colour as it is.
const char *const noise_background = R"(
uniform vec2 iResolution;
uniform vec3 backcolor;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;

void main ()
{
   vec3 col = clamp (backcolor * rparam1 + (hash (pixelPos + rparam2) - 0.5) * rparam2, 0.0, 1.0);
   vec2 s = pixelPos / iResolution * 2.0 - 1.0;
   float v = 0.5 - dot (s * 0.25, s * rparam4);
   col *= mix (1.0, v, rparam3);
   gl_FragColor = vec4 (col, 1.0);
}
)";

// The spoke count has a fixed bound so that no value can stall the GPU.
const char *const knob_ticks = R"(
uniform vec2 iResolution;
uniform vec4 linecolor;
uniform vec2 xypos;
uniform float zoom;
uniform float ndiv;
uniform float startangle;
uniform float sizeangle;
uniform float thin;
uniform float aa;
uniform float sizeext;
uniform float sizeint;

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   float l = length (uv);
   float d = 0.0;
   if (sizeint < l && l < sizeext)
   {
      for (int q = 0; q <= 100; ++q)
      {
         float fq = float (q);
         if (fq > ndiv)
            break;
         float a = startangle + fq * sizeangle;
         float spoke = segment_distance (uv, vec2 (0.0), sizeext * vec2 (cos (a), -sin (a)));
         d += 1.0 - sstep (0.001, aa, spoke - thin);
      }
   }
   gl_FragColor = mix (vec4 (0.0), linecolor, d);
}
)";

const char *const knob_cap = R"(
uniform vec2 iResolution;
uniform vec4 aroundcolor;
uniform vec4 cupcolor;
uniform vec4 brushcolor;
uniform vec2 xypos;
uniform float zoom;
uniform float CRANNUM;
uniform float CRANSHAPE;
uniform float CRANSHAPEINV;
uniform float CRANSIZE;
uniform float av;
uniform float avADD;
uniform float brush1;
uniform float brush2;
uniform float brush4;
uniform float brush5;
uniform float brushsize;
uniform float shineY;
uniform float shineness;
uniform float shinesmooth;
uniform float aa;
uniform float Edge;

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   float l = length (uv);
   vec4 col = vec4 (0.0);
   if (l < 0.76)
   {
      float pi = 3.14159;
      float a = atan (uv.y, uv.x);
      float b = (a + av + avADD) / pi * CRANNUM / 2.0 + 2.0 * pi * CRANSHAPEINV;
      float f = fract (b);
      float notch = 1.0 - sin (f * pi * CRANSHAPEINV) * step (f, CRANSHAPE) * CRANSIZE;
      float h = sstep (0.04, shinesmooth, 1.25 - distance (vec2 (0.0, -shineY), uv)) * shineness
                + 0.01 * sstep (0.40, 0.7, l);

      col = mix (col, aroundcolor, sstep (0.01, aa, notch * 0.62 - l));
      col = mix (col, vec4 (cupcolor.rgb + h, cupcolor.a), sstep (0.001, aa, notch * (0.62 - Edge) - l));
      col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), sstep (0.001, aa, brushsize + 0.02 - l));
      vec3 brushed = brushcolor.rgb * (0.44 + pow (abs (sin (a)), brush1) * (0.1 + l * brush2)
                                      + pow (abs (sin (a + brush4)), 4.0) * 0.2
                                      + abs (sin (l * brush5) + 0.5) * 0.025);
      col = mix (col, vec4 (brushed, brushcolor.a), sstep (0.001, aa * 0.5, brushsize - l));
   }
   gl_FragColor = col;
}
)";

// Within sqrt (0.2), about 0.45, of the shifted centre the exponent is 0, so t is 0.995, the mix
// weight clamps to 0 and the shadow has its full alphashadow. rparam8 must be negative for a fade
// outside that: with -10 and a squared distance of 0.3, t is 0.37 and about 38 % of alphashadow
// remains.
const char *const knob_shadow = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float rparam8;
uniform float zoom;
uniform float alphashadow;

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   vec2 s = uv - vec2 (0.021, 0.021);
   float t = clamp (exp (max (dot (s, s) - 0.2, 0.0) * rparam8) * 0.995, 0.0, 1.0);
   gl_FragColor = mix (vec4 (0.0, 0.0, 0.0, alphashadow), vec4 (0.0), clamp (0.99 - t, 0.0, 1.0));
}
)";

// Shrinking the box by round and then subtracting round from the distance rounds the corners but
// keeps the outer half size at zoomx by zoomy, as long as round exceeds neither. v is 0 all over
// the face and grows outside it, where the shadow decays: at shadow 20 and v 0.05 it is exp (-1),
// about 0.37. AA is the edge width in pixels and must be above 0, because sstep () with equal
// edges returns 1 at v = 0 and the face would disappear.
const char *const button = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec4 unpressedcolor;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float shadow;
uniform float AA;
uniform float mainalpha;

void main ()
{
)" VELQ_KNOB_UV R"(
   float v = clamp (box_distance (uv, vec2 (zoomx - round, zoomy - round)) - round, 0.0, 1.0);
   float s = clamp (exp (-shadow * v), 0.0, 1.0);
   float c = 1.0 - sstep (0.0, AA / iResolution.y, v);
   gl_FragColor = clamp (mix (vec4 (0.0, 0.0, 0.0, s * mainalpha), unpressedcolor * mainalpha, c), 0.0, 1.0);
}
)";

// Uses the same rounded box as the button, but one factor drives both colour and alpha, so there
// is no edge: the glow turns from lightcolor to backglowcolor while it fades. A larger glowsize
// makes it tighter; at 10, a distance of 0.1 leaves about 0.37.
const char *const button_glow = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec3 lightcolor;
uniform vec3 backglowcolor;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float glowsize;
uniform float mainalpha;

void main ()
{
)" VELQ_KNOB_UV R"(
   float v = clamp (box_distance (uv, vec2 (zoomx - round, zoomy - round)) - round, 0.0, 1.0);
   float glow = clamp (exp (-glowsize * v), 0.0, 1.0);
   gl_FragColor = clamp (vec4 (mix (backglowcolor, lightcolor, glow), mainalpha * glow), 0.0, 1.0);
}
)";

// Paints black surround, notched cap, notch shading, cup and ring in that order, each over the
// last. One pixel is zoom / iResolution.y in uv, so an rparam7 of 0.005 gives edges one pixel
// wide. e must not go negative, since pow () is undefined there: keep rparam1 * rparam2 at 1 or
// below, and rparam3 above 0. N must be whole to avoid a seam. rparam4 cuts the cap's radius of
// 0.5, so 0.1 leaves 0.45 at a notch's deepest point. g runs from 1 at the top to -1 at the bottom
// and lights the layers from above. An rparamA of 0.5 or more drops cup and ring.
const char *const knob_body = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float rparam5;
uniform float rparam6;
uniform float rparam7;
uniform float rparam9;
uniform float rparamA;
uniform float rparamB;
uniform float rparamF;
uniform float rparamK;
uniform float rparamL;
uniform float rparamM;
uniform float rparamN;
uniform float av;
uniform float N;
uniform float Cupmetallike;
uniform float zoom;
uniform float black;
uniform vec3 CranColor;
uniform vec3 CupColor;
uniform vec3 AroundCupColor;

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   float pi = 3.141592653589793238;
   float a = atan (uv.y, uv.x);
   float l = 1.05 * length (uv);
   float aa = zoom * rparam7 / (iResolution.y * 0.005);

   // The notch profile.
   vec2 v = uv * (1.05 + rparamB);
   float b = (atan (v.y, v.x) + av + rparam5) / pi * N / 2.0 - 2.0 * pi * rparam1;
   float f = fract (-b);
   float e = sin (f * pi * rparam2) * step (f, rparam1);
   float sCap = (1.0 - pow (e, rparam3) * rparam4) * 0.5 - length (v);
   float sNotch = e * rparam4 * 7.0;

   float capA = sstep (0.0, aa, sCap);
   float capB = sstep (0.0, aa, (0.01 + rparam6) - abs (sCap - 0.01 - rparam6));
   sNotch *= clamp (capB, 0.0, 1.0);
   float g = -1.0 + 2.0 * (1.0 - sstep (-0.5, 0.5, uv.y));

   vec4 col = vec4 (0.0);
   if (black > 0.0)
      col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), 1.0 - sstep (0.0, aa, l - 0.37 - 0.2 * black));

   vec3 cran = CranColor;
   if (rparamK > 0.0)
      cran += (hash (pixelPos + rparamK + 10.0 * av) - 0.5) * rparamK;
   col = mix (col, vec4 (cran * (0.70 + g * (0.002 + rparam9)) + capB * g * rparamF, 1.0), capA);
   col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), clamp (sNotch, 0.0, 1.0));

   if (rparamA < 0.5)
   {
      vec3 cup = CupColor;
      if (rparamM > 0.0)
         cup -= rparamM * (l * (2.0 + 1.8 * rparamM * rparamM) - (1.0 - 0.2 * rparamM));
      col = mix (col, vec4 (cup * (1.0 + sin (2.0 * a) * Cupmetallike) + 0.04 * g, 1.0),
                 1.0 - sstep (0.0, aa, l - 0.45 + rparamA));
      if (rparamN > 0.0)
      {
         float l2 = length (uv * (9.1 - 9.0 * rparamN));
         col = mix (col, vec4 (AroundCupColor + 2.0 * g * (rparamL - 0.5), 1.0),
                    1.0 - sstep (0.0, 4.0 * aa, abs (l2 - 1.0)));
      }
   }
   gl_FragColor = clamp (col, 0.0, 1.0);
}
)";

// The particle count has a fixed bound so that no value can stall the GPU.
const char *const knob_orb = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float black;
uniform float rparam7;
uniform float rparam8;
uniform float lightshadow;
uniform float VALUE01;
uniform float NUMPARTICLES;
uniform float RADIUS;
uniform float RADIUSCURSOR;
uniform float GLOW;
uniform float GAMMA;
uniform float TONEMAPPING;
uniform float KNREFLECT;
uniform float ONELIGHT;
uniform float BILIGHT;
uniform float LIGHTSIZE;
uniform vec2 noiserandom;
uniform vec3 UnderColor;
uniform vec3 GlowColor;

float orb (vec2 uv, float theta, float rho)
{
   vec2 centre = (0.463 - LIGHTSIZE) * vec2 (sin (theta), -cos (theta));
   return pow (rho / distance (uv, centre), 1.0 / GLOW);
}

// Orbs evenly along the arc from start over span, the first one span / n
// from the start.
float arc (vec2 uv, float start, float span, float n)
{
   float energy = 0.0;
   for (int i = 1; i <= 152; ++i)
   {
      float fi = float (i);
      if (fi > n)
         break;
      energy += orb (uv, start + span * fi / n, RADIUS);
   }
   return energy;
}

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   float pi = 3.141592653589793;
   float l = 1.05 * length (uv);
   float aa = zoom * rparam7 / (iResolution.y * 0.005);
   float shade = 0.0;
   if (lightshadow > 0.0)
   {
      float r = l / (lightshadow + 0.01);
      shade = lightshadow * exp (max (r * r - 0.2, 0.0) * rparam8) * 0.995;
   }
   float m = clamp ((1.0 - sstep (0.0, aa, l - 0.47)) - (1.0 - sstep (0.0, aa, l - 0.27 - 0.4 * black)), 0.0, 1.0);

   float P = 0.0;
   float open = 1.0;
   if (BILIGHT > 0.5)
   {
      if (VALUE01 > 0.5)
      {
         float E = 1.5 * pi * (VALUE01 - 0.5);
         P = arc (uv, 0.0, E, NUMPARTICLES * (VALUE01 - 0.5)) + orb (uv, E, RADIUS + RADIUSCURSOR);
      }
      else if (VALUE01 < 0.5)
      {
         float E = 1.5 * pi * (0.5 - VALUE01);
         P = arc (uv, 0.0, -E, NUMPARTICLES * (0.5 - VALUE01)) + orb (uv, -E, RADIUS + RADIUSCURSOR);
      }
   }
   else if (ONELIGHT > 0.5)
      P = orb (uv, -0.75 * pi + 1.5 * pi * VALUE01, RADIUS + RADIUSCURSOR);
   else if (RADIUS > 0.01 && VALUE01 > 0.0)
   {
      open = clamp (0.5 * VALUE01 * NUMPARTICLES, 0.0, 1.0);
      float E = 1.5 * pi * VALUE01;
      P = arc (uv, -0.75 * pi, E, NUMPARTICLES * VALUE01);
      if ((RADIUS + RADIUSCURSOR) * open > 0.0)
      {
         P += orb (uv, -0.75 * pi + E, (RADIUS + RADIUSCURSOR) * open);
         P += orb (uv, -0.75 * pi, RADIUS * open);
      }
   }

   if (P < 1.0)
      P += (hash (pixelPos + noiserandom) - 0.5) * (1.0 - P) * P * 0.3;
   P = max (P, 0.0);
   vec4 k = clamp (P * KNREFLECT * vec4 (GlowColor, 1.0), 0.0, 1.0);

   P = 1.0 - exp (-P * TONEMAPPING);
   if (GAMMA < 1.0)
      P = pow (P, GAMMA);
   P = clamp (P - shade, 0.0, 1.0);

   vec4 g = mix (vec4 (UnderColor, 0.0), vec4 (GlowColor, 1.0), clamp (open * P, 0.0, 1.0));
   gl_FragColor = clamp (mix (g, k * m, m), 0.0, 1.0);
}
)";

// av = 0 points straight down, since y grows downward, and pi points up. rparamC and rparamD are
// the line's two ends along that direction; equal values leave a round dot. The soft edge lies
// inside rparamE, so the half width never exceeds it, and cover stops at 0.98 even in the middle.
const char *const knob_line = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float rparam7;
uniform float rparamC;
uniform float rparamD;
uniform float rparamE;
uniform float av;
uniform vec3 LineColor;

void main ()
{
)" VELQ_KNOB_UV R"(
   uv *= zoom;
   float aa2 = 0.6 * zoom * rparam7 / (iResolution.y * 0.005);
   vec2 w = vec2 (sin (av), cos (av));
   float d = segment_distance (uv, rparamC * w, rparamD * w);
   float cover = 0.98 * (1.0 - sstep (rparamE - aa2, rparamE, d));
   gl_FragColor = clamp (vec4 (LineColor, cover), 0.0, 1.0);
}
)";

// Shared by both shape programs: the coverage of the superformula shape
// (x) and of its inner part inside the outline band (y).
const char *const superform_common = R"(
uniform vec2 iResolution;
uniform vec2 sym;
uniform vec2 decal;
uniform vec2 deform;
uniform float redux;
uniform float thin;
uniform float curveA;
uniform float curveB;
uniform float curveC;
uniform float curveD;
uniform float curveE;
uniform float curveF;
uniform float curveG;
uniform float curveH;
uniform float curveI;
uniform float curveJ;
uniform float TIM1;
uniform float RAD;
uniform vec4 Cout;
uniform vec4 Caround;

// Edge width over one pixel; a flat area is fully in or out, never 0 / 0.
float edge_cover (float o)
{
   return clamp (o / max (fwidth (o), 1e-6), 0.0, 1.0);
}

vec2 superform_cover ()
{
   float T = 10.0 * TIM1;
   vec2 uv = pixelPos / iResolution * 2.0 - 1.0;
   uv.x *= iResolution.x / iResolution.y;
   uv -= decal;
   float c = cos (RAD);
   float s = sin (RAD);
   uv = uv * mat2 (c, s, -s, c);
   uv *= redux;
   uv -= sym;
   uv = abs (uv + sym) - sym;
   uv += deform * (sin (uv.x * curveE + T) + sin (uv.y * curveF + T));
   uv *= redux;

   float phi = atan (uv.y * curveC, uv.x * curveD);
   float m = 7.0 + curveG * sin (0.2 * T);
   float n1 = 7.0 + curveH * sin (0.3 * T + 1.0);
   float n2 = 7.0 + curveI * sin (0.4 * T + 2.0);
   float n3 = 7.0 + curveJ * sin (0.5 * T + 3.0);
   float r = 1.0 / pow (pow (abs (cos (m * phi / 4.0)) / curveA, n2)
                        + pow (abs (sin (m * phi / 4.0)) / curveB, n3), 1.0 / n1);

   float o = clamp (r - length (uv), -1.0, 1.0);
   float o2 = clamp (r - length (uv) * (thin + 1.0), -1.0, 1.0);
   return vec2 (edge_cover (o), edge_cover (o2));
}
)";

// The two covers from superform_common choose the colour: both 0 gives Cout, only o.x set gives
// the band in Caround, and o.y set gives Cmain. The inner edge lies where the length times thin +
// 1 meets the same radius, so a thin of 0.25 puts it at 80 % of the shape and a thin of 0 leaves
// no band.
const char *const superform = R"(
uniform vec4 Cmain;

void main ()
{
   vec2 o = superform_cover ();
   gl_FragColor = mix (mix (Cout, Caround, clamp (abs (o.x - o.y), 0.0, 1.0)), Cmain, o.y);
}
)";

// Length times cosine is a projection, so the gradient is linear along grangle, not radial. With
// grangle 0, grexp 1 and grcenter at the middle, the left edge gives 0.5 + 0.5 = 1 and so Cmain2,
// the right edge 0 and so Cmain1. U is a plain fraction of the target, so the gradient does not
// turn or move with the shape.
const char *const superform_gradient = R"(
uniform vec4 Cmain1;
uniform vec4 Cmain2;
uniform vec2 grcenter;
uniform float grexp;
uniform float grangle;

void main ()
{
   vec2 o = superform_cover ();
   vec2 U = pixelPos / iResolution - grcenter;
   vec4 inner = mix (Cmain1, Cmain2, sstep (0.0, 1.0, 0.5 + length (U) * grexp * cos (atan (U.y, -U.x) + grangle)));
   gl_FragColor = mix (mix (Cout, Caround, clamp (abs (o.x - o.y), 0.0, 1.0)), inner, o.y);
}
)";

// A thickness of 0.001 or less takes the cheap branch: the plate colour
// alone, for the plate's inner area.
const char *const outline_plate = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform vec4 outercolor;
uniform vec4 backglowcolor;
uniform float zoomx;
uniform float zoomy;
uniform float expand;
uniform float round;
uniform float thickness;

void main ()
{
   if (thickness <= 0.001)
   {
      gl_FragColor = mix (vec4 (0.0), backglowcolor, backglowcolor.a);
      return;
   }
)" VELQ_KNOB_UV R"(
   float nr = round * (1.0 + expand * 10.0);
   float av = box_distance (uv, vec2 (zoomx - nr + expand, zoomy - nr + expand)) - nr;
   float plate = av < 0.01 ? backglowcolor.a : 0.0;
   float ring = 1.0 - sstep (thickness - 0.01, thickness, 2.0 * abs (av - thickness));
   gl_FragColor = mix (mix (vec4 (0.0), backglowcolor, ring + plate), outercolor, ring);
}
)";

// Shared by both line programs.
const char *const line_common = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
uniform float linealpha;
uniform float linewidth;

// The fragment relative to the target's centre, in units of its height.
vec2 line_uv ()
{
   return (pixelPos - 0.5 * iResolution) / iResolution.y;
}

// The colour at offset (in units of the target height) across the line:
// soft over linewidth pixels on either side.
vec4 line_colour (float offset)
{
   float a = clamp (sstep (0.0, linewidth / iResolution.y, abs (offset)), 0.0, 1.0);
   return mix (vec4 (color, linealpha), vec4 (0.0), a);
}
)";

// The sum reduces to (pixelPos.x - location.x * width) / height, which is 0 on the line: for 800
// by 400 and location.x 0.25, pixel 200 gives -0.5 + 0.5. linewidth must be above 0, or
// line_colour () turns transparent even there.
const char *const line_vertical = R"(
void main ()
{
   gl_FragColor = line_colour (line_uv ().x + (0.5 - location.x) * iResolution.x / iResolution.y);
}
)";

// location.y counts from the target's bottom.
const char *const line_horizontal = R"(
void main ()
{
   gl_FragColor = line_colour (line_uv ().y + location.y - 0.5);
}
)";

// Brightest on a ring 0.1 / pointsize target heights from location, so a larger pointsize makes a
// smaller sparkle: 2 gives 0.05. The hash varies the divisor between 10 and 13.1 per pixel and
// with time, which makes it flicker. The glow falls off as one over the distance and never quite
// reaches 0, so the filled rectangle is what ends it.
const char *const sparkle = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float selalpha;
uniform float time;
uniform float pointsize;

void main ()
{
   float d = distance (pixelPos / iResolution.y, vec2 (location.x * iResolution.x / iResolution.y, location.y));
   float glow = 1.0 / ((10.0 + hash (pixelPos + time) * 3.1) * abs (d * pointsize - 0.1));
   gl_FragColor = vec4 (1.0, 1.0, 1.0, clamp (glow, 0.0, 1.0) * selalpha);
}
)";

// location and size in pixels: the vignetted rectangle.
const char *const vignette = R"(
uniform vec2 location;
uniform vec2 size;
uniform float vignette;
uniform float vignetteAlpha;

void main ()
{
   vec2 r = -1.0 + 2.0 * (pixelPos - location) / size;
   float edge = 1.0 - max (abs (r.x), abs (r.y));
   float keep = mix (1.0, 0.15 + 0.85 * (1.0 - exp (-edge * (vignetteAlpha + 0.01) * 30.0)), vignette);
   gl_FragColor = vec4 (0.0, 0.0, 0.0, 1.0 - keep);
}
)";

#undef VELQ_KNOB_UV

} // namespace

// Goes ahead of each program's text. hash () gives the same value from 0 to 1 for the same input,
// so movement needs a changing offset. sstep () stands in for smoothstep (), whose result GLSL
// leaves undefined unless the first edge is the lower: equal edges make a hard step that is 1 at
// the edge itself, and reversed ones a falling ramp. box_distance () is negative inside the box,
// which callers rely on when they subtract a corner radius.
const char *const surface_shader_functions = R"(
float hash (vec2 p)
{
   vec3 p3 = fract (vec3 (p.x, p.y, p.x) * 0.1031);
   p3 += dot (p3, p3.yzx + 33.33);
   return fract ((p3.x + p3.y) * p3.z);
}

float sstep (float e0, float e1, float x)
{
   if (e0 == e1)
      return step (e0, x);
   float t = clamp ((x - e0) / (e1 - e0), 0.0, 1.0);
   return t * t * (3.0 - 2.0 * t);
}

// A segment of no length is its point.
float segment_distance (vec2 p, vec2 a, vec2 b)
{
   vec2 pa = p - a;
   vec2 ba = b - a;
   float len2 = dot (ba, ba);
   float h = len2 > 0.0 ? clamp (dot (pa, ba) / len2, 0.0, 1.0) : 0.0;
   return length (pa - ba * h);
}

float box_distance (vec2 p, vec2 halfsize)
{
   vec2 d = abs (p) - halfsize;
   return min (max (d.x, d.y), 0.0) + length (max (d, 0.0));
}
)";

// Joins a new string on each call, so a caller should keep the program made from it instead of
// asking per frame.
juce::String surface_shader_source (Surface_Program program)
{
   // JUCE's constructor from const char * expects plain ASCII, so the helper text, GLSL comments
   // included, must keep to it.
   juce::String source (surface_shader_functions);
   // Without a default label the compiler can warn about an enumerator that has no case.
   switch (program)
   {
   case Surface_Program::Disc:                   return source + disc;
   case Surface_Program::Star:                   return source + star;
   case Surface_Program::Grid:                   return source + grid;
   // curve_common must stand in the middle: it calls sstep () from the helpers, and it declares
   // iResolution, LineColor and the functions that both curve texts use without declaring them.
   case Surface_Program::Curve_Segment:          return source + curve_common + curve_segment;
   case Surface_Program::Curve_Segment_Playhead: return source + curve_common + curve_segment_playhead;
   case Surface_Program::Rounded_Box:            return source + rounded_box;
   case Surface_Program::Fill:                   return source + fill;
   case Surface_Program::Scanlines:              return source + scanlines;
   case Surface_Program::Noise:                  return source + noise;
   case Surface_Program::Screw:                  return source + screw;
   case Surface_Program::Noise_Background:       return source + noise_background;
   case Surface_Program::Knob_Ticks:             return source + knob_ticks;
   case Surface_Program::Knob_Cap:               return source + knob_cap;
   case Surface_Program::Knob_Shadow:            return source + knob_shadow;
   case Surface_Program::Button:                 return source + button;
   case Surface_Program::Button_Glow:            return source + button_glow;
   case Surface_Program::Knob_Body:              return source + knob_body;
   case Surface_Program::Knob_Orb:               return source + knob_orb;
   case Surface_Program::Knob_Line:              return source + knob_line;
   // Cout, Caround and iResolution come from superform_common; only the inner colours belong to
   // the single texts.
   case Surface_Program::Superform:              return source + superform_common + superform;
   case Surface_Program::Superform_Gradient:     return source + superform_common + superform_gradient;
   case Surface_Program::Outline_Plate:          return source + outline_plate;
   case Surface_Program::Line_Vertical:          return source + line_common + line_vertical;
   case Surface_Program::Line_Horizontal:        return source + line_common + line_horizontal;
   case Surface_Program::Sparkle:                return source + sparkle;
   case Surface_Program::Vignette:               return source + vignette;
   }
   // Reached only by a value outside the cases above; the helpers alone have no main (), so this
   // text makes no working program.
   return source;
}
