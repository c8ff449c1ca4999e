/*
 * Runs the editor window: it builds the GUI root, keeps the window at a fixed proportion and, on a
 * timer, trades records with the engine. The first tick opens the engine's part and restores the
 * state kept there. On each tick the records collected last time go out and new ones come in; the
 * root handles those, and the records posted by the GUI's parts are then gathered for the next
 * tick. exchange_lock covers this work on the record lists. Closing the window does one last round
 * and hands what is left to the engine.
 */
#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/files/AtomicFileWrite.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

// The first size's factors, as single-precision values.
constexpr float FIRST_SIZE_SCALE = 0.9f;
constexpr float FIRST_SIZE_GOLDEN = 1.618f;
// The bar above the surface, as a share of 2000 pixels of width.
constexpr double BAR_PER_2000 = 68.0;
// A saved height is a few digits; more is not ours.
constexpr juce::int64 MAX_HEIGHT_FILE_BYTES = 4096;

float usable_ratio (float r)
{
   return (std::isfinite (r) && r > 0.f) ? r : TavoAudioProcessorEditor::DEFAULT_RATIO;
}

} // namespace

TavoAudioProcessorEditor *TavoAudioProcessorEditor::create (juce::AudioProcessor &processor, TAVO_Engine_Block &engine)
{
   auto own_platform = std::make_unique <System_Platform> ();
   auto own_side = std::make_unique <Processor_Engine_Side> (processor, engine);
   // The constructor works with both objects by reference, so they have to exist first. Afterwards
   // the editor owns them, which keeps them alive through its destructor, where the engine is
   // still used.
   auto *editor = new TavoAudioProcessorEditor (*own_side, own_platform->platform ());
   own_platform->dialogs.centre_on (editor);
   editor->_own_platform = std::move (own_platform);
   editor->_own_side = std::move (own_side);
   return editor;
}

// The argument r is the surface's width over its height; the result is the same for the whole
// window, bar included. For r = 2 a width of 2000 has 1000 of surface and 68 of bar below each
// other, which gives 2000 / 1068, about 1.873.
double TavoAudioProcessorEditor::window_proportion (double r)
{
   return 2000.0 / (2000.0 / r + BAR_PER_2000);
}

// Returns the height saved by Report_Height, or 0 for none: a file that cannot be read, holds no
// number or holds one outside the accepted range. Leading white space and a sign are accepted, and
// reading stops at the first character that is not a digit.
int TavoAudioProcessorEditor::read_saved_height (const juce::File &file)
{
   // A regular file of a few bytes only: a pipe or a device put in its
   // place must not stall the editor's construction.
   juce::MemoryBlock bytes;
   if (_read_file_bounded (file, MAX_HEIGHT_FILE_BYTES, bytes) != Bounded_Read::ok)
      return 0;
   // An empty file has no data to copy from, and reads as no height.
   char text [32] = {};
   // At most 31 bytes are copied, so the zeroed buffer keeps a terminator for the loops below.
   if (! bytes.isEmpty ())
      std::memcpy (text, bytes.getData (), std::min (bytes.getSize (), sizeof (text) - 1));
   const char *p = text;
   while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
   bool negative = false;
   if (*p == '+' || *p == '-')
      negative = (*p++ == '-');
   long value = 0;
   // Stopping as soon as the value passes the maximum keeps long digit strings from overflowing;
   // the range test at the end then rejects them.
   while (*p >= '0' && *p <= '9' && value <= MAX_SAVED_HEIGHT)
      value = value * 10 + (*p++ - '0');
   if (negative)
      value = -value;
   return (value >= MIN_SAVED_HEIGHT && value <= MAX_SAVED_HEIGHT) ? int (value) : 0;
}

