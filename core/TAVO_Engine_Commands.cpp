/*
 * Runs the editor's commands on the engine and takes preset saves and loads through a separate
 * writer, so that the walk over the commands does no file access itself. COMMAND_Prepare attaches
 * memory and any early file read to a record; COMMAND_Process_Messages later walks the list in
 * order and passes ready records to COMMAND_Run. A save or a delayed load halts that walk:
 * COMMAND_Ready publishes it in file_in_flight, Preset_File_Take makes a writer job of it, and the
 * atomic file_state tells the engine when to go on. When no block is coming, the same walk runs
 * under an editor claim, also while the plug-in closes.
 */
#include "core/TAVO_Engine_Commands.h"

#include "core/COMMAND_POST.h"
#include "core/COMMAND_POST_Work.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/SG_Shape_Index.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_File.h"
#include "core/VELQ_Preset_Snapshot.h"
#include "core/VELQ_Preset_Stage.h"
#include "core/VELQ_Preset_Writer.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{

// The 506 text holds at most 511 bytes of the saved preset's name.
constexpr size_t SAVED_NAME_SIZE = 512;

// Randomised thresholds stay within this part of their range.
constexpr float RANDOM_THRESHOLD_MAX = 0.61f;

bool starts_with (const char *text, const char *start)
{
   return std::strncmp (text, start, std::strlen (start)) == 0;
}

bool ends_with (const char *text, const char *end)
{
   const size_t n = std::strlen (text);
   const size_t m = std::strlen (end);
   // The length test comes first: with a text shorter than the ending, text + n - m would point
   // before its start.
   return n >= m && std::strcmp (text + n - m, end) == 0;
}

} // namespace

TAVO_Engine_Commands::TAVO_Engine_Commands () = default;

TAVO_Engine_Commands::~TAVO_Engine_Commands ()
{
   // The writer's callbacks hold this object's address, so the writer has to end before the
   // members they use are destroyed.
   Preset_Writer_Stop ();
}

// Harmless to call twice: the first call leaves preset_writer null, and so does
// Preset_Saves_Finish.
void TAVO_Engine_Commands::Preset_Writer_Stop (uint32_t ms)
{
   if (preset_writer != nullptr)
   {
      preset_writer->stop (ms);
      preset_writer.reset ();
   }
}

int TAVO_Engine_Commands::current_shape (const SG &g)
{
   return SG_get_Shape_Index (g.data->SGC_GUI_CURRENT_IN [SGC_MORPH], int (g.SG_LFO_SHAPE.size ()));
}

// Returns whether at least one record ran. Records that ran are no longer pending, so the next
// walk over the list passes them by and resumes at the one that was waiting.
bool TAVO_Engine_Commands::COMMAND_Process_Messages ()
{
   // Handlers only append to other lists, never to this one.
   bool ran = false;
   // A walk that resumes at a written save starts with it, which sets this.
   preset_file_failed = false;
   const size_t n = inbound_list.size ();
   for (size_t i = 0; i < n; ++i)
   {
      COMMAND_POST *r = inbound_list [i];
      if (r == nullptr || ! r->pending || ! COMMAND_is_for_Engine (r->code))
      {
         continue;
      }
      if (! COMMAND_Ready (*r))
      {
         // Stops instead of skipping. With a load followed by a preset name in the list, the name
         // must wait, because COMMAND_Remember accepts or drops it by the load's result.
         break;
      }
      COMMAND_Run (*r);
      ran = true;
      r->pending = false;
   }
   return ran;
}

// Advances a file record by one step per walk and returns true once it may run. A save goes from
// SAVE_EMPTY to SAVE_TAKEN here, and the writer then sets SAVE_WRITTEN or SAVE_FAILED;
// SAVE_TOO_SMALL leads back to SAVE_EMPTY after the writer has made room. A delayed load goes from
// LOAD_IN_TURN to LOAD_ASKED, then to FILE_READY.
bool TAVO_Engine_Commands::COMMAND_Ready (COMMAND_POST &r)
{
   switch (r.code)
   {
   case CMD_ENGINE_LOAD_PRESET:
   case CMD_ENGINE_SAVE_PRESET:
   case CMD_ENGINE_SET_PRESET_NAME:
      if (r.work == nullptr)
      {
         // These three codes depend on what COMMAND_Prepare attaches, so a record without it holds
         // the walk until it has been prepared.
         return false;
      }
      break;
   default:
      return true;
   }
   COMMAND_POST_Work &w = *r.work;
   switch (w.file_state.load (std::memory_order_acquire))
   {
   case COMMAND_POST_Work::SAVE_EMPTY:
      if (root_node == nullptr || w.snapshot == nullptr)
      {
         return true;
      }
      // Fails when the tree has outgrown the room measured in COMMAND_Prepare. The growing is left
      // to the writer, and a later walk tries the copy again.
      if (w.snapshot->take (*root_node))
      {
         save_master_positions ();
         w.file_state.store (COMMAND_POST_Work::SAVE_TAKEN, std::memory_order_release);
      }
      else
      {
         w.file_state.store (COMMAND_POST_Work::SAVE_TOO_SMALL, std::memory_order_release);
      }
      // Published after the state is stored, both with release order: whoever loads this pointer
      // with acquire finds the copy complete and the state that says what to do with it.
      file_in_flight.store (&w, std::memory_order_release);
      return false;
   // The walk is in order, so the records ahead of this one in the list have run by now, including
   // a save to the same path. Only then is the file read asked for.
   case COMMAND_POST_Work::LOAD_IN_TURN:
      w.file_state.store (COMMAND_POST_Work::LOAD_ASKED, std::memory_order_release);
      file_in_flight.store (&w, std::memory_order_release);
      return false;
   case COMMAND_POST_Work::SAVE_TAKEN:
   case COMMAND_POST_Work::SAVE_TOO_SMALL:
   case COMMAND_POST_Work::LOAD_ASKED:
      // The writer has the record now. The engine only looks at the state and leaves the rest of
      // the work alone until it changes.
      return false;
   default:
      return true;
   }
}

