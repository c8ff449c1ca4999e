#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/platform/Engine_Side.h"
#include "gui/platform/Queued_Display_Events.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

class TAVO_GUI_MAIN;
class fast_Bezier;
class TAVO_OPENGL_FINAL_FX;
struct TAVO_HOST_PARAM;
struct COMMAND_POST;

// The plug-in's editor window: size rules and first size, the root
// component inside it, and the GUI end of the record exchange with the
// engine. The constructor builds only the GUI; the engine's part of the
// opening and the copy of the state the engine kept while no editor
// existed happen at the first tick of the 1 ms timer, outside the
// framework's editor creation.
class TavoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::Timer,
                                 public juce::FileDragAndDropTarget,
                                 public POST_COMMAND
{
public:
   static constexpr int TIMER_MS = 1;
   // The height file's valid range.
   static constexpr int MIN_SAVED_HEIGHT = 30;
   static constexpr int MAX_SAVED_HEIGHT = 1000;
   static constexpr int MIN_HEIGHT = 200;
   // Without any display, the editor sizes itself for one this high.
   static constexpr int FALLBACK_DISPLAY_HEIGHT = 900;
   static constexpr float DEFAULT_RATIO = 6.5f;
   static constexpr const char *HEIGHT_FILE = "last_resized_H.txt";
   static constexpr int32_t RELAYOUT_PAUSE_MS = 200;

   // The editor of the plug-in's processor, with the system's seams.
   static TavoAudioProcessorEditor *create (juce::AudioProcessor &processor, TAVO_Engine_Block &engine);

   TavoAudioProcessorEditor (Engine_Side &side, const Editor_Platform &platform);
   ~TavoAudioProcessorEditor () override;

   void resized () override;
   void timerCallback () override;
   // One dispatch step: the editor's own records, the root's handling of
   // the engine's, then every component's replies, in a fixed order.
   void COMMAND_send_and_get_All_POST ();
   bool isInterestedInFileDrag (const juce::StringArray &files) override;
   void filesDropped (const juce::StringArray &files, int x, int y) override;
   void fileDragEnter (const juce::StringArray &files, int x, int y) override;
   void fileDragExit (const juce::StringArray &files) override;

   // The pack name of a dropped preset pack, or the empty text.
   static juce::String is_VELQ_Preset_Pack (const juce::StringArray &files);
   // The number (101 to 199) of a dropped update pack, or -1.
   static int is_VELQ_Update (const juce::StringArray &files);

   // The window's proportion for a surface ratio r: the surface band plus
   // the bar above it, 68/2000 of the width high.
   static double window_proportion (double r);
   // Copies the host parameters' values into their controls, once, when
   // the surface first gets the list.
   static void copy_host_values (TAVO_OPENGL_FINAL_FX &surface, const std::vector <TAVO_HOST_PARAM *> &params);
   // The height the file holds (leading digits, as atoi reads them), or 0
   // when it is missing, a folder or out of range.
   static int read_saved_height (const juce::File &file);

   Engine_Side *processor;
   TAVO_GUI_MAIN *gui_main = nullptr;
   std::vector <COMMAND_POST *> *send_list = nullptr;
   std::vector <COMMAND_POST *> *incoming_list = nullptr;
   std::vector <COMMAND_POST *> *carry_list = nullptr;
   fast_Bezier *bezier_copy = nullptr;
   juce::ComponentBoundsConstrainer *aspect_constrainer = nullptr;
   int32_t last_height = 0;
   uint32_t last_tick_ms = 0;
   int32_t relayout_countdown = -1;
   uint32_t position_hash = 0;
   bool audio_alive = true;
   juce::CriticalSection exchange_lock;
   // The engine's part of the opening has run.
   bool engine_part_done = false;

private:
   // The GUI state the root node kept while no editor existed.
   struct Kept_State
   {
      bool has_root = false;
      juce::String preset_name;
      bool modified = false;
      char design_name [128] = {};
      bool help_shown = false;
      bool settings_shown = false;
      int meter_selection = 0;
      int editor_height = 0;
   };

   // First tick: the engine's part, then the kept state under the claim,
   // applied to the components after it.
   void Open_Engine_Part ();
   Kept_State Copy_Kept_State ();
   void Apply_Kept_State (Kept_State &kept);
   void Apply_Preferences ();
   // Hands the components' records to the engine and takes the engine's.
   void Exchange_Records ();
   // Moves a component's outgoing records to the send list.
   void Collect_Records (POST_COMMAND *source);
   // The window's audio state to the bar, its meters and the surface.
   void Show_Audio_State ();
   // The thumbnail records (502 .. 504) into the shape editor's slots.
   void Show_Thumbnails ();
   // A new window height to the engine, and to the height file when in range.
   void Report_Height ();
   // A move to another monitor pauses the surface's overlay a moment.
   void Follow_Monitor (uint32_t now);
   static void set_relayout_pending (TAVO_OPENGL_FINAL_FX *surface, bool pending);

   Editor_Platform platform;
   // The plug-in's own seams, when the editor made them.
   std::unique_ptr <System_Platform> _own_platform;
   std::unique_ptr <Engine_Side> _own_side;
   // Pointer and key events that a render thread read from the display.
   Queued_Display_Events queued_events;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoAudioProcessorEditor)
};
