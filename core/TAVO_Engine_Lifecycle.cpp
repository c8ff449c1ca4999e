#include "core/TAVO_Engine_Lifecycle.h"

#include "core/Design_Document.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/TAVO_HOST_PARAM_Objects.h"
#include "core/VELQ_PREFERENCES.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/WTS_Structure.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <string>

namespace
{

// The initial preset: every preset slot's shape list left alone, the META
// values that start at 1 set so.
constexpr int INIT_PRESET_SLOTS = 29;
constexpr int INIT_META_SLOT = 22;
constexpr int INIT_META_SLOTS_FROM = 24;
constexpr const char *INIT_FILE = "INIT.txt";
// The preset loader's path buffer holds 511 bytes of text.
constexpr int INIT_PATH_MAX = 511;
constexpr const char *BYPASS_NAME = "BYPASS";

} // namespace

TAVO_Engine_Lifecycle::TAVO_Engine_Lifecycle ()
{
   Engine_Forget_Transport ();
}

TAVO_Engine_Lifecycle::~TAVO_Engine_Lifecycle ()
{
   Engine_Stop_Notices ();
   closing_flag.store (true);
   Preset_Writer_Stop ();
   Engine_Log_Faults ();
   for (WTS_Structure *request : display_requests)
      delete request;
   display_requests.clear ();
   HOST_PARAM_delete_vector (host_params, true);
   host_params = nullptr;
   delete root_node;
   root_node = nullptr;
   for (SG_Processor *node : pool)
      Engine_FX_Chain::destroy_processor (node);
   pool.clear ();
}

void TAVO_Engine_Lifecycle::Engine_Close ()
{
   closing_flag.store (true);
   Preset_Saves_Finish ();
}

uint32_t TAVO_Engine_Lifecycle::default_clock ()
{
   return juce::Time::getMillisecondCounter ();
}

void TAVO_Engine_Lifecycle::Engine_Construct ()
{
   bezier = std::make_unique <fast_Bezier> ();
   for (int i = 0; i < Engine_FX_Chain::NBR_POOL; ++i)
   {
      auto *node = new SG_Processor ();
      node->bezier = bezier.get ();
      pool.push_back (node);
   }
   root_node = new Engine_FX_Chain (0, 0, -1, bezier.get (), &pool, nullptr);
   // The design's own posts come before the tree's size is known.
   Exchange_Size_Pool (RECORDS_AT_START, SHAPES_KEPT_FREE);
   post_pool = &record_pool;
   root_node->post_pool = &record_pool;
   root_node->host_notices = &host_notices;
   last_feed_time = block_clock ();
   Clear_All_POST ();
   root_node->prepareToPlay (MIN_SAMPLE_RATE, 0);

   Engine_Load_Design ();
   root_node->Rebuild_FX_and_send_to_GUI (false);

   juce::String path;
   _get_path_VELQ_SHAPES_LFO (path);
   _get_path_VELQ_CURRENT_PLUGIN (path);
   juce::String presets;
   if (! _get_path_VELQ_CURRENT_PLUGIN_Presets (presets))
      Engine_Seed_INIT (presets);

   root_node->HOST_PARAM_create_vector ();
   host_params = root_node->HOST_PARAM;
   if (host_params != nullptr)
   {
      host_param_changes_counted = true;
      for (TAVO_HOST_PARAM *record : *host_params)
      {
         if (record != nullptr && record->get_parameter () != nullptr)
         {
            auto *counted = dynamic_cast <TAVO_HOST_PARAM_Counted *> (record->get_parameter ());
            if (counted != nullptr)
            {
               record->written = std::make_shared <std::atomic <bool>> (false);
               counted->count_changes_in (host_param_changes, record->written);
            }
            else
               host_param_changes_counted = false;
            Host_Add_Parameter (record->get_parameter ());
         }
         if (record != nullptr && bypass_param == nullptr && record->is_choice && record->choice_count == 2
             && std::strcmp (record->name, BYPASS_NAME) == 0)
            bypass_param = record;
      }
   }

   // A longer path would be cut and name another file.
   const juce::String init = presets + INIT_FILE;
   if (init.getNumBytesAsUTF8 () <= size_t (INIT_PATH_MAX) && juce::File (init).existsAsFile ())
      root_node->Load_VELQ_Preset (init.toRawUTF8 (), nullptr);
   // The first editor starts from its own defaults.
   root_node->editor_restore = false;
   // The host holds these values already: nothing changed for it.
   host_notices.clear ();
   Engine_Size_Record_Pool (Engine_Measure_Tree ());
}