// The order matters: the root exists before the first setSize, which calls resized (); the size
// limits are known before the saved height is applied; and the timer starts last, when the lists
// and the curve table are there.
TavoAudioProcessorEditor::TavoAudioProcessorEditor (Engine_Side &side, const Editor_Platform &platform_)
:  juce::AudioProcessorEditor (side.processor ()),
   processor (&side),
   platform (platform_)
{
   setOpaque (false);
   TAVO_Engine_Block &engine = side.engine ();

   int h_min = 0;
   // The window never gets wider than the narrowest display, so that its
   // right end (bypass, lock, help, settings, resizer) stays reachable.
   int w_min = 0;
   for (const juce::Rectangle <int> &area : platform.display.user_areas ())
      if (area.getWidth () > 0 && area.getHeight () > 0)
      {
         // Height and width are minimised apart and may come from different displays: 1920 x 1080
         // beside 1080 x 1920 gives 1080 for both.
         h_min = (h_min == 0) ? area.getHeight () : std::min (h_min, area.getHeight ());
         w_min = (w_min == 0) ? area.getWidth () : std::min (w_min, area.getWidth ());
      }
   if (h_min == 0)
      h_min = FALLBACK_DISPLAY_HEIGHT;
   const int max_width = (w_min > 0) ? w_min : std::numeric_limits <int>::max ();

   gui_main = new TAVO_GUI_MAIN (platform);
   addAndMakeVisible (gui_main);

   // The design's ratio; the block never changes it.
   const float r = usable_ratio (engine.root_node != nullptr ? engine.root_node->VELQ_Lock_WH_Proportion
                                                             : DEFAULT_RATIO);
   gui_main->set_surface_ratio (r);

   const double first = double (FIRST_SIZE_SCALE) * double (FIRST_SIZE_GOLDEN) * double (h_min);
   // With h_min 1080 the width is 0.9 times 1.618 times 1080, so 1572 pixels unless the narrowest
   // display is narrower. The height set here leaves out the bar; the setSize calls further down
   // correct it.
   const double first_width = std::min (first, double (max_width));
   setSize (int (first_width), int (first_width / double (r)));

   aspect_constrainer = new juce::ComponentBoundsConstrainer ();
   aspect_constrainer->setMinimumSize (400, 400);
   aspect_constrainer->setMinimumOnscreenAmounts (1, 1, 1, 1);
   setConstrainer (aspect_constrainer);
   setResizable (true, true);
   gui_main->setBounds (0, 0, getWidth (), int (float (getWidth ()) / r));
   const double a = window_proportion (double (r));
   aspect_constrainer->setFixedAspectRatio (a);
   // The tallest window whose width fits, at the proportion.
   const int max_height = (w_min > 0) ? int (double (w_min) / a) : std::numeric_limits <int>::max ();
   // The minimum is capped by the maximum, so on a small display the two limits cannot contradict
   // each other.
   aspect_constrainer->setMinimumSize (std::min (int (200.0 * a), max_width), std::min (int (MIN_HEIGHT), max_height));
   aspect_constrainer->setMaximumSize (max_width, max_height);

   juce::String folder;
   _get_path_VELQ_CURRENT_PLUGIN_Preferences (folder);
   const int saved = std::min (read_saved_height (juce::File (folder + HEIGHT_FILE)), max_height);
   const int first_height = int (double (getWidth ()) / a);
   // A dragged size, and the first size, open again whole: taken back from
   // the height, the width would differ by a pixel or more.
   if (saved != 0 && saved == engine.editor_closed_height && engine.editor_closed_width <= max_width)
      setSize (engine.editor_closed_width, saved);
   else if (saved != 0 && saved != first_height)
      setSize (int (a * double (saved)), saved);
   else
      setSize (getWidth (), first_height);

   audio_alive = true;
   send_list = new std::vector <COMMAND_POST *> ();
   incoming_list = new std::vector <COMMAND_POST *> ();
   carry_list = new std::vector <COMMAND_POST *> ();
   last_tick_ms = platform.clock.millisecond_counter ();
   relayout_countdown = -1;
   const juce::Point <int> at = getScreenPosition ();
   position_hash = uint32_t (at.x) * uint32_t (at.y) + uint32_t (at.x) + uint32_t (at.y);

   // The table is filled once and never written; only its cache is the block's.
   bezier_copy = (engine.bezier != nullptr) ? new fast_Bezier (*engine.bezier) : new fast_Bezier ();
   gui_main->set_bezier (bezier_copy);

   Apply_Preferences ();
   startTimer (TIMER_MS);
}

