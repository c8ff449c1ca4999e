#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"

#include "core/SG_Shape_Index.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER_RATE.h"
#include "gui/widgets/Level_Colors.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace
{

// What a morph-set thumbnail's first file name ends with.
const char *const FIRST_OF_SET = "_0.xml";
constexpr int SET_SIZE = 10;

// Alpha byte of a fade level: halves go to the even neighbour.
juce::uint8 faded (float a)
{
   if (! (a > 0.f))
      return 0;
   if (a >= 1.f)
      return 255;
   return juce::uint8 (std::nearbyint (255.f * a));
}

// Each colour channel times k, truncated; alpha kept.
juce::Colour scaled (juce::Colour c, float k)
{
   return juce::Colour (juce::uint8 (float (c.getRed ()) * k), juce::uint8 (float (c.getGreen ()) * k),
                        juce::uint8 (float (c.getBlue ()) * k), c.getAlpha ());
}

juce::String one_decimal (float value)
{
   char buf [64];
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), double (value), std::chars_format::fixed, 1);
   return juce::String (buf, size_t (res.ptr - buf));
}

// The column of x among w; a position that is not a number lands in the first.
int column_of (float x, int w)
{
   const float c = std::floor (x * float (w));
   if (! (c > 0.f))
      return 0;
   return (c >= float (w - 1)) ? w - 1 : int (c);
}

// The shape of a morph set at the position p (0..1) between its n shapes,
// as a new store.
TAVO_SHAPE_Store *morph_of_set (const SG &set, float p)
{
   const int n = int (set.SG_LFO_SHAPE.size ());
   if (n == 1)
      return new TAVO_SHAPE_Store (set.SG_LFO_SHAPE.front ());
   const int N = n - 1;
   const int k = SG_get_Shape_Index (p, n);
   const float at_k = (k == N) ? 1.f : float (k) / float (N);
   if (p == at_k)
      return new TAVO_SHAPE_Store (set.SG_LFO_SHAPE [size_t (k)]);
   const int a = (p > at_k) ? k : k - 1;
   const float s = (N == 1) ? 1.f : 1.f / float (N);
   const float t = (p - float (a) * s) / s;
   return set.get_Morph_Mix (a, a + 1, t, set.data->SG_SHAPE_MORPH_MODE);
}

} // namespace

TAVO_SHAPE_PREVIEW_CONTAINER::TAVO_SHAPE_PREVIEW_CONTAINER (const Editor_Platform &platform_, SG *sg_, int rk, int lv,
                                                            int fx, int sg_index, int index_, fast_Bezier *bezier_)
:  ID_RK (rk)
,  ID_LV (lv)
,  ID_FX (fx)
,  ID_SG (sg_index)
,  sg (sg_)
,  bezier (bezier_)
,  shape (new TAVO_SHAPE_Store ())
,  index (index_)
,  closeButton (new TAVO_SG_EDITOR_CLOSE ())
,  rateField (new TAVO_SHAPE_PREVIEW_CONTAINER_RATE (platform_, 1.f))
,  platform (platform_)
{
   std::fill (std::begin (pixels), std::end (pixels), -1.f);
   shape->clear_segments ();
   setOpaque (false);
   // The browser turns clicks on for its own thumbnails; in a row, the row
   // takes them.
   setInterceptsMouseClicks (false, true);
   addAndMakeVisible (closeButton);
   addChildComponent (rateField);
   lastTimeMs = platform.clock.millisecond_counter ();
   setSize (600, 400);
   startTimer (TIMER_MS);
}

TAVO_SHAPE_PREVIEW_CONTAINER::~TAVO_SHAPE_PREVIEW_CONTAINER ()
{
   stopTimer ();
   delete closeButton;
   delete rateField;
   delete shape;
   delete morphSet;
}

void TAVO_SHAPE_PREVIEW_CONTAINER::update_SG_Current (SG *s, bool redraw)
{
   if (s == nullptr)
      return;
   sg = s;
   ID_RK = s->data->ID_RK;
   ID_LV = s->data->ID_LV;
   ID_FX = s->data->ID_FX;
   ID_SG = s->data->ID_SG;
   if (redraw && index >= 0 && size_t (index) < s->SG_LFO_SHAPE.size ())
      Update_Shape_from_engine (s->SG_LFO_SHAPE [size_t (index)]);
}

