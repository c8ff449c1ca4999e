/*
 * Lays out and paints the editor's preset bar and links its child components to the engine.
 * Children report by command id to handleCommandMessage, which sets flags such as help_open or
 * posts numbered requests through post_engine. A 10 ms timer moves the progress values towards
 * those flags and calls resized or repaint while they change. Loading and saving take their input
 * from the browser, post the file's path first and the preset's name second, and update the
 * modified and favourite marks at once; preset_not_saved puts those marks back.
 */
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/surface/VELQ_Update_Query.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/widgets/Legible_Text.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "gui/widgets/VELQ_Logo.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/Preset_GUI_Commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TAVO_GUI_PRESET::TAVO_GUI_PRESET (const Editor_Platform &platform_)
:  platform (platform_)
{
   browser = new TAVO_SG_SELECTOR (platform, CMD_BROWSER, BROWSER_MODE);
   addAndMakeVisible (browser);
   input_meter = new TAVO_VUMETER (platform, 0);
   addAndMakeVisible (input_meter);
   output_meter = new TAVO_VUMETER (platform, 1);
   addAndMakeVisible (output_meter);
   settings_toggle = new TAVO_PREFERENCE_SHOW (platform);
   addAndMakeVisible (settings_toggle);
   settings_page = new TAVO_SETTINGS (platform);
   addAndMakeVisible (settings_page);
   help_toggle = new TAVO_HELP_SHOW ();
   addAndMakeVisible (help_toggle);
   help_panel = new TAVO_HELP (platform);
   addAndMakeVisible (help_panel);
   save_button = new TAVO_FX_LOAD (platform);
   addAndMakeVisible (save_button);

   cover = 1.f;
   // Set before the timer starts, so the first tick measures a real interval.
   last_tick_ms = platform.clock.millisecond_counter ();
   // Now and then, and never once an update is installed, the logo
   // flickers a little while after the editor opens.
   const juce::Time built = platform.clock.local_time ();
   // At 12 minutes and 3 seconds past the hour the sum is 15 and 15 % 7 is 1, so that opening
   // flickers. The delay of 1 runs down by 0.35 per second in timerCallback, which puts the start
   // about 2.9 seconds later.
   if ((built.getMinutes () + built.getSeconds ()) % 7 == 1 && ! _get_VELQ_Is_an_Update ())
      logo_flicker_delay = 1.f;
   // A five-pointed star of outer radius 10 around the origin, point up.
   const float star [] = { 0.f, 4.23f, 5.878f, 8.090f, 4.023f, 1.307f, 9.511f, -3.090f, 2.486f, -3.422f,
                           0.f, -10.f, -2.486f, -3.422f, -9.511f, -3.090f, -4.023f, 1.307f, -5.878f, 8.090f };
   // The array holds ten x, y pairs that alternate between inner notch and outer tip. y grows
   // downwards, so 0, -10 is the tip that points up.
   star_path.startNewSubPath (star [0], star [1]);
   for (int k = 2; k < 20; k += 2)
      star_path.lineTo (star [k], star [k + 1]);
   star_path.closeSubPath ();
   setOpaque (true);
   startTimer (10);
   // Must come after all children exist: setSize calls resized, which uses every one of them.
   setSize (800, 50);
}

// The bar owns its children through raw pointers and deletes them in reverse order of creation. A
// JUCE component detaches itself from its parent when deleted, so no removal calls are needed.
TAVO_GUI_PRESET::~TAVO_GUI_PRESET ()
{
   delete save_button;
   delete help_panel;
   delete help_toggle;
   delete settings_page;
   delete settings_toggle;
   delete output_meter;
   delete input_meter;
   delete browser;
   COMMAND_POST_delete_list (POST_list);
}