// The order matters: a load's curves are known only once COMMAND_Prepare has read the stage.
void TAVO_Engine_Commands::Exchange_Prepare_Record (COMMAND_POST &r)
{
   COMMAND_Prepare (r);
   COMMAND_Note_Curves (r);
}

// Tells the exchange how long the curves are that this record brings, taken from the stage for a
// load that has been read and from the payload otherwise.
void TAVO_Engine_Commands::COMMAND_Note_Curves (const COMMAND_POST &r)
{
   if (r.code == CMD_ENGINE_LOAD_PRESET && r.work != nullptr && r.work->stage != nullptr)
   {
      for (const VELQ_Preset_Stage::Entry &e : r.work->stage->entries)
      {
         if (e.values != nullptr)
         {
            Exchange_Note_Curve (Engine_FX_Chain::longest_curve_of (*e.values));
         }
      }
      return;
   }
   if (r.payload == nullptr)
   {
      return;
   }
   switch (COMMAND_get_Payload_Kind (r.code))
   {
   case COMMAND_PAYLOAD::shape:
   {
      size_t n = static_cast <const TAVO_SHAPE_Store *> (r.payload)->segments.size ();
      // Chopped on a grid of i2 cells, a shape keeps its break points on the
      // lines and gains one at each line.
      if (r.code == CMD_ENGINE_CHOP_SHAPE && r.i2 > 0)
      {
         // A grid of 8 cells has 9 lines, so a shape of 10 segments is noted as 10 + 8 + 1 = 19.
         n += size_t (r.i2) + 1;
      }
      Exchange_Note_Curve (n);
      return;
   }
   case COMMAND_PAYLOAD::generator:
      Exchange_Note_Curve (Engine_FX_Chain::longest_curve_of (*static_cast <const SG *> (r.payload)));
      return;
   default:
      return;
   }
}

// Does the part of a command that allocates, locks or reads files, ahead of the walk that runs it.
// An existing work marks a record as prepared, so a second call neither reads the file again nor
// lists a save twice.
void TAVO_Engine_Commands::COMMAND_Prepare (COMMAND_POST &r)
{
   if (! r.pending || r.work != nullptr)
   {
      return;
   }
   switch (r.code)
   {
   case CMD_ENGINE_SET_PRESET_NAME:
      r.work = new COMMAND_POST_Work;
      if (r.text != nullptr)
      {
         // Converted here so that COMMAND_Remember only has to swap two strings.
         r.work->name = juce::String::fromUTF8 (r.text);
      }
      return;
   case CMD_ENGINE_LOAD_PRESET:
   {
      r.work = new COMMAND_POST_Work;
      if (root_node == nullptr || r.text == nullptr)
      {
         return;
      }
      COMMAND_POST_Work &w = *r.work;
      w.path = juce::String::fromUTF8 (r.text);
      w.header = root_node->VELQ_Preset_Header (static_cast <const char *> (r.payload));
      w.reply = COMMAND_Take_Reply ();
      // Read now, the file could still hold what an earlier save replaces.
      if (Save_Unwritten (w.path))
      {
         w.file_state.store (COMMAND_POST_Work::LOAD_IN_TURN, std::memory_order_release);
         Preset_Writer_Expect (w);
         return;
      }
      // No unwritten save names this file, so it is read at once and the record never needs the
      // writer.
      w.stage = VELQ_Preset_Stage::read (w.path, w.header);
      return;
   }
   case CMD_ENGINE_SAVE_PRESET:
   {
      r.work = new COMMAND_POST_Work;
      if (root_node == nullptr || r.text == nullptr)
      {
         return;
      }
      COMMAND_POST_Work &w = *r.work;
      w.path = juce::String::fromUTF8 (r.text);
      w.header = root_node->VELQ_Preset_Header (nullptr);
      // Room for the copy as the tree stands, so that the engine takes it
      // at its first try; measuring only reads sizes.
      w.snapshot = std::make_unique <VELQ_Preset_Snapshot> ();
      // Passing false leaves the claim uncounted, which suits a pass that changes nothing in the
      // tree.
      Exchange_Claim (EXCHANGE_EDITOR, false);
      w.snapshot->measure (*root_node);
      Exchange_Release (EXCHANGE_EDITOR);
      // Allocates after the release, so the claim lasts no longer than the measuring.
      w.snapshot->grow_to_needed ();
      w.reply = COMMAND_Take_Reply ();
      {
         const std::lock_guard <std::mutex> lock (unwritten_lock);
         // Listed before the record can run, so a load of the same path prepared after it sees the
         // save and waits its turn.
         unwritten_saves.push_back (w.path);
      }
      w.file_state.store (COMMAND_POST_Work::SAVE_EMPTY, std::memory_order_release);
      Preset_Writer_Expect (w);
      return;
   }
   default:
      return;
   }
}