TavoAudioProcessorEditor::~TavoAudioProcessorEditor ()
{
   stopTimer ();
   TAVO_Engine_Block &engine = processor->engine ();
   // The next editor's constructor compares these with the saved height to restore the exact size.
   engine.editor_closed_width = getWidth ();
   engine.editor_closed_height = getHeight ();
   {
      const juce::ScopedLock exchange (exchange_lock);
      // A last walk handles the incoming records and gathers the GUI's own, so send_list is
      // complete when it is handed over. Boxes queued by the walk are dropped, as no tick is left
      // to show them.
      COMMAND_send_and_get_All_POST ();
      if (gui_main != nullptr)
         gui_main->discard_boxes ();
      // What the user asked for last still happens (a preset saved just
      // before the close); what the engine posted for this editor goes, here
      // and not on the audio thread.
      engine.COMMAND_Hand_Over_Last (*send_list);
      COMMAND_POST_delete_list (*incoming_list);
      COMMAND_POST_delete_list (*carry_list);
      delete incoming_list;
      delete send_list;
      delete carry_list;
   }
   // The window lets go of the constrainer before it is deleted, and the root goes before the
   // curve table it was given.
   setConstrainer (nullptr);
   delete aspect_constrainer;
   delete gui_main;
   delete bezier_copy;
}

void TavoAudioProcessorEditor::resized ()
{
   if (gui_main != nullptr)
      gui_main->setBounds (0, 0, getWidth (), getHeight ());
}

void TavoAudioProcessorEditor::Apply_Preferences ()
{
   TAVO_Engine_Block &engine = processor->engine ();
   TAVO_GUI_PRESET *bar = gui_main->preset_bar;
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
   {
      const bool on = engine.get_VELQ_Preference (i);
      if (bar != nullptr && bar->settings_page != nullptr && bar->settings_page->switches [i] != nullptr)
      {
         bar->settings_page->switches [i]->state_on = on;
         bar->settings_page->switches [i]->repaint ();
      }
      gui_main->apply_preference (i, on);
   }
}

void TavoAudioProcessorEditor::timerCallback ()
{
   TAVO_OPENGL_FINAL_FX *surface = (gui_main != nullptr) ? gui_main->final_fx : nullptr;
   std::vector <TAVO_HOST_PARAM *> *params = processor->engine ().host_params;
   // The engine's parameter list may not exist when the editor opens, so this is tried at each
   // tick until it does, and then done once. Copying the values at once shows the host's state
   // without waiting for a record.
   if (surface != nullptr && surface->HOST_PARAMS == nullptr && params != nullptr)
   {
      surface->HOST_PARAMS = params;
      surface->HOST_TELLER = &processor->engine ();
      copy_host_values (*surface, *params);
   }
   const uint32_t now = platform.clock.millisecond_counter ();
   {
      const juce::ScopedLock exchange (exchange_lock);
      if (! engine_part_done)
      {
         engine_part_done = true;
         Open_Engine_Part ();
         // A refused update is told once, by the first editor of the process.
         const juce::String notice = TAVO_Engine_Lifecycle::Engine_Take_Update_Notice ();
         if (notice.isNotEmpty () && gui_main != nullptr)
            gui_main->queue_box ("Update ignored", notice);
      }
      Exchange_Records ();
   }
   if (gui_main != nullptr)
   {
      Show_Audio_State ();
      Report_Height ();
      Follow_Monitor (now);
      // After the walk over the records: a box may run a nested message loop.
      gui_main->show_pending_boxes ();
   }
   // Set at the end, because Follow_Monitor needs the time since the previous tick.
   last_tick_ms = now;
}