void TAVO_GUI_PRESET::paint (juce::Graphics &g)
{
   const float W = float (getWidth ()), H = float (getHeight ());
   if (W <= 0.f || H <= 0.f)
      return;
   const int Hr = juce::roundToInt (H);
   g.fillAll (juce::Colour (0xff0a0c0e));

   // A new choice in the browser is only flagged by choice_made; the title catches up here, at the
   // next paint.
   update_folder_title ();
   // Light enough to read on the bar (about 5 : 1).
   g.setColour (juce::Colours::grey);
   g.setFont (platform.fonts.font ("Arial", 0.34f * H, "Regular"));
   g.drawFittedText (browser->folder_title, juce::roundToInt (0.105f * W), 0, juce::roundToInt (0.07f * W), Hr,
                     juce::Justification::centredRight, 2);

   {
      juce::Graphics::ScopedSaveState kept (g);
      // The path has radius 10 around the origin, so at a height of 50 the star's radius is 10 *
      // 50 / 55, about 9 pixels. The saved state ends this transform with the block; otherwise the
      // badge, captions and logo would be scaled and shifted too.
      g.addTransform (juce::AffineTransform::scale (H / 55.f).translated (0.186f * W, 0.5f * H));
      const juce::PathStrokeType stroke (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
      if (favourite)
      {
         g.setColour (juce::Colours::yellow.interpolatedWith (juce::Colours::orange, 0.5f));
         g.fillPath (star_path);
         if (star_hovered)
         {
            g.setColour (juce::Colours::darkgrey);
            g.strokePath (star_path, stroke);
         }
      }
      else
      {
         g.setColour (star_hovered ? juce::Colours::grey : juce::Colours::darkgrey);
         g.strokePath (star_path, stroke);
      }
   }

   paint_badge (g, H);

   // The meters' captions give way with the meters: an open panel covers
   // only part of them, less on a small bar than their legible size takes.
   if (meters_may_show ())
      paint_meter_captions (g, W, H);

   // During the flicker the logo alternates between a lit and a dim tick.
   int alpha = logo_hovered ? 0xc6 : 0x80;
   // While the flicker runs it overrides the hover brightness. A dim tick, level 0, gives 0.4 *
   // 255 = 102.
   if (logo_flicker_time > 0.f)
      alpha = juce::roundToInt (255.f * std::min (1.f, 0.4f + 0.6f * logo_flicker_level));
   VELQ_Logo::fill (g, juce::Rectangle <int> (juce::roundToInt (-0.022f * W), juce::roundToInt (0.22f * H),
                                             juce::roundToInt (0.15f * W), juce::roundToInt (0.56f * H)).toFloat (),
                    float (alpha) / 255.f);
}

// Shared by painting, layout and the timer, so meters and captions go together. The exact
// comparison with 1 works because timerCallback clamps both progress values to 0 .. 1; a panel
// that is still moving leaves the meters shown.
bool TAVO_GUI_PRESET::meters_may_show () const
{
   return settings_progress != 1.f && help_progress != 1.f;
}

void TAVO_GUI_PRESET::paint_meter_captions (juce::Graphics &g, float W, float H)
{
   const int Hr = juce::roundToInt (H), Hh = juce::roundToInt (0.5f * H);
   // Right-aligned captions end just left of the meters: at 800 x 50, L is 324 - 50 = 274 and the
   // width 72, so the text ends at 346 while the meters start at 350.
   const int L = juce::roundToInt (0.405f * W) - Hr;
   // The captions stop shrinking at a legible size and stand out from the
   // bar.
   g.setFont (platform.fonts.font ("Arial", std::max (0.204f * H, legible_floor (H)), "Regular"));
   if (meter_mode == 0)
   {
      g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0x99)));
      g.drawText ("Input", L, 0, juce::roundToInt (0.09f * W), Hh, juce::Justification::centredRight, true);
      g.drawText ("Output", L, Hh, juce::roundToInt (0.09f * W), Hh, juce::Justification::centredRight, true);
   }
   else
   {
      g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0x80)));
      g.drawText (meter_mode == 1 ? "Input" : "Output", L, 0, juce::roundToInt (0.085f * W), Hr,
                  juce::Justification::centredRight, true);
   }
}