// Registers one file record with the writer, which is created at the first need. The caller sets
// file_state before this call, and File_Record_Ran takes the count back once the record has run.
void TAVO_Engine_Commands::Preset_Writer_Expect (COMMAND_POST_Work &w)
{
   w.writer_awaits = true;
   // Raised before the writer is told, since Preset_File_Take answers from this count whether file
   // records are still outstanding.
   files_unfinished.fetch_add (1);
   if (preset_writer == nullptr)
   {
      preset_writer = std::make_unique <VELQ_Preset_Writer> ([this] (VELQ_Preset_Writer::Job &job)
      {
         return Preset_File_Take (job);
      },
      [] (const char *line) { juce::Logger::writeToLog (line); });
   }
   preset_writer->file_expected ();
}

// Gets a record for the answer ahead of time. Without a pool it comes from the heap; an exhausted
// pool is first enlarged by one record, with its shape capacity unchanged.
COMMAND_POST *TAVO_Engine_Commands::COMMAND_Take_Reply ()
{
   if (post_pool == nullptr)
   {
      return new COMMAND_POST;
   }
   if (post_pool->free_records () == 0)
   {
      Exchange_Size_Pool (record_pool.capacity () + 1, record_pool.shape_capacity ());
   }
   return post_pool->take ();
}

namespace
{

bool same_file (const juce::String &a, const juce::String &b)
{
   // Absolute paths are compared as files, which follows the platform's rule on upper and lower
   // case. Other paths are compared as plain text, as juce::File expects an absolute path.
   if (juce::File::isAbsolutePath (a) && juce::File::isAbsolutePath (b))
   {
      return juce::File (a) == juce::File (b);
   }
   return a == b;
}

// The file name without extension, as the framework gives it for an
// absolute path; also for a path that is not one.
juce::String preset_name_of (const juce::String &path)
{
   // With no slash, lastIndexOfChar gives -1 and the name starts at 0. "/sets/Lead.x" gives slash
   // 6 and dot 10, hence "Lead". In "/sets/v1.2/Lead" the dot at 8 lies before the name's start at
   // 11, so it belongs to a folder and the whole rest is kept.
   const int slash = path.lastIndexOfChar ('/') + 1;
   const int dot = path.lastIndexOfChar ('.');
   return (dot > slash) ? path.substring (slash, dot) : path.substring (slash);
}

} // namespace

bool TAVO_Engine_Commands::Save_Unwritten (const juce::String &path)
{
   const std::lock_guard <std::mutex> lock (unwritten_lock);
   for (const juce::String &saved : unwritten_saves)
   {
      if (same_file (saved, path))
      {
         return true;
      }
   }
   return false;
}

// Removes a single entry, matched by the exact text that was listed. After two saves to one path,
// the first to finish leaves the other entry in place, so a load still waits for the second.
void TAVO_Engine_Commands::Save_Done (const juce::String &path)
{
   const std::lock_guard <std::mutex> lock (unwritten_lock);
   const auto it = std::find (unwritten_saves.begin (), unwritten_saves.end (), path);
   if (it != unwritten_saves.end ())
   {
      unwritten_saves.erase (it);
   }
}

size_t TAVO_Engine_Commands::Saves_Unwritten ()
{
   const std::lock_guard <std::mutex> lock (unwritten_lock);
   return unwritten_saves.size ();
}

// The flag makes the count drop once per registered record. A load that was read during
// preparation was never counted and changes nothing here.
void TAVO_Engine_Commands::File_Record_Ran (COMMAND_POST_Work &w)
{
   if (w.writer_awaits)
   {
      w.writer_awaits = false;
      files_unfinished.fetch_sub (1);
   }
}