size_t TAVO_Engine_Lifecycle::Engine_Measure_Tree ()
{
   // What waits for the editor at most: per master control copy one value
   // record (510) and one label (512), per generator one display-data record
   // (511) and one label of its own, meters and the shape editor's records;
   // and room for what commands post. The message thread keeps as much
   // again free for when an editor holds the last of them.
   const Engine_FX_Chain &root = *root_node;
   records_waiting.store (2 * root.MASTER_SG_CHAIN.size () + 2 * root.SG_CHAIN.size () + RECORDS_PER_BLOCK);
   // Each "WAV" generator registers its display-data request at its first
   // slice; the requests are made here.
   size_t wav = 0;
   for (const SG *g : root.SG_CHAIN)
   {
      if (g != nullptr && g->data->SG_MODE == SG_MODE_WAV)
         ++ wav;
   }
   // Shapes travel with few records: per master control copy its curve
   // (510), per display request its data (511) and the shape editor's
   // current shape (529). That much waits without an editor; the message
   // thread keeps as much again free, plus room for what commands post, for
   // when an editor holds the last of them.
   shapes_waiting.store (root.MASTER_SG_CHAIN.size () + wav + 1);
   // The rooms hold the longest curve of the design and the initial preset.
   Exchange_Note_Curve (root.longest_curve ());
   State_Learn_Room ();
   return wav;
}

void TAVO_Engine_Lifecycle::Engine_Size_Record_Pool (size_t requests)
{
   Exchange_Size_Pool (records_waiting.load () + RECORDS_FOR_COMMANDS, shapes_waiting.load () + SHAPES_KEPT_FREE);
   _WTS_Reserve_Requests (display_requests, requests);
}

void TAVO_Engine_Lifecycle::Engine_Message_Step ()
{
   Commands_Run_When_Idle ();
   if (host_notices.waiting () || editor_notices.waiting ())
      notice_thread.wake ();
}

void TAVO_Engine_Lifecycle::Engine_Start_Notices ()
{
   notice_thread.start ([this] { return Host_Notices_Send (); });
}

void TAVO_Engine_Lifecycle::Engine_Stop_Notices ()
{
   notice_thread.close ();
}

bool TAVO_Engine_Lifecycle::Host_Notices_Send ()
{
   // The queues have one reader at a time; nobody waits for another here.
   bool telling = false;
   if (! _notices_telling.compare_exchange_strong (telling, true, std::memory_order_acquire))
      return true;
   if (! Host_Notices_Tell (host_notices) || ! Host_Notices_Tell (editor_notices))
      return false;
   _notices_telling.store (false, std::memory_order_release);
   return true;
}

void TAVO_Engine_Lifecycle::Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value)
{
   const int index = Host_Param_Index (parameter);
   if (index < 0)
      return;
   editor_notices.notice (index, kind, value);
   notice_thread.wake ();
}

int TAVO_Engine_Lifecycle::Host_Param_Index (const juce::AudioProcessorParameter &parameter) const
{
   if (host_params == nullptr)
      return -1;
   for (size_t i = 0; i < host_params->size (); ++i)
   {
      const TAVO_HOST_PARAM *record = (*host_params) [i];
      if (record != nullptr && record->get_parameter () == &parameter)
         return int (i);
   }
   return -1;
}

void TAVO_Engine_Lifecycle::State_Tell_Restored (Host_Notice_Queue &notices)
{
   Host_Notices_Tell (notices);
}

bool TAVO_Engine_Lifecycle::Host_Notices_Tell (Host_Notice_Queue &notices)
{
   const auto parameter = [this] (int index) -> juce::AudioProcessorParameter *
   {
      if (host_params == nullptr || index < 0 || size_t (index) >= host_params->size ())
         return nullptr;
      const TAVO_HOST_PARAM *record = (*host_params) [size_t (index)];
      return (record != nullptr) ? record->get_parameter () : nullptr;
   };
   Host_Notice_Queue::Notice n {};
   while (notices.pop (n))
   {
      juce::AudioProcessorParameter *p = parameter (n.index);
      if (p != nullptr && ! Host_Tell_Now (*p, n.kind, n.carried ? std::optional <float> (n.value) : std::nullopt))
         return false;
   }
   // What was lost is told as it stands now; a lost gesture was lost whole.
   if (notices.take_overflow () && host_params != nullptr)
   {
      for (size_t i = 0; i < host_params->size (); ++i)
      {
         juce::AudioProcessorParameter *p = parameter (int (i));
         if (p != nullptr && ! Host_Tell_Now (*p, Host_Notice_Queue::VALUE, std::nullopt))
            return false;
      }
   }
   return true;
}

int TAVO_Engine_Lifecycle::Engine_Update_Number (const juce::String &after_prefix)
{
   const char *p = after_prefix.toRawUTF8 ();
   while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
   if (*p == '-')
      return -1;
   if (*p == '+')
      ++p;
   while (*p == '0')
      ++p;
   int n = 0;
   for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
   {
      if (++digits > 3)
         return -1;
      n = n * 10 + (*p - '0');
   }
   return n;
}