void TAVO_GUI_PRESET::paint_badge (juce::Graphics &g, float H)
{
   const float x = badge_bounds.getX (), y = badge_bounds.getY ();
   const float w = badge_bounds.getWidth (), h = badge_bounds.getHeight ();
   g.setColour (juce::Colours::black);
   g.fillRect (int (x), 0, int (w), int (H));
   g.setColour (juce::Colours::darkgrey);
   g.drawLine (x, 0.f, x, H, 0.8f);
   g.drawLine (x + w - 1.f, 0.f, x + w - 1.f, H, 0.8f);
   g.drawLine (x, H, x + w - 1.f, H, 0.8f);

   const float m = 0.27f * H;
   // The clamps keep the sizes from going negative when the badge is smaller than its two margins,
   // as it is while its bounds are still empty.
   const float iw = std::max (0.f, w - 2.f * m), ih = std::max (0.f, h - 2.f * m);
   const float r = std::max (0.f, 0.74f * ih);
   const juce::Colour base = juce::Colours::darkgrey.interpolatedWith (juce::Colours::red, badge_red);
   // Lifts a colour channel towards 255: a glow of 0 leaves it unchanged, a glow of 1 halves the
   // distance, so 85 becomes 255 - 170 / 2 = 170.
   const auto lift = [this] (juce::uint8 c) { return juce::uint8 (int (255.f - (255.f - float (c)) / (1.f + badge_glow))); };
   g.setColour (juce::Colour (lift (base.getRed ()), lift (base.getGreen ()), lift (base.getBlue ()), base.getAlpha ()));
   g.fillRoundedRectangle (x + m, y + m + 0.286f * ih, iw, r, 0.13f * m);
   // The shackle is a circle centred on the body's top edge; its lower part lies over the body in
   // the same colour and does not show. At a height of 50 the body is about 17 high and the circle
   // 12.6 across.
   const float d = 0.74f * r;
   g.drawEllipse (x + m + 0.5f * iw - 0.5f * d, y + m + 0.286f * ih - 0.5f * d, d, d, 0.19f * m);

   if (badge_count == 2)
   {
      g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0xc9)));
      g.setFont (platform.fonts.font ("Arial", 0.35f * H, "Regular"));
      // In the margin left of the padlock, clear of its body and shackle.
      g.drawFittedText ("2", juce::roundToInt (x + 0.05f * m), juce::roundToInt (y + 0.2f * h),
                        juce::roundToInt (0.9f * m), juce::roundToInt (std::max (0.f, h - 0.4f * h)),
                        juce::Justification::centredTop, 2);
   }
}

void TAVO_GUI_PRESET::update_folder_title ()
{
   if (! browser->choice_made)
      return;
   // Cleared at once, so the title is worked out once per choice and not at every paint.
   browser->choice_made = false;
   static const char *const folders [] = { "All Presets", "User", "Favorites", "Low Pass", "Band Pass",
                                           "High Pass", "Notch", "Peak", "Env." };
   // Folders and packs lie a stride apart, widened with the longest list.
   const int stride = browser->code_stride ();
   const int code = browser->selection_code;
   // With a stride of 1000, for example, code 3012 gives 3, "Low Pass", and code 12005 gives pack
   // 12 - 10 = 2. A quotient of 9, or a pack number past the list, matches nothing and leaves the
   // old title standing.
   if (code < stride)
      browser->folder_title = folders [0];
   else if (code >= 10 * stride)
   {
      const size_t pack = size_t (code / stride - 10);
      if (pack < browser->preset_packs.size () && browser->preset_packs [pack] != nullptr)
         browser->folder_title = browser->preset_packs [pack]->name;
   }
   else if (code / stride <= 8)
      browser->folder_title = folders [code / stride];
}

// The clickable area is the bar's top left corner, 80 x 40 at a size of 800 x 50, and not the
// rectangle the logo is painted in.
bool TAVO_GUI_PRESET::in_logo (juce::Point <float> at) const
{
   return at.x >= 0.f && at.y >= 0.f && at.x < float (juce::roundToInt (0.1f * float (getWidth ())))
          && at.y < float (juce::roundToInt (0.8f * float (getHeight ())));
}