// The writer's callback: looks at the record in flight and fills in the job for its state, or
// leaves the job as it is when there is nothing to do. The return value says whether file records
// are still outstanding.
bool TAVO_Engine_Commands::Preset_File_Take (VELQ_Preset_Writer::Job &job)
{
   COMMAND_POST_Work *w = file_in_flight.load (std::memory_order_acquire);
   // A null pointer is treated as FILE_READY, which falls to the default case and yields no job.
   switch ((w != nullptr) ? w->file_state.load (std::memory_order_acquire) : int (COMMAND_POST_Work::FILE_READY))
   {
   case COMMAND_POST_Work::SAVE_TOO_SMALL:
      w->snapshot->grow_to_needed ();
      // Cleared before the state changes: the engine publishes again only
      // after it saw the new state.
      file_in_flight.store (nullptr, std::memory_order_release);
      w->file_state.store (COMMAND_POST_Work::SAVE_EMPTY, std::memory_order_release);
      break;
   case COMMAND_POST_Work::SAVE_TAKEN:
   {
      auto preset = std::make_shared <juce::XmlElement> ("PRESET");
      // Turns the flat copy into XML here, on the writer's side, so the engine's part of a save
      // ends with VELQ_Preset_Snapshot::take.
      w->snapshot->fill (*preset);
      auto failure = std::make_shared <int> (VELQ_PRESET_WRITTEN);
      // Captures copies and shared pointers only, neither the record nor this object. What needs
      // those is left to the outcome.
      job.file_work = [preset, header = w->header, path = w->path, failure]
      {
         _write_VELQ_Preset_File (*preset, header, path, failure.get ());
      };
      job.outcome = [this, w, failure] { Preset_Save_Written (*w, *failure); };
      break;
   }
   case COMMAND_POST_Work::LOAD_ASKED:
   {
      auto stage = std::make_shared <std::unique_ptr <VELQ_Preset_Stage>> ();
      job.file_work = [stage, header = w->header, path = w->path] { *stage = VELQ_Preset_Stage::read (path, header); };
      job.outcome = [this, w, stage]
      {
         w->stage = std::move (*stage);
         // Cleared before FILE_READY is stored. From that store on, the engine may run the record
         // and publish the next one, and a later clearing would wipe out that new pointer.
         file_in_flight.store (nullptr, std::memory_order_release);
         w->file_state.store (COMMAND_POST_Work::FILE_READY, std::memory_order_release);
      };
      break;
   }
   default:
      break;
   }
   return files_unfinished.load () > 0;
}

// The outcome of a save job. The results are written into the work first and the state last with
// release order, so COMMAND_Save_Preset finds them complete.
void TAVO_Engine_Commands::Preset_Save_Written (COMMAND_POST_Work &w, int failure)
{
   w.save_failure = failure;
   // The editor selects the name when the file was written and names the
   // preset in its message when it was not.
   const juce::String name = preset_name_of (w.path);
   if (name.isNotEmpty ())
   {
      w.saved_name = COMMAND_new_Text (name.toRawUTF8 (), SAVED_NAME_SIZE);
   }
   // Logged with an editor open too: it may close before its message shows.
   if (failure != VELQ_PRESET_WRITTEN)
   {
      juce::Logger::writeToLog (VELQ_Preset_Not_Saved_Text (name, VELQ_Preset_Write_Reason (failure)));
   }
   // Done after a failure too: the writer has finished with the path, and a later load may read
   // whatever the file now holds.
   Save_Done (w.path);
   file_in_flight.store (nullptr, std::memory_order_release);
   w.file_state.store ((failure == VELQ_PRESET_WRITTEN) ? COMMAND_POST_Work::SAVE_WRITTEN : COMMAND_POST_Work::SAVE_FAILED,
                       std::memory_order_release);
}

// A block is expected unless audio was released, the exchange is suspended, or the last block is
// more than AUDIO_IDLE_MS ago. While one is expected, Commands_Run_When_Idle leaves the commands
// to it.
bool TAVO_Engine_Commands::Commands_Block_Coming ()
{
   if (audio_released.load () || Exchange_Is_Suspended ())
   {
      return false;
   }
   return Commands_Clock () - last_block_time.load () <= AUDIO_IDLE_MS;
}

uint32_t TAVO_Engine_Commands::Commands_Clock () const
{
   return juce::Time::getMillisecondCounter ();
}

bool TAVO_Engine_Commands::Commands_Run_Without_Block ()
{
   // Counted: the commands write to the tree.
   Exchange_Claim (EXCHANGE_EDITOR);
   if (root_node != nullptr)
   {
      root_node->editor_exists = Exchange_Editor_Exists ();
      // A value the user set while no block ran belongs in a save after it.
      Commands_Apply_Host_Values ();
   }
   // The claim covers both the host values and the walk, so no other holder of the exchange comes
   // between a value and the save that should contain it.
   const bool ran = COMMAND_Process_Messages ();
   Exchange_Release (EXCHANGE_EDITOR);
   return ran;
}

bool TAVO_Engine_Commands::Commands_Run_When_Idle ()
{
   if (closing_flag.load () || Commands_Block_Coming ())
   {
      return false;
   }
   return Commands_Run_Without_Block ();
}