juce::File TAVO_Engine_Lifecycle::Engine_Find_Update_File (const juce::File &updates_folder)
{
   const juce::String prefix = juce::String (PRODUCT_NAME) + "_UPDATE_";
   // Names that fail the outside-name check never become strings here.
   juce::Array <juce::File> files = _list_outside_folder (updates_folder, Outside_Listing::files, ".txt", true);
   // Of two files with one number the first by name wins, whatever the
   // folder's own order.
   files.sort ();
   int greatest = 0;
   juce::File chosen;
   for (const juce::File &file : files)
   {
      const juce::String name = file.getFileNameWithoutExtension ();
      if (! name.startsWith (prefix) || name.containsIgnoreCase ("ReadMe"))
         continue;
      const int n = Engine_Update_Number (name.substring (prefix.length ()));
      if (n > greatest)
      {
         greatest = n;
         chosen = file;
      }
   }
   if (greatest < UPDATE_FIRST || greatest > UPDATE_LAST || ! chosen.existsAsFile ())
      return {};
   return chosen;
}

bool TAVO_Engine_Lifecycle::Engine_Load_Design_Text (const juce::String &text, size_t *bytes)
{
   const std::unique_ptr <juce::XmlElement> document = _get_Design_Document_XML (text);
   if (document == nullptr || ! document->getTagName ().equalsIgnoreCase ("DFX"))
      return false;
   if (bytes != nullptr)
      *bytes = Engine_FX_Chain::estimate_XML_TAVO_FX_bytes (document->getFirstChildElement ());
   Engine_FX_Chain &root = *root_node;
   for (Engine_FX_Chain *child : root.FX_CHAIN)
      delete child;
   root.FX_CHAIN.clear ();
   for (SG *sg : root.SG_CHAIN)
      delete sg;
   root.SG_CHAIN.clear ();
   return root.load_XML_TAVO_FX (document->getFirstChildElement (), &pool);
}

void TAVO_Engine_Lifecycle::Engine_Load_Design ()
{
   juce::String updates;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (updates);
   const juce::File update = Engine_Find_Update_File (juce::File (updates));
   // An update that cannot be read as a design leaves the built-in one, not
   // an empty plug-in. Editors often end a text file with a line break.
   juce::MemoryBlock bytes;
   juce::String text;
   size_t design_bytes = 0;
   if (update != juce::File () && _read_file_bounded (update, UPDATE_MAX_TEXT, bytes) == Bounded_Read::ok
       && _outside_text_to_string (static_cast <const char *> (bytes.getData ()), bytes.getSize (), text)
       && Engine_Load_Design_Text (text.trim (), &design_bytes))
      return;
   if (update != juce::File ())
      Engine_Log_Refused_Update (update, design_bytes);
   Engine_Load_Design_Text (_get_Design_Document_Built_In (), nullptr);
}

namespace
{

// Every instance of a host finds the same file: the user hears of it once,
// in the log and in the first editor that opens.
struct Refused_Updates
{
   std::mutex lock;
   std::set <std::string> logged;
   juce::String unshown;
};

Refused_Updates &refused_updates ()
{
   static Refused_Updates refused;
   return refused;
}

} // namespace

juce::String TAVO_Engine_Lifecycle::Engine_Take_Update_Notice ()
{
   Refused_Updates &refused = refused_updates ();
   const std::lock_guard <std::mutex> hold (refused.lock);
   juce::String notice;
   std::swap (notice, refused.unshown);
   return notice;
}

void TAVO_Engine_Lifecycle::Engine_Log_Refused_Update (const juce::File &update, size_t design_bytes)
{
   Refused_Updates &refused = refused_updates ();
   {
      const std::lock_guard <std::mutex> hold (refused.lock);
      if (! refused.logged.insert (update.getFullPathName ().toStdString ()).second)
         return;
   }
   juce::String why = "it holds no design document that this version can load";
   if (design_bytes > Engine_FX_Chain::MAX_DESIGN_BYTES)
   {
      // Whole megabytes print without a decimal separator in any locale.
      char sizes [96];
      std::snprintf (sizes, sizeof (sizes), "about %zu MB at %.0f Hz, more than the %zu MB allowed",
                     design_bytes / (1024 * 1024), MAX_SAMPLE_RATE, Engine_FX_Chain::MAX_DESIGN_BYTES / (1024 * 1024));
      why = "its design would need " + juce::String (sizes);
   }
   const juce::String notice = "Update " + update.getFileName () + " ignored: " + why + "; the built-in design is used";
   juce::Logger::writeToLog (notice);
   const std::lock_guard <std::mutex> hold (refused.lock);
   refused.unshown = notice;
}