void TavoAudioProcessorEditor::copy_host_values (TAVO_OPENGL_FINAL_FX &surface, const std::vector <TAVO_HOST_PARAM *> &params)
{
   const std::vector <FFX_Element *> *elements = surface.FFX_ALL_ELEMENTS;
   if (elements == nullptr)
      return;
   for (const TAVO_HOST_PARAM *param : params)
   {
      if (param == nullptr || param->master_index < 0 || size_t (param->master_index) >= elements->size ())
         continue;
      FFX_Element *element = (*elements) [size_t (param->master_index)];
      // A control in the middle of a change gesture keeps its value.
      if (element == nullptr || param->editor_gesture.load ())
         continue;
      if (param->is_choice)
      {
         const int c = param->choice_count;
         float v = 0.f;
         if (c > 0 && param->param_choice != nullptr)
         {
            const float index = param->param_choice->convertFrom0to1 (static_cast <const juce::AudioProcessorParameter &> (*param->param_choice).getValue ());
            // Halves go to the even neighbour.
            const int k = std::min (int (std::nearbyint (index)), c - 1);
            // With 5 choices, index 2.5 rounds to 2 and gives 0.5. The last choice is set to
            // exactly 1 instead of being multiplied out, and that test also catches a single
            // choice, for which c - 1 would be a division by zero.
            v = (k == c - 1) ? 1.f : (k == 0) ? 0.f : float (k) * (1.f / float (c - 1));
         }
         if (v != element->FFX_POS_CURRENT_IN)
         {
            element->FFX_POS_CURRENT_IN = v;
            element->FFX_POS_CURRENT_OUT = v;
            element->FFX_POS_FOLLOW_OUT = v;
         }
      }
      else if (param->param_float != nullptr)
      {
         const float v = std::clamp (static_cast <const juce::AudioProcessorParameter &> (*param->param_float).getValue (), 0.f, 1.f);
         if (v != element->FFX_POS_CURRENT_IN)
            element->FFX_POS_CURRENT_IN = v;
      }
   }
}

// Acts when the height differs from the last one seen. The engine is told of any new height, while
// the file is written just for heights that read_saved_height would accept again.
void TavoAudioProcessorEditor::Report_Height ()
{
   const int height = getHeight ();
   if (height == last_height)
      return;
   last_height = height;
   gui_main->___POST (true, CMD_ENGINE_EDITOR_HEIGHT, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, height, 0, 0, nullptr, nullptr);
   if (height < MIN_SAVED_HEIGHT || height > MAX_SAVED_HEIGHT)
      return;
   juce::String folder;
   _get_path_VELQ_CURRENT_PLUGIN_Preferences (folder);
   const juce::File file (folder + HEIGHT_FILE);
   if (file.isDirectory ())
      return;
   // Just the digits; a failed write keeps the old file and is tried again
   // at the next change.
   const std::string digits = std::to_string (height);
   _write_file_atomically (file, digits.data (), digits.size ());
}

// Marks the surface as waiting when the origin of its monitor area changes and releases it after a
// pause. Each further change restarts the countdown. If the pause were 100 ms and ticks came 40 ms
// apart, the countdown would go 60, 20, -20 and end on the third tick.
void TavoAudioProcessorEditor::Follow_Monitor (uint32_t now)
{
   TAVO_OPENGL_FINAL_FX *surface = gui_main->final_fx;
   const juce::Rectangle <int> monitor = platform.display.monitor_area (*this);
   const uint32_t x = uint32_t (monitor.getX ());
   const uint32_t y = uint32_t (monitor.getY ());
   // Just a fingerprint for spotting a change of origin: a monitor at 1920, 0 gives 3686400. The
   // unsigned arithmetic lets negative coordinates wrap in a defined way.
   const uint32_t hash = y * y + (x + y) * (x + y);
   if (hash != position_hash)
   {
      position_hash = hash;
      relayout_countdown = RELAYOUT_PAUSE_MS;
      set_relayout_pending (surface, true);
   }
   if (relayout_countdown < 0)
      return;
   // The unsigned difference stays right when the millisecond counter wraps around.
   relayout_countdown -= int32_t (now - last_tick_ms);
   if (relayout_countdown < 0)
   {
      relayout_countdown = -1;
      set_relayout_pending (surface, false);
   }
}

void TavoAudioProcessorEditor::set_relayout_pending (TAVO_OPENGL_FINAL_FX *surface, bool pending)
{
   if (surface == nullptr || surface->relayout_pending == pending)
      return;
   surface->relayout_pending = pending;
   surface->repaint ();
}

