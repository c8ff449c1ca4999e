// Draws the shape editor's tool picture strip and writes it as PNG:
// 22 cells of 64 x 64 pixels side by side, dark pictures in the top row
// (for lit buttons), the same pictures in white in the bottom row.
//
// Usage: velq_tool_strip_gen <output.png>

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

constexpr int CELL = 64;
constexpr int NBR_CELLS = 22;
constexpr float LINE = 4.5f;
constexpr float THIN = 3.5f;

const juce::Colour DARK (0xff1c1f23);
const juce::Colour LIGHT (0xffffffff);

// A picture is a list of filled paths (strokes turned into outlines), each
// filled on its own so that overlapping parts never cancel out.
class Picture
{
public:
   void stroke (const juce::Path &p, float width = LINE)
   {
      juce::Path outline;
      juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
         .createStrokedPath (outline, p);
      _parts.push_back (outline);
   }

   void line (float x0, float y0, float x1, float y1, float width = LINE)
   {
      juce::Path p;
      p.startNewSubPath (x0, y0);
      p.lineTo (x1, y1);
      stroke (p, width);
   }

   void polyline (std::initializer_list <juce::Point <float>> points, bool closed, float width = LINE)
   {
      juce::Path p;
      bool first = true;
      for (const auto &pt : points)
      {
         if (first)
            p.startNewSubPath (pt);
         else
            p.lineTo (pt);
         first = false;
      }
      if (closed)
         p.closeSubPath ();
      stroke (p, width);
   }

   void fill (const juce::Path &p) { _parts.push_back (p); }

   void triangle (juce::Point <float> a, juce::Point <float> b, juce::Point <float> c)
   {
      juce::Path p;
      p.addTriangle (a, b, c);
      fill (p);
   }

   void dot (float x, float y, float r)
   {
      juce::Path p;
      p.addEllipse (x - r, y - r, 2.f * r, 2.f * r);
      fill (p);
   }

   void paint (juce::Graphics &g, juce::Colour colour) const
   {
      g.setColour (colour);
      for (const juce::Path &p : _parts)
         g.fillPath (p);
   }

private:
   std::vector <juce::Path> _parts;
};

using P = juce::Point <float>;

// A pencil whose tip touches (x, y), its body rising to the upper right.
void pencil (Picture &pic, float x, float y, float length)
{
   const auto place = juce::AffineTransform::rotation (-juce::MathConstants <float>::pi / 4.f).translated (x, y);
   juce::Path body;
   body.startNewSubPath (9.f, -5.5f);
   body.lineTo (length, -5.5f);
   body.lineTo (length, 5.5f);
   body.lineTo (9.f, 5.5f);
   body.lineTo (0.f, 0.f);
   body.closeSubPath ();
   body.applyTransform (place);
   pic.stroke (body, THIN);

   juce::Path band;
   band.startNewSubPath (length - 7.f, -5.5f);
   band.lineTo (length - 7.f, 5.5f);
   band.applyTransform (place);
   pic.stroke (band, THIN);

   juce::Path tip;
   tip.addTriangle (0.f, 0.f, 5.f, -3.f, 5.f, 3.f);
   tip.applyTransform (place);
   pic.fill (tip);
}

void arrow_head (Picture &pic, P tip, P direction, float length, float half_width)
{
   const P d = direction / direction.getDistanceFromOrigin ();
   const P n (-d.y, d.x);
   const P base = tip - d * length;
   pic.triangle (tip, base + n * half_width, base - n * half_width);
}

// A shaft between two points with a head at each end.
void double_arrow (Picture &pic, P a, P b)
{
   const P d = b - a;
   const P u = d / d.getDistanceFromOrigin ();
   pic.line (a.x + u.x * 8.f, a.y + u.y * 8.f, b.x - u.x * 8.f, b.y - u.y * 8.f);
   arrow_head (pic, a, -u, 12.f, 8.f);
   arrow_head (pic, b, u, 12.f, 8.f);
}

void wave (Picture &pic, float x0, float x1, float y, float amplitude, float cycles, float width)
{
   juce::Path p;
   const int steps = 64;
   for (int i = 0; i <= steps; ++i)
   {
      const float t = float (i) / float (steps);
      const float px = x0 + t * (x1 - x0);
      const float py = y - amplitude * std::sin (juce::MathConstants <float>::twoPi * cycles * t);
      if (i == 0)
         p.startNewSubPath (px, py);
      else
         p.lineTo (px, py);
   }
   pic.stroke (p, width);
}