// Writes what is still unsaved at closing, within saves_at_close_ms for the loop and the writer's
// stop together. A save needs several passes: one copies the tree, later ones wait for the writer
// or repeat a copy that did not fit.
void TAVO_Engine_Commands::Preset_Saves_Finish ()
{
   // This thread is the engine from here on: it copies what the saves
   // take and runs their records; the writer writes.
   const uint32_t start = juce::Time::getMillisecondCounter ();
   // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 4 it
   // gives 10.
   const auto elapsed = [start] { return juce::Time::getMillisecondCounter () - start; };
   while (Saves_Unwritten () > 0 && elapsed () < saves_at_close_ms)
   {
      Commands_Run_Without_Block ();
      // Sleeps with the claim released, giving the writer time to work between passes.
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }
   // The min keeps the difference from wrapping. With a limit of 3000 and 3005 elapsed, it leaves
   // 0 ms instead of a wait of over four billion.
   const uint32_t left = saves_at_close_ms - std::min (elapsed (), saves_at_close_ms);
   const bool stopped = (preset_writer == nullptr) || preset_writer->stop (left);
   // Only a writer that did not stop in time can still be busy with a file, so only then is the
   // record in flight passed on as the one being written.
   Preset_Saves_Log_Unwritten (stopped ? nullptr : file_in_flight.load ());
   preset_writer.reset ();
}

void TAVO_Engine_Commands::Preset_Saves_Log_Unwritten (const COMMAND_POST_Work *in_hand)
{
   std::vector <juce::String> paths;
   {
      const std::lock_guard <std::mutex> lock (unwritten_lock);
      // Copied under the lock and logged after it, so the writer is not held up by log output.
      paths = unwritten_saves;
   }
   for (const juce::String &path : paths)
   {
      const bool writing = in_hand != nullptr && same_file (in_hand->path, path);
      juce::Logger::writeToLog (VELQ_Preset_Not_Saved_Text (preset_name_of (path),
         writing ? "its disk did not answer before the plug-in closed" : "the plug-in closed before it could be written"));
   }
}

SG *TAVO_Engine_Commands::COMMAND_Target (const COMMAND_POST &r) const
{
   return (root_node != nullptr) ? root_node->find_SG (r.a, r.b, r.c, r.d) : nullptr;
}

SG *TAVO_Engine_Commands::edited_generator () const
{
   return (root_node != nullptr) ? root_node->find_SG (edited_ID_RK, edited_ID_LV, 0, edited_ID_SG) : nullptr;
}

// ID_FX is left out because COMMAND_Open_Editor remembers only the other three numbers. The
// generator passed in must not be null.
bool TAVO_Engine_Commands::is_edited (const SG *sg) const
{
   const SG_DATA &d = *sg->data;
   return shape_editor_open && d.ID_RK == edited_ID_RK && d.ID_LV == edited_ID_LV && d.ID_SG == edited_ID_SG;
}

// Sorts by what a command needs: the first switch works without a tree, the second needs
// root_node, and the remainder needs a generator that COMMAND_Target can find. A command whose
// need is not met is dropped, and the walk still counts it as run.
void TAVO_Engine_Commands::COMMAND_Run (COMMAND_POST &r)
{
   switch (r.code)
   {
   case CMD_ENGINE_OPEN_EDITOR:
   case CMD_ENGINE_OPEN_EDITOR_BLOCKS:
      COMMAND_Open_Editor (r);
      return;
   case CMD_ENGINE_REOPEN_EDITOR:
      COMMAND_Reopen_Editor ();
      return;
   case CMD_ENGINE_SET_PREFERENCE:
      set_VELQ_Preference (r.i1, r.i2 == 1);
      return;
   case CMD_ENGINE_GENERATOR_COPY:
      COMMAND_Generator_Copy (r);
      return;
   case CMD_ENGINE_CLOSE_EDITOR:
      COMMAND_Close_Editor ();
      return;
   case CMD_ENGINE_EDITOR_HEIGHT:
      editor_height = r.i1;
      return;
   case CMD_ENGINE_EDITOR_VALUE:
      return;
   default:
      break;
   }
   if (root_node == nullptr)
   {
      return;
   }
   switch (r.code)
   {
   case CMD_ENGINE_READ_HOST_PARAMS:
      root_node->HOST_PARAM_update_all_values_after_preset_Load ();
      return;
   case CMD_ENGINE_LOAD_PRESET:
      COMMAND_Load_Preset (r);
      return;
   case CMD_ENGINE_SAVE_PRESET:
      COMMAND_Save_Preset (r);
      return;
   case CMD_ENGINE_RANDOMISE:
      COMMAND_Randomise ();
      return;
   case CMD_ENGINE_SET_PRESET_NAME:
   case CMD_ENGINE_HELP_STATE:
   case CMD_ENGINE_SETTINGS_STATE:
   case CMD_ENGINE_METER_DISPLAY:
   case CMD_ENGINE_PRESET_MODIFIED:
   case CMD_ENGINE_LOAD_MODE:
      COMMAND_Remember (r);
      return;
   default:
      break;
   }
   SG *g = COMMAND_Target (r);
   if (g == nullptr)
   {
      return;
   }
   if (r.code == CMD_ENGINE_CONTROL_MOVED)
   {
      COMMAND_Control_Moved (r, *g);
   }
   else
   {
      COMMAND_Shapes (r, *g);
   }
}