void TAVO_SHAPE_PREVIEW_CONTAINER::Update_Shape_from_engine (const TAVO_SHAPE_Store *source)
{
   if (source == nullptr)
      return;
   shape->copy_from_store (source);
   speed = source->SP;
   rateField->set_CURRENT_SHAPE_SPEED (source->SP, false);
   resized ();
   Update_Shape_to_pixel ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::add_Container_LFO_SHAPE (TAVO_SHAPE_Store *source)
{
   if (source == nullptr)
      return;
   if (morphSet == nullptr)
   {
      morphSet = new SG ();
      morphSet->clear_SG_LFO_SHAPE ();
   }
   morphSet->SG_LFO_SHAPE.push_back (source);
   morphSet->Update_Morph ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::Update_Shape_to_pixel ()
{
   sample_pixels ();
   repaint ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::sample_pixels ()
{
   if (morphSet != nullptr && ! morphSet->SG_LFO_SHAPE.empty ())
   {
      float p = (morphPos > 1.f) ? 2.f - morphPos : morphPos;
      p = (p > 0.f) ? std::min (p, 1.f) : 0.f;
      const std::unique_ptr <TAVO_SHAPE_Store> morphed (morph_of_set (*morphSet, p));
      shape->copy_from_store (morphed.get ());
   }

   const std::vector <TAVO_SHAPE_SEGMENT_Store *> &segments = shape->segments;
   if (segments.empty ())
   {
      std::fill (std::begin (pixels), std::end (pixels), 0.f);
      if (active)
         speed = shape->SP;
      return;
   }

   std::fill (std::begin (pixels), std::end (pixels), -1.f);
   const int W = pixelCount;
   // Starts first, each on its own column, so that jumps stay sharp.
   for (const TAVO_SHAPE_SEGMENT_Store *s : segments)
   {
      int c = column_of (s->X1, W);
      if (pixels [c] >= 0.f)
         c = std::min (c + 1, W - 1);
      pixels [c] = s->Y1;
   }
   pixels [W - 1] = segments.back ()->Y2;

   if (bezier != nullptr)
   {
      size_t k = 0;
      bool past_end = false;
      for (int x = 0; x < W; ++x)
      {
         const float xf = float (x) / float (W);
         while (k < segments.size () && segments [k]->X2 <= xf)
            ++k;
         float v;
         if (k < segments.size ())
         {
            const TAVO_SHAPE_SEGMENT_Store &s = *segments [k];
            const float at = std::clamp (xf, s.X1, s.X2);
            v = bezier->get_Y_01_from_X_01_DATA (at, s.X1, s.X2, s.Y1, s.Y2, s.CX, s.CY, s.X2 - s.X1, s.Y2 - s.Y1);
         }
         else if (! past_end)
         {
            past_end = true;
            v = 0.5f;
         }
         else
            continue;
         if (pixels [x] < 0.f)
            pixels [x] = v;
      }
   }
   if (active)
      speed = shape->SP;
}

void TAVO_SHAPE_PREVIEW_CONTAINER::set_column_count (int width)
{
   columnsWidth = width;
   pixelCount = std::clamp (width - 8, 1, MAX_PIXELS);
   sample_pixels ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::start_Flash ()
{
   flash = 1.f;
   lastTimeMs = platform.clock.millisecond_counter ();
}

bool TAVO_SHAPE_PREVIEW_CONTAINER::is_highlighted () const
{
   if (active)
      return hovered;
   if (sg == nullptr || sg->SG_LFO_SHAPE.empty ())
      return false;
   const int n = int (sg->SG_LFO_SHAPE.size ());
   return index == SG_get_Shape_Index (sg->data->SGC_GUI_CURRENT_IN [SGC_MORPH], n);
}

bool TAVO_SHAPE_PREVIEW_CONTAINER::has_Deletable_Files () const
{
   if (! juce::File::isAbsolutePath (filePath) || ! filePath.endsWith (FIRST_OF_SET))
      return false;
   const juce::File folder = juce::File (filePath).getParentDirectory ();
   juce::String lfo;
   juce::String seq;
   juce::String env;
   _get_path_VELQ_SHAPES_LFO (lfo);
   _get_path_VELQ_SHAPES_SEQ (seq);
   _get_path_VELQ_SHAPES_ENV (env);
   return folder == juce::File (lfo) || folder == juce::File (seq) || folder == juce::File (env);
}

// The set's files: the base (the path without "0.xml") followed by 0 to 9.
void TAVO_SHAPE_PREVIEW_CONTAINER::delete_files ()
{
   const juce::String base = filePath.dropLastCharacters (5);
   for (int d = 0; d < SET_SIZE; ++d)
   {
      const juce::File f (base + juce::String (d) + ".xml");
      if (f.existsAsFile ())
         f.deleteFile ();
   }
}

void TAVO_SHAPE_PREVIEW_CONTAINER::mouseEnter (const juce::MouseEvent &)
{
   if (! active)
      return;
   hovered = true;
   if (morphSet != nullptr)
   {
      morphPos = 0.f;
      morphAnimating = true;
   }
   repaint ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::mouseExit (const juce::MouseEvent &)
{
   if (! active)
      return;
   hovered = false;
   if (morphSet != nullptr)
   {
      morphAnimating = false;
      morphPos = 0.f;
      sample_pixels ();
   }
   repaint ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::mouseDown (const juce::MouseEvent &)
{
   if (! active)
      return;
   post_command_to_parent (*this, selectId);
   start_Flash ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::mouseUp (const juce::MouseEvent &)
{
   if (! active)
      return;
   post_command_to_parent (*this, CMD_RELEASED);
}

void TAVO_SHAPE_PREVIEW_CONTAINER::mouseDoubleClick (const juce::MouseEvent &)
{
   if (! active)
      return;
   post_command_to_parent (*this, doubleClickId);
   start_Flash ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::handleCommandMessage (int id)
{
   switch (id)
   {
   case CMD_CLOSE:
      if (! active)
      {
         deleteRequested = true;
         post_command_to_grandparent (*this, CMD_DELETE_SLOT);
      }
      // Factory thumbnails have no file, and a path from elsewhere names
      // files that are not the user's shapes.
      else if (has_Deletable_Files ())
      {
         delete_files ();
         post_command_to_grandparent (*this, CMD_FILES_DELETED);
      }
      return;
   case CMD_RATE_CHANGED:
      speed = rateField->speed;
      post_command_to_grandparent (*this, CMD_RATE_CHANGED);
      rateChanged = true;
      return;
   case CMD_SHOW_CLOSE:
      closeButton->setVisible (true);
      return;
   case CMD_HIDE_CLOSE:
      closeButton->setVisible (false);
      return;
   default:
      return;
   }
}

void TAVO_SHAPE_PREVIEW_CONTAINER::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   const uint32_t elapsed = now - lastTimeMs;
   lastTimeMs = now;
   if (! isVisible () || ! isEnabled ())
      return;
   const float dt = float (elapsed) * 0.004f;

   if (active)
   {
      const bool show = platform.keys.real_time_modifiers ().isAltDown () && filePath.isNotEmpty ();
      if (show != closeButton->isVisible ())
      {
         if (show)
            closeButton->hovered = false;
         closeButton->setVisible (show);
      }
   }

   if (morphAnimating)
   {
      morphPos += 0.25f * dt;
      if (morphPos > 5.f)
         morphPos = 0.f;
      else if (morphPos > 2.f)
         morphPos -= 2.f;
      Update_Shape_to_pixel ();
   }

   if (flash > 0.f)
   {
      flash = std::max (0.f, flash - 0.5f * dt);
      repaint ();
   }
}

void TAVO_SHAPE_PREVIEW_CONTAINER::resized ()
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (W <= 0 || H <= 0)
      return;
   const float w = float (W);
   const float h = float (H);
   closeButton->setBounds (juce::roundToInt (0.73f * w), juce::roundToInt (0.12f * h), juce::roundToInt (0.16f * w),
                           juce::roundToInt (0.24f * h));
   if (W != columnsWidth)
      set_column_count (W);
   rateField->setBounds (juce::roundToInt (0.1f * w), juce::roundToInt (0.3416f * h), juce::roundToInt (0.8f * w),
                         juce::roundToInt (0.33f * h));
   rateField->setVisible (showRateField);
}

void TAVO_SHAPE_PREVIEW_CONTAINER::paint (juce::Graphics &g)
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (W <= 0 || H <= 0)
      return;
   if (W != columnsWidth)
      set_column_count (W);
   const float w = float (W);
   const float h = float (H);
   const juce::Rectangle <float> R (4.f, 2.5f, w - 8.f, h - 5.f);

   const bool highlighted = is_highlighted ();
   juce::Colour background;
   juce::Colour curve;
   juce::Colour line;
   juce::Colour outline;
   if (highlighted)
   {
      const SG_DATA *d = (sg != nullptr) ? sg->data : nullptr;
      const auto slot = [d] (int i) { return (d != nullptr) ? uint32_t (d->SG_COLOR [i]) : 0u; };
      const juce::Colour level = _get_Level_Color ((d != nullptr) ? d->SG_COLOR_DEFAULT : -1);
      background = (slot (1) != 0) ? juce::Colour (slot (1)) : juce::Colour (0xff0d0d0du);
      curve = (slot (3) != 0) ? juce::Colour (slot (3)) : level;
      line = (slot (4) != 0) ? juce::Colour (slot (4)) : level;
      outline = active ? juce::Colours::white : scaled (juce::Colours::white, 10.f / 11.f);
   }
   else
   {
      background = scaled (juce::Colours::darkgrey, 0.4f);
      curve = scaled (juce::Colours::lightgrey, 5.f / 9.f);
      line = juce::Colours::grey.withAlpha (juce::uint8 (0xbf));
      outline = juce::Colours::lightgrey;
   }

   g.setColour (background);
   g.fillRoundedRectangle (R, 2.f);
   const float f = std::max (flash, 0.f);
   if (f > 0.f)
   {
      g.setColour (juce::Colours::white.withAlpha (faded (0.8f * f)));
      g.fillRoundedRectangle (R, 2.f);
      curve = scaled (curve, 1.f / (1.f + 0.5f * f));
      line = line.interpolatedWith (juce::Colour (0x80000000u), f);
   }

   // The curve, rolled by its start offset; columns without a value draw
   // nothing.
   const int N = pixelCount;
   const float st = shape->ST;
   int start = std::isfinite (st) ? int (std::trunc (float (N) * st)) : 0;
   start = ((start % N) + N) % N;
   const auto value_at = [this, start, N] (int i) { return pixels [(start + i) % N]; };
   const auto y_of = [h] (float v) { return (1.f - v) * (h - 5.f) + 2.5f; };
   const float bottom = h - 2.5f;

   g.setGradientFill (juce::ColourGradient (curve.withAlpha (faded (0.1f + 0.9f * f)), 0.f, 0.f,
                                            curve.withAlpha (faded (0.6f + 0.4f * f)), 0.f, h, false));
   for (int i = 0; i < N; ++i)
   {
      const float v = value_at (i);
      if (v < 0.f)
         continue;
      const float y = y_of (v);
      if (y < bottom)
         g.fillRect (juce::Rectangle <float> (float (i + 4), y, 1.f, bottom - y));
   }

   juce::Path curve_line;
   bool open = false;
   for (int i = 1; i < N; ++i)
   {
      const float v0 = value_at (i - 1);
      const float v1 = value_at (i);
      if (v0 < 0.f || v1 < 0.f)
      {
         open = false;
         continue;
      }
      if (! open)
         curve_line.startNewSubPath (float (i + 3), y_of (v0));
      open = true;
      curve_line.lineTo (float (i + 4), y_of (v1));
   }
   g.setColour (line);
   g.strokePath (curve_line, juce::PathStrokeType (1.5f));

   g.setColour (outline);
   if (active && hovered)
   {
      g.drawRoundedRectangle (R, 2.f, 1.f);
      g.drawRoundedRectangle (R, 2.f, 2.f);
   }
   else
      g.drawRoundedRectangle (R, 2.f, (! active && highlighted) ? 2.f : 0.75f);

   if (showPointCount)
   {
      const juce::Rectangle <int> plate (juce::roundToInt (0.1f * w), juce::roundToInt (0.3f * h),
                                         juce::roundToInt (0.8f * w), juce::roundToInt (0.4f * h));
      const float ph = float (plate.getHeight ());
      g.setColour (juce::Colours::lightgrey);
      g.fillRoundedRectangle (plate.toFloat (), 0.5f * ph);
      const juce::Colour text = scaled (juce::Colours::darkgrey, 5.f / 9.f);
      g.setColour (text);
      g.setFont (platform.fonts.font ("Tahoma", 0.9f * ph, "Regular"));
      g.drawText (juce::String (int (shape->segments.size ()) + 1), plate, juce::Justification::centred, false);
      g.fillEllipse (juce::Rectangle <float> (0.08f * h, 0.08f * h).withCentre ({ 0.7f * w, 0.52f * h }));
   }

   const bool badge = (speed > 1.f) && (active ? morphAnimating : ! rateField->isVisible ());
   if (badge)
   {
      const juce::Rectangle <int> field = rateField->getBounds ();
      const juce::Rectangle <int> box = field.reduced (field.getHeight () * 70 / 100, 0);
      g.setColour (juce::Colours::yellow.withAlpha (juce::uint8 (active ? 0xa3 : 0x40)));
      g.fillRect (box);
      g.setFont (platform.fonts.font ("Tahoma", 0.93f * float (box.getHeight ()), "Regular"));
      g.setColour (active ? juce::Colours::black : juce::Colours::black.withAlpha (juce::uint8 (0x80)));
      g.drawText (active ? "x" + one_decimal (speed) : "x " + TAVO_SHAPE_PREVIEW_CONTAINER_RATE::format_Speed (speed),
                  box, juce::Justification::centred, false);
   }
}