// Folder outline with a gap in its top edge where an arrow passes.
void folder (Picture &pic)
{
   pic.polyline ({ P (35, 22), P (27, 22), P (22, 15), P (6, 15), P (6, 56), P (58, 56), P (58, 22), P (49, 22) }, false);
}

// Three quarters of a circle ending at its left, the head pointing down
// there; mirrored, it turns the other way.
void round_arrow (Picture &pic, bool left)
{
   const float cx = 32.f;
   const float cy = 34.f;
   const float r = 18.f;
   juce::Path arc;
   arc.addCentredArc (cx, cy, r, r, 0.f, 0.75f * juce::MathConstants <float>::pi,
                      -0.5f * juce::MathConstants <float>::pi + 0.25f, true);
   juce::Path head;
   head.addTriangle (cx - r, cy + 12.f, cx - r - 9.f, cy - 1.f, cx - r + 9.f, cy - 1.f);
   if (! left)
   {
      const auto mirror = juce::AffineTransform::scale (-1.f, 1.f).translated (2.f * cx, 0.f);
      arc.applyTransform (mirror);
      head.applyTransform (mirror);
   }
   pic.stroke (arc);
   pic.fill (head);
}

Picture draw_cell (int cell)
{
   Picture pic;
   switch (cell)
   {
   case 0: // two stacked squares with a plus
   {
      juce::Path front;
      front.addRoundedRectangle (22.f, 22.f, 32.f, 32.f, 4.f);
      pic.stroke (front);
      pic.polyline ({ P (22, 44), P (10, 44), P (10, 10), P (44, 10), P (44, 22) }, false);
      pic.line (38, 30, 38, 46);
      pic.line (30, 38, 46, 38);
      break;
   }
   case 1: // pencil over a zigzag line
      pic.polyline ({ P (4, 56), P (12, 42), P (20, 56), P (28, 42), P (36, 56) }, false, THIN);
      pencil (pic, 38.f, 38.f, 34.f);
      break;
   case 2: // pencil over a stepped line
      pic.polyline ({ P (4, 56), P (13, 56), P (13, 46), P (23, 46), P (23, 56), P (33, 56), P (33, 44) },
                    false, THIN);
      pencil (pic, 38.f, 38.f, 34.f);
      break;
   case 3: // arrow pointer
   {
      juce::Path p;
      p.startNewSubPath (20, 6);
      p.lineTo (20, 50);
      p.lineTo (30, 41);
      p.lineTo (37, 57);
      p.lineTo (44, 54);
      p.lineTo (37, 38);
      p.lineTo (50, 38);
      p.closeSubPath ();
      pic.fill (p);
      break;
   }
   case 4: // chain link
   {
      const auto link = [&pic] (float cx, float cy) {
         juce::Path p;
         p.addRoundedRectangle (-17.f, -8.f, 34.f, 16.f, 8.f);
         p.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants <float>::pi / 4.f)
                              .translated (cx, cy));
         pic.stroke (p);
      };
      link (24.f, 40.f);
      link (40.f, 24.f);
      break;
   }
   case 5: // three vertical lines
      for (float x : { 18.f, 32.f, 46.f })
         pic.line (x, 12, x, 52);
      break;
   case 6: // three horizontal lines
      for (float y : { 18.f, 32.f, 46.f })
         pic.line (12, y, 52, y);
      break;
   case 7: // grid
   {
      juce::Path frame;
      frame.addRectangle (10.f, 10.f, 44.f, 44.f);
      pic.stroke (frame, THIN);
      for (float v : { 10.f + 44.f / 3.f, 10.f + 88.f / 3.f })
      {
         pic.line (v, 10, v, 54, THIN);
         pic.line (10, v, 54, v, THIN);
      }
      break;
   }
   case 8: // dotted arrow pointing left
   case 9: // dotted arrow pointing right
   {
      const bool left = (cell == 8);
      const auto x = [left] (float v) { return left ? v : 64.f - v; };
      pic.triangle (P (x (6), 32), P (x (24), 19), P (x (24), 45));
      for (float v : { 31.f, 39.f, 47.f, 55.f })
         pic.dot (x (v), 32.f, 3.2f);
      break;
   }
   case 10: // arrows up and down
      double_arrow (pic, P (32, 4), P (32, 60));
      break;
   case 11: // arrows right and left
      double_arrow (pic, P (4, 32), P (60, 32));
      break;
   case 12: // two squares over a double arrow
   {
      juce::Path squares;
      squares.addRectangle (10.f, 8.f, 18.f, 18.f);
      squares.addRectangle (36.f, 8.f, 18.f, 18.f);
      pic.stroke (squares, THIN);
      double_arrow (pic, P (6, 46), P (58, 46));
      break;
   }
   case 13: // two mirrored triangles over a double arrow
      pic.polyline ({ P (8, 28), P (28, 28), P (28, 7) }, true, THIN);
      pic.polyline ({ P (56, 28), P (36, 28), P (36, 7) }, true, THIN);
      double_arrow (pic, P (6, 46), P (58, 46));
      break;
   case 14: // two stacked pages
      pic.polyline ({ P (22, 48), P (12, 48), P (12, 6), P (40, 6), P (40, 16) }, false, THIN);
      pic.polyline ({ P (22, 16), P (42, 16), P (52, 26), P (52, 58), P (22, 58) }, true, THIN);
      pic.polyline ({ P (42, 16), P (42, 26), P (52, 26) }, false, THIN);
      pic.line (28, 36, 46, 36, THIN);
      pic.line (28, 44, 46, 44, THIN);
      break;
   case 15: // clipboard with a page
   {
      juce::Path board;
      board.addRoundedRectangle (11.f, 9.f, 42.f, 50.f, 4.f);
      pic.stroke (board, THIN);
      juce::Path clip;
      clip.addRoundedRectangle (23.f, 4.f, 18.f, 10.f, 3.f);
      pic.fill (clip);
      pic.polyline ({ P (19, 20), P (45, 20), P (45, 51), P (19, 51) }, true, THIN);
      pic.line (24, 30, 40, 30, THIN);
      pic.line (24, 37, 40, 37, THIN);
      pic.line (24, 44, 34, 44, THIN);
      break;
   }
   case 16: // folder with an arrow leaving it
      folder (pic);
      pic.line (42, 46, 42, 12);
      arrow_head (pic, P (42, 1), P (0, -1), 13.f, 10.f);
      break;
   case 17: // folder with an arrow entering it
      folder (pic);
      pic.line (42, 2, 42, 34);
      arrow_head (pic, P (42, 47), P (0, 1), 13.f, 10.f);
      break;
   case 18: // wave between an upward and a downward arrow head
      wave (pic, 19.f, 45.f, 32.f, 9.f, 1.f, THIN);
      arrow_head (pic, P (9, 20), P (0, -1), 13.f, 8.f);
      arrow_head (pic, P (55, 44), P (0, 1), 13.f, 8.f);
      break;
   case 19: // wave
      wave (pic, 6.f, 58.f, 32.f, 14.f, 1.f, LINE);
      break;
   case 20: // round arrow turning left
      round_arrow (pic, true);
      break;
   case 21: // round arrow turning right
      round_arrow (pic, false);
      break;
   default:
      break;
   }
   return pic;
}

} // namespace