// Sends the editor a copy of its own, so it never reads the live generator while the engine
// changes it. Callers run Update_Morph first, so the copy holds the current shape; root_node must
// not be null.
void TAVO_Engine_Commands::post_editor_generator (SG *sg)
{
   const SG_DATA &d = *sg->data;
   ___POST (false, CMD_GUI_EDITOR_GENERATOR, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, root_node->Global_SCREEN_DIV,
            0.f, 0.f, 0, 0, 0, new SG (sg), nullptr);
}

// Marks all generators in SG_CHAIN as changed, not just the edited one, so that the feed sends
// their values and curves again, then posts the global update for the edited one.
void TAVO_Engine_Commands::send_editor_update (int ID_RK, int ID_LV, int ID_SG)
{
   for (SG *g : root_node->SG_CHAIN)
   {
      g->data->SG_VALUE_WRITTEN = true;
      g->data->SG_SHAPE_CHANGED = true;
   }
   root_node->SG_EDITOR_SGC_Global_Update_to_GUI (ID_RK, ID_LV, ID_SG);
}

void TAVO_Engine_Commands::COMMAND_Open_Editor (COMMAND_POST &r)
{
   shape_editor_open = true;
   SG *g = COMMAND_Target (r);
   if (g == nullptr)
   {
      return;
   }
   edited_ID_RK = r.a;
   edited_ID_LV = r.b;
   edited_ID_SG = r.d;
   root_node->Enable_SG_EDITOR_SGC_Prop (true, r.a, r.b, r.d);
   const bool blocks = (r.code == CMD_ENGINE_OPEN_EDITOR_BLOCKS);
   // 4 is the pencil mode for blocks. It stays in the generator, so Editor_Create_Engine_Part can
   // signal the mode again to a new editor.
   g->data->SG_PENCIL_MODE = blocks ? 4 : 0;
   g->Update_Morph ();
   post_editor_generator (g);
   send_editor_update (r.a, r.b, r.d);
   GUI_Update_editor_set_shape_from_int (g, current_shape (*g));
   if (blocks)
   {
      ___POST_Signal (CMD_GUI_PENCIL_MODE_4);
   }
}

// Works from the remembered numbers instead of the record, and leaves the generator's pencil mode
// as it was.
void TAVO_Engine_Commands::COMMAND_Reopen_Editor ()
{
   shape_editor_open = true;
   SG *g = edited_generator ();
   if (g == nullptr)
   {
      return;
   }
   root_node->Enable_SG_EDITOR_SGC_Prop (true, edited_ID_RK, edited_ID_LV, edited_ID_SG);
   g->Update_Morph ();
   post_editor_generator (g);
   send_editor_update (edited_ID_RK, edited_ID_LV, edited_ID_SG);
}

// Unlike opening the editor, this leaves the edited numbers and the open flag alone.
void TAVO_Engine_Commands::COMMAND_Generator_Copy (COMMAND_POST &r)
{
   SG *g = COMMAND_Target (r);
   if (g == nullptr)
   {
      return;
   }
   g->Update_Morph ();
   const SG_DATA &d = *g->data;
   ___POST (false, CMD_GUI_GENERATOR_COPY, false, d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, 0.f, 0.f, 0.f, 0, 0, 0,
            new SG (g), nullptr);
}

void TAVO_Engine_Commands::COMMAND_Close_Editor ()
{
   if (root_node == nullptr)
   {
      shape_editor_open = false;
      edited_ID_RK = edited_ID_LV = edited_ID_SG = -1;
      return;
   }
   // Has to come before the edited numbers are reset below, as the lookup depends on them.
   if (SG *g = edited_generator ())
   {
      SG_DATA &d = *g->data;
      const float *shown = root_node->SG_EDITOR_SGC.control_values;
      // Takes over what the editor's controls last showed, as input, output and follower alike, so
      // the three start from the same values.
      std::copy (shown, shown + SGC_COUNT, d.SGC_GUI_CURRENT_IN);
      std::copy (shown, shown + SGC_COUNT, d.SGC_GUI_CURRENT_OUT);
      std::copy (shown, shown + SGC_COUNT, d.SGC_GUI_FOLLOW_OUT);
      d.SG_SHAPE_CHANGED = true;

      // The first host parameter, when continuous, is applied again and
      // its value becomes the Morph position.
      float v = 0.5f;
      std::vector <TAVO_HOST_PARAM *> *params = root_node->HOST_PARAM;
      if (params != nullptr && ! params->empty () && params->front () != nullptr
          && params->front ()->param_float != nullptr)
      {
         TAVO_HOST_PARAM &record = *params->front ();
         v = std::clamp (record.get_parameter ()->getValue (), 0.f, 1.f);
         root_node->HOST_PARAM_apply_value (record, v);
      }
      // Comes after the copying above and replaces its Morph input: the position is the first
      // parameter's value, or 0.5 when that parameter is missing or not continuous. The other two
      // arrays keep the copied Morph.
      d.SGC_GUI_CURRENT_IN [SGC_MORPH] = v;
   }
   shape_editor_open = false;
   edited_ID_RK = edited_ID_LV = edited_ID_SG = -1;
   root_node->Enable_SG_EDITOR_SGC_Prop (false, -1, -1, -1);
   ___POST_Signal (CMD_GUI_EDITOR_CLOSED);
}