void TAVO_GUI_PRESET::mouseMove (const juce::MouseEvent &e)
{
   const float W = float (getWidth ()), H = float (getHeight ());
   const float px = e.position.x, py = e.position.y;
   const bool over_logo = in_logo (e.position);
   if (over_logo != logo_hovered)
   {
      logo_hovered = over_logo;
      repaint ();
   }
   // No repaint is needed here: the timer reads this flag, moves badge_glow towards it and
   // repaints as it changes.
   badge_hovered = badge_bounds.contains (e.position);
   const int left = juce::roundToInt (0.176f * W);
   // This flag is more than a highlight: mouseDown toggles the favourite on it without testing the
   // position again. At a width of 800 the strip runs from 141 to 157, around the star's centre at
   // about 149.
   const bool over_star = py >= 0.f && px >= float (left) && px < float (left + juce::roundToInt (0.02f * W))
                          && py < float (juce::roundToInt (H));
   if (over_star != star_hovered)
   {
      star_hovered = over_star;
      repaint ();
   }
}

void TAVO_GUI_PRESET::mouseExit (const juce::MouseEvent &)
{
   badge_hovered = false;
   if (star_hovered || logo_hovered)
   {
      star_hovered = false;
      logo_hovered = false;
      repaint ();
   }
}

void TAVO_GUI_PRESET::paintOverChildren (juce::Graphics &g)
{
   // Black of the veil level's opacity over the whole bar.
   const float opacity = juce::jlimit (0.f, 1.f, cover);
   if (opacity > 0.f && getWidth () > 0 && getHeight () > 0)
   {
      // JUCE calls this after the children have painted, so the veil covers them too. The
      // constructor's cover of 1 gives alpha 255, full black.
      g.setColour (juce::Colours::black.withAlpha (juce::uint8 (std::lround (opacity * 255.f))));
      g.fillRect (getLocalBounds ());
   }
}

// Runs on more than size changes: the timer, mouseDown and set_meter_mode call it directly. It
// must therefore derive the whole layout from the current state and stay cheap enough for every
// tick of an opening panel.
void TAVO_GUI_PRESET::resized ()
{
   const float W = float (getWidth ()), H = float (getHeight ());
   if (W <= 0.f || H <= 0.f)
      return;
   const int Wr = juce::roundToInt (W), Hr = juce::roundToInt (H);
   const int Wh = juce::roundToInt (0.5f * W), Hh = juce::roundToInt (0.5f * H);

   browser->setBounds (juce::roundToInt (0.196f * W), juce::roundToInt (0.18f * H),
                       juce::roundToInt (0.2f * W), juce::roundToInt (0.64f * H));
   save_button->setBounds (juce::roundToInt (0.373f * W), 0, juce::roundToInt (0.05f * W), Hr);
   settings_toggle->setBounds (Wr - Hr, 0, Hr, Hr);
   help_toggle->setBounds (Wr - 2 * Hr, 0, Hr, Hr);
   badge_bounds = { float (Wr - 3 * Hr), 0.f, float (Hr), float (Hr) };

   // The meters give way while either panel is fully open.
   const bool show = meters_may_show ();
   // At 800 x 50 the meters start at 350 and are 300 wide, which ends them at 650, where the badge
   // begins.
   const int x = Wh - Hr, width = Wh - 2 * Hr;
   const auto place = [show] (TAVO_VUMETER *meter, juce::Rectangle <int> area, bool shown)
   {
      meter->setBounds (area);
      meter->setVisible (shown && show);
      meter->setEnabled (shown && show);
   };
   // In the single modes the other meter is hidden and disabled but still gets bounds. Any mode
   // other than 1 or 2 stacks both meters.
   switch (meter_mode)
   {
   case 1:
      place (input_meter, { x, 0, width, Hr }, true);
      place (output_meter, { x, 0, width, Hr }, false);
      break;
   case 2:
      place (output_meter, { x, 0, width, Hr }, true);
      place (input_meter, { x, 0, width, Hh }, false);
      break;
   default:
      place (input_meter, { x, 0, width, Hh }, true);
      place (output_meter, { x, Hh, width, Hh }, true);
      break;
   }

   // Both panels grow leftwards from R, next to the help toggle.
   const float S = float (juce::roundToInt (0.566f * W) - 2 * Hr);
   // At 800 x 50, S is 453 - 100 = 353 and R is 347 + 353 = 700, the help toggle's left edge.
   const float R = float (juce::roundToInt (0.434f * W)) + S;
   const auto grow = [S, R, Hr] (juce::Component *panel, float progress)
   {
      // The square root makes a panel open fast and then slow down: a progress of 0.25 already
      // gives half the width, 176 of 353.
      const int w = int (std::sqrt (progress) * S);
      panel->setBounds (int (R - float (w)), 0, std::max (w, 0), Hr);
      panel->setVisible (w > 0);
      if (w > 0)
         panel->setAlwaysOnTop (true);
   };
   grow (help_panel, help_progress);
   grow (settings_page, settings_progress);
}