int main (int argc, char *argv [])
{
   if (argc != 2)
   {
      std::fprintf (stderr, "usage: %s <output.png>\n", argv [0]);
      return 2;
   }

   // Each picture is drawn once; both rows take its coverage, so that the
   // dark and the white picture have exactly the same outline.
   juce::Image strip (juce::Image::ARGB, CELL * NBR_CELLS, 2 * CELL, true, juce::SoftwareImageType ());
   for (int c = 0; c < NBR_CELLS; ++c)
   {
      juce::Image cell (juce::Image::ARGB, CELL, CELL, true, juce::SoftwareImageType ());
      {
         juce::Graphics g (cell);
         draw_cell (c).paint (g, LIGHT);
      }
      for (int y = 0; y < CELL; ++y)
      {
         for (int x = 0; x < CELL; ++x)
         {
            const juce::uint8 alpha = cell.getPixelAt (x, y).getAlpha ();
            strip.setPixelAt (CELL * c + x, y, DARK.withAlpha (alpha));
            strip.setPixelAt (CELL * c + x, CELL + y, LIGHT.withAlpha (alpha));
         }
      }
   }

   const juce::File out = juce::File::getCurrentWorkingDirectory ().getChildFile (juce::String (argv [1]));
   out.deleteFile ();
   juce::FileOutputStream stream (out);
   if (! stream.openedOk () || ! juce::PNGImageFormat ().writeImageToStream (strip, stream))
   {
      std::fprintf (stderr, "cannot write %s\n", argv [1]);
      return 1;
   }
   return 0;
}