void TAVO_Engine_Commands::COMMAND_Load_Preset (COMMAND_POST &r)
{
   VELQ_Preset_Stage *stage = (r.work != nullptr) ? r.work->stage.get () : nullptr;
   // The tests run left to right: a stage implies a work, so r.work->reply is reached only when it
   // exists. The result decides whether a name or modified flag later in the same walk is
   // accepted.
   preset_file_failed = (r.text == nullptr) || stage == nullptr
                     || ! root_node->Load_VELQ_Preset_Stage (*stage, r.work->reply);
   if (r.work != nullptr)
   {
      File_Record_Ran (*r.work);
   }
}

void TAVO_Engine_Commands::save_master_positions ()
{
   // The master control copies take their generators' positions; the
   // state copy of the document was taken before.
   if (root_node->HOST_PARAM == nullptr)
   {
      return;
   }
   for (const TAVO_HOST_PARAM *record : *root_node->HOST_PARAM)
   {
      const int k = (record != nullptr && record->get_parameter () != nullptr) ? record->master_index : -1;
      // Rejects negative indices before the cast to size_t, which would turn -1 into a huge
      // number. Records without a parameter or a master copy are skipped this way.
      if (k < 0 || size_t (k) >= root_node->MASTER_SG_CHAIN.size ())
      {
         continue;
      }
      SG_DATA &copy = *root_node->MASTER_SG_CHAIN [size_t (k)]->data;
      if (const SG *live = root_node->find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG))
      {
         copy.SG_GUI_POS_CURRENT_IN = live->data->SG_GUI_POS_CURRENT_IN;
      }
   }
}

// Runs when the file work is over and only reports it: the copying was done in COMMAND_Ready and
// the writing by the writer.
void TAVO_Engine_Commands::COMMAND_Save_Preset (COMMAND_POST &r)
{
   // Set first, so the early return below also counts as a failed save.
   preset_file_failed = true;
   if (r.text == nullptr || r.work == nullptr)
   {
      return;
   }
   COMMAND_POST_Work &w = *r.work;
   const int state = w.file_state.load (std::memory_order_acquire);
   preset_file_failed = (state != COMMAND_POST_Work::SAVE_WRITTEN);
   // i1: why the file was not written, 0 when it was.
   const int failure = (state == COMMAND_POST_Work::SAVE_WRITTEN) ? int (VELQ_PRESET_WRITTEN)
                     : (state == COMMAND_POST_Work::SAVE_FAILED) ? w.save_failure : int (VELQ_PRESET_NOT_WRITTEN);
   char *name = w.saved_name;
   // The text passes to the reply, and clearing the pointer leaves it with a single holder.
   w.saved_name = nullptr;
   ___POST_Taken (w.reply, false, CMD_GUI_PRESET_SAVED, 0, 0, 0, 0, 0.f, 0.f, 0.f, failure, 0, 0, nullptr, name);
   File_Record_Ran (w);
}

void TAVO_Engine_Commands::COMMAND_Randomise ()
{
   if (root_node->HOST_PARAM == nullptr)
   {
      return;
   }
   // Seeded afresh from the time; the framework's shared generator is not
   // safe to use from the audio thread.
   juce::Random random;
   // Mode 0 randomises solos, 1 thresholds and -1 both; with another value nothing changes.
   const int mode = root_node->load_mode;
   const bool solos = (mode == -1 || mode == 0);
   const bool thresholds = (mode == -1 || mode == 1);
   const std::vector <TAVO_HOST_PARAM *> &list = *root_node->HOST_PARAM;
   for (size_t i = 0; i < list.size (); ++i)
   {
      const TAVO_HOST_PARAM *record = list [i];
      juce::AudioProcessorParameter *p = (record != nullptr) ? record->get_parameter () : nullptr;
      if (p == nullptr)
      {
         continue;
      }
      const float u = random.nextFloat ();
      // Negative means untouched. Parameters that match neither kind keep it and are skipped
      // below.
      float value = -1.f;
      if (record->is_choice && solos && starts_with (record->name, "SOLO"))
      {
         value = (u < 0.5f) ? 0.f : 1.f;
      }
      else if (! record->is_choice && thresholds && ends_with (record->name, " Thr"))
      {
         // A draw of 0.5 gives 0.305.
         value = RANDOM_THRESHOLD_MAX * u;
      }
      if (value >= 0.f)
      {
         p->setValue (value);
         // setValue does not tell the host, so the parameter's index is noted here for the host to
         // be informed.
         host_notices.value (int (i));
      }
   }
}