// Runs at the first tick, inside exchange_lock. The engine creates its part first, the kept state
// is then copied under the exchange claim, and the GUI work is done after the release, so the
// claim is not held during repaints and list refreshes.
void TavoAudioProcessorEditor::Open_Engine_Part ()
{
   TAVO_Engine_Block &engine = processor->engine ();
   // Claims and releases the exchange itself.
   engine.Editor_Create_Engine_Part ();
   Kept_State kept = Copy_Kept_State ();
   Apply_Kept_State (kept);
}

TavoAudioProcessorEditor::Kept_State TavoAudioProcessorEditor::Copy_Kept_State ()
{
   static_assert (sizeof (Kept_State::design_name) == Engine_FX_Chain::TEXT_SIZE, "the design name's size");
   TAVO_Engine_Block &engine = processor->engine ();
   Kept_State kept;
   engine.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   if (const Engine_FX_Chain *root = engine.root_node)
   {
      kept.has_root = true;
      kept.preset_name = root->preset_name;
      kept.modified = root->preset_modified;
      // A pending restore puts its label in place of the preset's name and counts as modified
      // whatever the flag says.
      if (root->editor_restore)
      {
         kept.preset_name = root->editor_restore_label;
         kept.modified = true;
      }
      // The copy relies on both fields having the same size, which the static_assert checks;
      // zeroing the last byte ends the name within the field whatever was copied.
      std::memcpy (kept.design_name, root->TEMP_DEV_NAME_FOR_PRESET, sizeof (kept.design_name));
      kept.design_name [sizeof (kept.design_name) - 1] = 0;
      kept.help_shown = root->help_overlay;
      kept.settings_shown = root->settings_page;
      kept.meter_selection = root->meter_display;
   }
   kept.editor_height = engine.editor_height;
   engine.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   return kept;
}

void TavoAudioProcessorEditor::Apply_Kept_State (Kept_State &kept)
{
   if (! kept.has_root)
      return;
   if (TAVO_GUI_PRESET *bar = gui_main->preset_bar)
   {
      // Reads as many bytes as header_name has, so header_name must not become larger than
      // design_name.
      std::memcpy (bar->header_name, kept.design_name, sizeof (bar->header_name));
      if (TAVO_SG_SELECTOR *browser = bar->browser)
      {
         // At most 512 bytes of the name.
         juce::MemoryBlock name (TAVO_GUI_PRESET::PRESET_NAME_SIZE + 1, true);
         kept.preset_name.copyToUTF8 (static_cast <char *> (name.getData ()), TAVO_GUI_PRESET::PRESET_NAME_SIZE);
         bar->refresh_preset_list (static_cast <char *> (name.getData ()));
         if (browser->modified != kept.modified)
         {
            browser->modified = kept.modified;
            browser->repaint ();
         }
      }
      bar->help_open = kept.help_shown;
      bar->help_progress = kept.help_shown ? 1.f : 0.f;
      if (bar->help_toggle != nullptr)
      {
         bar->help_toggle->help_on = kept.help_shown;
         bar->help_toggle->repaint ();
      }
      bar->settings_open = kept.settings_shown;
      bar->settings_progress = kept.settings_shown ? 1.f : 0.f;
      if (bar->settings_toggle != nullptr)
      {
         bar->settings_toggle->open = kept.settings_shown;
         bar->settings_toggle->repaint ();
      }
      bar->set_meter_mode ((kept.meter_selection == 1 || kept.meter_selection == 2) ? kept.meter_selection : 0);
   }
   // Report_Height, later in this tick, then posts just if the window's height differs from the
   // one the engine had.
   last_height = kept.editor_height;
}

// Moves a sender's records to send_list in list order and releases those whose code is out of
// range. Clearing the sender's list leaves each record with one owner. A null sender is allowed,
// so panels that do not exist need no test at the call.
void TavoAudioProcessorEditor::Collect_Records (POST_COMMAND *source)
{
   if (source == nullptr)
      return;
   for (COMMAND_POST *record : source->POST_list)
   {
      if (record->code >= CMD_GUI_FIRST && record->code <= CMD_ENGINE_LAST)
         send_list->push_back (record);
      else
         COMMAND_POST_release (record);
   }
   source->POST_list.clear ();
}