void TAVO_Engine_Lifecycle::Engine_Seed_INIT (const juce::String &presets_folder)
{
   juce::XmlElement preset ("PRESET");
   juce::XmlElement *data = preset.createNewChildElement ("Preset_Data");
   data->setAttribute ("SHO", "1");
   for (int k = 1; k <= INIT_PRESET_SLOTS; ++k)
   {
      juce::XmlElement *slot = data->createNewChildElement ("PR" + juce::String (k));
      slot->setAttribute ("HS", "0");
      if (k == INIT_META_SLOT || k >= INIT_META_SLOTS_FROM)
         slot->setAttribute ("PW0", "100000");
   }
   root_node->Save_VELQ_Preset (preset, presets_folder + INIT_FILE);
}

void TAVO_Engine_Lifecycle::Engine_Log_Faults ()
{
   if (non_finite_seen.load () && ! _non_finite_logged.exchange (true))
      juce::Logger::writeToLog ("Non-finite audio in the effect chain: the slice was silenced and every effect's "
                                "signal state reset");
}

void TAVO_Engine_Lifecycle::TAVO_prepareToPlay (double host_sample_rate)
{
   Engine_Log_Faults ();
   const bool passing = host_sample_rate > MAX_SAMPLE_RATE;
   double rate = sample_rate;
   int look_ahead = 0;
   bool waveform = false;
   if (passing)
   {
      if (! _rate_logged)
      {
         _rate_logged = true;
         // Whole hertz print without a decimal separator in any locale.
         char text [64];
         std::snprintf (text, sizeof (text), "%.0f", host_sample_rate);
         juce::Logger::writeToLog ("Sample rate of " + juce::String (text)
                                   + " Hz is above 768000 Hz: audio passes unprocessed");
      }
   }
   else
   {
      // Also a rate that is not a number.
      rate = (host_sample_rate > MIN_SAMPLE_RATE) ? host_sample_rate : MIN_SAMPLE_RATE;
      look_ahead = Engine_Latency_At (rate);
      waveform = get_VELQ_Preference (VELQ_PREFERENCE_Waveform);
   }
   // What a block reads, written where no block runs: a host may set a new
   // rate while its blocks go on.
   const auto set_rate = [&]
   {
      rate_pass_through.store (passing);
      sample_rate = rate;
      ms_per_sample = 1000.0 / rate;
      latency = look_ahead;
   };
   if (root_node == nullptr)
      set_rate ();
   else
   {
      // The message thread may run commands on the tree while no block
      // comes: the tree is prepared, measured and restarted where none can
      // change it. The restart is done here, so that the first block costs
      // what any block costs.
      Exchange_Claim (EXCHANGE_EDITOR);
      set_rate ();
      size_t requests = 0;
      if (! passing)
      {
         root_node->prepareToPlay (sample_rate, latency);
         root_node->set_PREFERENCES_Compute_Waveforms (waveform);
         requests = Engine_Measure_Tree ();
      }
      Engine_Restart ();
      restart_done.store (true);
      Exchange_Release (EXCHANGE_EDITOR);
      if (! passing)
         Engine_Size_Record_Pool (requests);
   }
   if (latency != host_latency)
   {
      host_latency = latency;
      Host_Set_Latency (latency);
   }
   transport_forgotten.store (true);
   resync_pending.store (true);
   audio_released.store (false);
}

int TAVO_Engine_Lifecycle::Engine_Latency_At (double rate)
{
   return get_VELQ_Preference (VELQ_PREFERENCE_Latency) ? int (std::floor (rate * LOOK_AHEAD_MS * 0.001)) : 0;
}

void TAVO_Engine_Lifecycle::Engine_Restart ()
{
   root_node->Reset_As_New ();
   // The meters and the display windows count their time anew too.
   input_meter_time = 0.0;
   output_meter_time = 0.0;
   for (WTS_Structure *request : display_requests)
   {
      if (request != nullptr)
         request->value_count = 0;
   }
}

void TAVO_Engine_Lifecycle::Engine_Forget_Transport ()
{
   current_position = juce::AudioPlayHead::CurrentPositionInfo ();
   previous_position = juce::AudioPlayHead::CurrentPositionInfo ();
   previous_position.bpm = 0.0;
   last_sample_position = 0;
   follow_transport = false;
}

void TAVO_Engine_Lifecycle::TAVO_releaseResources ()
{
   Engine_Log_Faults ();
   audio_released.store (true);
   // A host may close next holding the lock its automate call takes, while
   // the framework waits for the message thread: nothing queued so far is
   // left for that thread to tell.
   Host_Notices_Send ();
}