// Help and settings share one space, so no case leaves both help_open and settings_open set.
// Closing one brings the other back if its own toggle is still on. Request 1015 carries the help
// state and 1016 the settings state. The flags only set targets; the panels move in timerCallback.
void TAVO_GUI_PRESET::handleCommandMessage (int id)
{
   switch (id)
   {
   case TAVO_HELP_SHOW::CMD_HELP_ON:
      help_open = true;
      settings_open = false;
      help_panel->Set_Help_Enabled (true);
      post_engine (1015, 1, nullptr);
      post_engine (1016, 0, nullptr);
      break;
   case TAVO_HELP_SHOW::CMD_HELP_OFF:
      help_open = false;
      settings_open = settings_toggle->open;
      if (settings_open)
      {
         settings_page->Restart_Opening ();
         post_engine (1016, 1, nullptr);
      }
      help_panel->Set_Help_Enabled (false);
      post_engine (1015, 0, nullptr);
      break;
   case GUI_CMD_SETTINGS_OPEN:
      help_open = false;
      settings_open = true;
      settings_page->Restart_Opening ();
      post_engine (1015, 0, nullptr);
      post_engine (1016, 1, nullptr);
      break;
   case GUI_CMD_SETTINGS_CLOSE:
      help_open = help_toggle->help_on;
      if (help_open)
      {
         help_panel->Set_Help_Enabled (true);
         post_engine (1015, 1, nullptr);
      }
      settings_open = false;
      settings_page->Restart_Opening ();
      post_engine (1016, 0, nullptr);
      break;
   case TAVO_VUMETER::CMD_SELECT_INPUT:
   case TAVO_VUMETER::CMD_SELECT_OUTPUT:
   {
      // From the stacked view a click picks the clicked meter, 1 for input or 2 for output; from a
      // single view a click on the meter returns to 0, both.
      const int mode = (meter_mode != 0) ? 0 : (id == TAVO_VUMETER::CMD_SELECT_INPUT ? 1 : 2);
      post_engine (1017, mode, nullptr);
      set_meter_mode (mode);
      break;
   }
   case CMD_BROWSER:
      load_selected_preset ();
      break;
   case GUI_CMD_SAVE_BUTTON:
      browser->Set_Edit_Name_For_Save ();
      break;
   case GUI_CMD_PRESET_NAME_ENTERED:
      save_entered_preset ();
      break;
   case GUI_CMD_PRESET_DIE:
      ___POST (true, 1019, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
      break;
   default:
      // The lock ids and the settings page's hover reports go to the root.
      if ((id >= 5098 && id <= 5101) || (id >= GUI_CMD_PREFERENCE_LEFT && id <= GUI_CMD_PREFERENCE_LAST))
         post_command_to_parent (*this, id);
      // Any other id ends here, so a new child command needs its own case or a place in the
      // forwarded ranges.
      break;
   }
}

// Sends one request with an integer and an optional text. The length counts the closing zero, so
// "ab" passes 3. The text is copied because callers pass pointers into strings they hold only for
// the length of their own call.
void TAVO_GUI_PRESET::post_engine (int code, int i1, const char *text)
{
   // Texts go whole: a path cut short would name another file.
   char *copy = (text == nullptr) ? nullptr : COMMAND_new_Text (text, std::strlen (text) + 1);
   ___POST (true, code, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, i1, 0, 0, nullptr, copy);
}

void TAVO_GUI_PRESET::load_selected_preset ()
{
   // The item's own file, as the preset list found it.
   const int index = browser->current_selection;
   // One index serves both lists, so selections and preset_paths must keep the same order. Both
   // lengths are checked, and a negative index, nothing selected, is refused as well.
   if (! juce::isPositiveAndBelow (index, browser->selections.size ()) || index >= preset_paths.size ())
      return;
   const juce::File file (preset_paths [index]);
   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   // The name keeps its sub-folder but loses the extension: Bass/Deep.txt below the presets folder
   // becomes "Bass/Deep".
   const juce::String name = file.getRelativePathFrom (juce::File (presets_path))
                                 .replaceCharacter ('\\', '/').upToLastOccurrenceOf (".txt", false, true);
   if (name.isEmpty ())
      return;

   // If the badge stands at 1 or 2 when a preset is loaded, its next click goes straight back to 0
   // instead of one step on.
   badge_reset_pending = (badge_count > 0);
   post_engine (1010, 0, file.getFullPathName ().toRawUTF8 ());
   post_engine (1014, 0, name.toRawUTF8 ());
   juce::String item = browser->selections [index];
   favourite = TAVO_SG_SELECTOR::check_if_tagged (item, 2, false);
   repaint ();
   if (browser->modified)
   {
      browser->modified = false;
      browser->repaint ();
   }
   post_engine (1018, 0, nullptr);
}

void TAVO_GUI_PRESET::save_entered_preset ()
{
   const juce::String &entered = browser->entered_name;
   // Only the part after the last slash counts: "Bass/Deep" is saved as Deep.txt in the presets
   // folder itself, not in its Bass sub-folder.
   const juce::String name = entered.containsChar ('/') ? entered.fromLastOccurrenceOf ("/", false, false) : entered;
   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   // The parts are joined without a separator, so presets_path has to end with one.
   const juce::String path = presets_path + name + ".txt";
   const juce::File file (path);
   if (! file.existsAsFile ())
   {
      post_save (path, name);
      return;
   }
   // The old file stays until the engine has written the new one in its
   // place, so a failed write loses nothing.
   juce::Component::SafePointer <TAVO_GUI_PRESET> self (this);
   // The answer may come when the bar has been deleted; the SafePointer is then null and nothing
   // is posted. The path and name are captured by value because this function's locals may be gone
   // by then.
   platform.dialogs.ok_cancel ("Replace Preset ?",
                               file.getFileNameWithoutExtension ()
                                  + " already exists.\n\nDo you want to overwrite this preset ?",
                               [self, path, name] (bool ok)
                               {
                                  if (ok && self != nullptr)
                                     self->post_save (path, name);
                               });
}

void TAVO_GUI_PRESET::post_save (const juce::String &path, const juce::String &name)
{
   post_engine (1011, 1, path.toRawUTF8 ());
   post_engine (1014, 0, name.toRawUTF8 ());
   // The mark is remembered before it is cleared, so that preset_not_saved can restore it. The bar
   // shows the preset as saved straight away, without waiting for the engine's result.
   modified_before_save = browser->modified;
   browser->modified = false;
   browser->repaint ();
   post_engine (1018, 0, nullptr);
   favourite = false;
   repaint ();
}

// Takes back what post_save changed in advance: the modified mark returns if it was set before the
// save, and the favourite star is read again from the selected item's tag.
void TAVO_GUI_PRESET::preset_not_saved ()
{
   // A change made since the save stays marked.
   browser->modified = browser->modified || modified_before_save;
   browser->repaint ();
   // The selection is still the preset the engine holds.
   const int index = browser->current_selection;
   juce::String item = juce::isPositiveAndBelow (index, browser->selections.size ()) ? browser->selections [index]
                                                                                      : juce::String ();
   favourite = TAVO_SG_SELECTOR::check_if_tagged (item, 2, false);
   repaint ();
}

void TAVO_GUI_PRESET::mouseDown (const juce::MouseEvent &e)
{
   const juce::Point <float> at = e.position;
   if (badge_bounds.contains (at))
   {
      // Clicks step the count through 1, 2 and back to 0 and post 5099, 5100 and 5098 in turn. A
      // pending reset cuts this short: from 1 the count goes to 2 and then at once to 0.
      ++badge_count;
      repaint ();
      if (badge_count > 2 || badge_reset_pending)
      {
         badge_count = 0;
         badge_reset_pending = false;
         post_command_to_parent (*this, 5098);
      }
      else
         post_command_to_parent (*this, badge_count == 1 ? 5099 : 5100);
      resized ();
      return;
   }
   if (in_logo (e.position))
      post_command_to_parent (*this, 5077);
   if (star_hovered)
      toggle_favourite ();
}

void TAVO_GUI_PRESET::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // Movement is scaled by the measured time, so a late tick makes a larger step and the
   // animations keep their speed.
   const float dt = float (now - last_tick_ms) / 1000.f;
   last_tick_ms = now;
   if (logo_flicker_delay > 0.f)
   {
      logo_flicker_delay -= 0.35f * dt;
      if (logo_flicker_delay < 0.f)
      {
         logo_flickering = true;
         logo_flicker_time = 1.f;
         logo_flicker_delay = 0.f;
      }
   }
   if (logo_flickering && logo_flicker_time > 0.f)
   {
      logo_flicker_time -= dt;
      if (logo_flicker_time < 0.f)
      {
         logo_flicker_time = 0.f;
         logo_flicker_level = 0.f;
         logo_flickering = false;
      }
      else
      {
         const bool was = logo_flicker_phase;
         logo_flicker_phase = ! logo_flicker_phase;
         // Lit ticks use the time that remains, so the flashes fade over the one second. With 0.8
         // left, paint computes 0.4 + 0.48 = 0.88, an alpha of 224; the next tick is dim again.
         logo_flicker_level = was ? logo_flicker_time : 0.f;
      }
      repaint ();
   }
   // Each value at its target is left alone: nothing moving, nothing laid
   // out or repainted.
   const auto approach = [dt] (float &value, bool up)
   {
      const float before = value;
      // A rate of 4.9 per second covers 0 to 1 in about 0.2 seconds, roughly 0.05 per 10 ms tick.
      // The clamp makes the value land exactly on 0 or 1, after which it no longer changes and the
      // function returns false.
      value = juce::jlimit (0.f, 1.f, value + (up ? 4.9f : -4.9f) * dt);
      return value != before;
   };
   // Taken before the two progress values move, so that the comparison below notices a panel
   // reaching or leaving its fully open state in this tick.
   const bool meters_shown = meters_may_show ();
   if (approach (help_progress, help_open))
      resized ();
   if (approach (settings_progress, settings_open))
      resized ();
   // The meters' captions come and go with them.
   if (meters_may_show () != meters_shown)
      repaint ();
   if (approach (badge_red, badge_count >= 1))
   {
      resized ();
      repaint ();
      // Returning here holds the glow back until the red has settled.
      return;
   }
   if (approach (badge_glow, badge_hovered))
   {
      resized ();
      repaint ();
   }
}

// meter_mode has to be set before resized, which chooses the layout by it. In mode 0 neither meter
// is marked as selected.
void TAVO_GUI_PRESET::set_meter_mode (int mode)
{
   meter_mode = mode;
   input_meter->selected = (mode == 1);
   output_meter->selected = (mode == 2);
   input_meter->repaint ();
   output_meter->repaint ();
   resized ();
   repaint ();
}