// One round of GUI work on the records, run by the tick and by the destructor with exchange_lock
// held. The incoming records are handled before the parts' lists are collected, so that answers
// posted by the handlers are gathered in the same round.
void TavoAudioProcessorEditor::COMMAND_send_and_get_All_POST ()
{
   Collect_Records (this);
   if (gui_main == nullptr)
      return;
   gui_main->COMMAND_execute_GUI_POST (incoming_list);
   Show_Thumbnails ();
   // Records the handlers posted reach the engine at the next tick.
   Collect_Records (gui_main);
   if (TAVO_SG_EDITOR_COMMON *shapes = gui_main->shape_editor)
   {
      Collect_Records (shapes);
      Collect_Records (shapes->props_panel);
      Collect_Records (shapes->load_panel);
   }
   Collect_Records (gui_main->final_fx);
   if (TAVO_GUI_PRESET *bar = gui_main->preset_bar)
   {
      Collect_Records (bar);
      Collect_Records (bar->settings_page);
   }
}

// Handles the thumbnail records that COMMAND_execute_GUI_POST left pending. Exactly one of browser
// and panel is set past the early return, so a null browser means that the panel is there.
void TavoAudioProcessorEditor::Show_Thumbnails ()
{
   TAVO_SG_EDITOR_COMMON *shapes = gui_main->shape_editor;
   if (shapes == nullptr)
      return;
   // The slots live in the browser while it is shown, else in the tool
   // panel; without that panel the records wait with the others nobody
   // handles.
   TAVO_SG_EDITOR_LOAD *browser = shapes->browser_shown ? shapes->load_panel : nullptr;
   TAVO_SG_EDITOR_PROPS *panel = shapes->browser_shown ? nullptr : shapes->props_panel;
   if (browser == nullptr && panel == nullptr)
      return;
   for (COMMAND_POST *record : *incoming_list)
   {
      if (! record->pending)
         continue;
      const int i = record->i1;
      switch (record->code)
      {
      case CMD_GUI_SHAPE_PREVIEW:
      {
         const auto *shape = static_cast <const TAVO_SHAPE_Store *> (record->payload);
         if (browser != nullptr)
            browser->morph_slot_from_engine (i, record->a, record->b, record->c, record->d, shape);
         else
            panel->morph_slot_from_engine (i, record->a, record->b, record->c, record->d, shape);
         record->free_payload ();
         break;
      }
      case CMD_GUI_CLEAR_SHAPE_PREVIEWS:
         if (browser != nullptr)
            browser->clear_morph_row ();
         else
            panel->clear_morph_row ();
         break;
      case CMD_GUI_SELECT_SHAPE_PREVIEW:
         if (browser != nullptr)
            browser->flash_slot (i);
         else
            panel->flash_slot (i);
         break;
      default:
         continue;
      }
      record->pending = false;
   }
}

// The exchange comes first: it sends what the previous round collected and fetches what this round
// handles. The caller holds exchange_lock.
void TavoAudioProcessorEditor::Exchange_Records ()
{
   TAVO_Engine_Block &engine = processor->engine ();
   audio_alive = engine.COMMAND_Exchange_with_GUI (*incoming_list, *send_list, engine.block_clock);
   TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (*incoming_list);
   COMMAND_send_and_get_All_POST ();
}

void TavoAudioProcessorEditor::Show_Audio_State ()
{
   if (gui_main == nullptr)
      return;
   if (TAVO_GUI_PRESET *bar = gui_main->preset_bar)
   {
      // Stopped audio overrides at each tick whatever level the last meter record set.
      if (! audio_alive)
         for (TAVO_VUMETER *meter : { bar->input_meter, bar->output_meter })
            if (meter != nullptr)
            {
               meter->level_l = 0.f;
               meter->level_r = 0.f;
            }
      if (TAVO_SG_SELECTOR *browser = bar->browser)
      {
         browser->audio_running = audio_alive;
         for (TAVO_SG_SELECTOR_ARROW *arrow : { browser->arrow_previous.get (), browser->arrow_next.get () })
            if (arrow != nullptr)
               arrow->audio_running = audio_alive;
      }
   }
   if (TAVO_OPENGL_FINAL_FX *surface = gui_main->final_fx)
      if (surface->audio_alive != audio_alive)
      {
         surface->audio_alive = audio_alive;
         surface->repaint ();
      }
}