void TAVO_Engine_Commands::COMMAND_Remember (COMMAND_POST &r)
{
   Engine_FX_Chain &root = *root_node;
   // The name and the flag travel with a load or a save: after a failed
   // one, the preset the engine holds is still the old one.
   if (preset_file_failed && (r.code == CMD_ENGINE_SET_PRESET_NAME || r.code == CMD_ENGINE_PRESET_MODIFIED))
   {
      // Only these two codes depend on the file's result; the display states and the load mode are
      // taken even after a failure.
      return;
   }
   switch (r.code)
   {
   case CMD_ENGINE_SET_PRESET_NAME:
      // The old name goes with the record, off the audio thread.
      if (r.text != nullptr && r.work != nullptr)
      {
         root.preset_name.swapWith (r.work->name);
      }
      break;
   case CMD_ENGINE_HELP_STATE:       root.help_overlay = (r.i1 == 1); break;
   case CMD_ENGINE_SETTINGS_STATE:   root.settings_page = (r.i1 == 1); break;
   case CMD_ENGINE_METER_DISPLAY:    root.meter_display = r.i1; break;
   case CMD_ENGINE_PRESET_MODIFIED:  root.preset_modified = (r.i1 == 1); break;
   case CMD_ENGINE_LOAD_MODE:        root.load_mode = r.i1; break;
   default:                          break;
   }
}

// Does the engine's share of building an editor. Blocks can run between its two claims, so nothing
// read from the tree under the first may be taken as current in the second, apart from the copies
// and the proportion kept here.
void TAVO_Engine_Commands::Editor_Create_Engine_Part ()
{
   if (root_node == nullptr)
   {
      return;
   }
   Engine_FX_Chain &root = *root_node;
   // The scene's master control copies are made under a first claim, its
   // control descriptions built from them outside any claim, and the rest
   // is posted under a second: neither claim lasts longer than copies do.
   Exchange_Claim (EXCHANGE_EDITOR);
   const bool scene = root.shows_scene ();
   std::vector <SG *> copies;
   if (scene)
   {
      copies = root.MASTER_SG_CHAIN_Make ();
   }
   const float proportion = root.VELQ_Lock_WH_Proportion;
   Exchange_Release (EXCHANGE_EDITOR);

   // The window-lock resend goes twice, each with a scene of its own.
   std::vector <FFX_Element *> *first = nullptr;
   std::vector <FFX_Element *> *second = nullptr;
   // With no scene both lists stay null, and the two resends below go out without one.
   if (! copies.empty ())
   {
      first = Engine_FX_Chain::FFX_Elements_Of (copies, proportion);
      second = Engine_FX_Chain::FFX_Elements_Of (copies, proportion);
   }

   Exchange_Claim (EXCHANGE_EDITOR);
   root.editor_exists = true;
   if (root.editor_restore)
   {
      editor_height = root.editor_restore_height;
   }
   // Back to -1, with which COMMAND_Randomise covers both solos and thresholds.
   root.load_mode = -1;
   if (shape_editor_open)
   {
      if (SG *g = edited_generator ())
      {
         g->Update_Morph ();
         post_editor_generator (g);
         // The engine resends every generator's values to the new editor.
         for (SG *other : root.SG_CHAIN)
         {
            other->data->SG_VALUE_WRITTEN = true;
            other->data->SG_SHAPE_CHANGED = true;
            other->data->SG_EDITOR_COPY_REQUEST = false;
         }
         GUI_Update_editor_set_shape_from_int (g, current_shape (*g));
         if (g->data->SG_PENCIL_MODE == 4)
         {
            ___POST_Signal (CMD_GUI_PENCIL_MODE_4);
         }
      }
   }
   if (scene)
   {
      root.MASTER_SG_CHAIN_Install (copies);
   }
   root.resend_MASTER_VELQ_LOCK_WH_INFO (first);
   root.resend_MASTER_VELQ_LOCK_WH_INFO (second);
   root.SG_EDITOR_SGC_Global_Update_to_GUI (edited_ID_RK, edited_ID_LV, edited_ID_SG);
   // Blocks may have run since the copies were made: the feed sends every
   // value and curve again, after the scene.
   for (SG *g : root.SG_CHAIN)
   {
      g->data->SG_VALUE_WRITTEN = true;
      g->data->SG_SHAPE_CHANGED = true;
   }
   Exchange_Release (EXCHANGE_EDITOR);
   // Deletes what the vector holds after the install, outside the claim, so that freeing memory
   // does not keep the engine waiting.
   for (SG *old : copies)
   {
      delete old;
   }
}
