#include "core/TAVO_Engine_State.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_Snapshot.h"
#include "core/files/BinaryXml.h"
#include "modulation/SG_DATA.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// What a save takes between two blocks, into room it made beforehand.
struct TAVO_Engine_State::State_Copy
{
   VELQ_Preset_Snapshot snapshot;
   bool fits = false;
   int editor_height = 0;
   juce::String preset_name;
   // Per host parameter, the value the engine applied last.
   std::vector <float> applied;
   // The exchange's tidy, done with the copy: records to free afterwards.
   std::vector <COMMAND_POST *> done;
   std::atomic <bool> taken { false };
};

TAVO_Engine_State::TAVO_Engine_State () = default;
TAVO_Engine_State::~TAVO_Engine_State () = default;

void TAVO_Engine_State::State_Save (juce::MemoryBlock &dest)
{
   if (root_node == nullptr)
      return;
   State_Copy copy;
   // The list is made with the tree and never changes.
   if (const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM)
      copy.applied.assign (list->size (), 0.f);
   State_Size_Room (copy);
   Exchange_Top_Up_Pool ();
   Exchange_Reserve_Tidy (copy.done);
   for (;;)
   {
      State_Get_Copy (copy);
      State_Keep_Room (copy.snapshot);
      if (copy.fits)
         break;
      copy.snapshot.grow_to_needed ();
   }
   State_Host_Values_Into (copy);
   juce::XmlElement preset ("PRESET");
   copy.snapshot.fill (preset, copy.editor_height, &copy.preset_name);
   _copyXmlToBinary (preset, dest);
   COMMAND_POST_delete_list (copy.done);
}

void TAVO_Engine_State::State_Size_Room (State_Copy &copy) const
{
   copy.snapshot.needed_generators = _room_generators.load ();
   copy.snapshot.needed_shapes = _room_shapes.load ();
   copy.snapshot.needed_segments = _room_segments.load ();
   copy.snapshot.grow_to_needed ();
}

void TAVO_Engine_State::State_Get_Copy (State_Copy &copy)
{
   copy.taken.store (false, std::memory_order_relaxed);
   // The audio thread only takes a reference to the name, never frees one.
   copy.preset_name = juce::String ();
   // Blocks come unless processing is suspended or the resources released,
   // none ever ran, the editor's exchange saw none for a second, or the
   // audio thread itself asks between two of them.
   const bool blocks_come = ! Exchange_Is_Suspended () && ! audio_released.load () && ! closing_flag.load ()
                         && ! audio_idle_flag.load () && blocks_begun.load () != 0 && ! Exchange_On_Audio_Thread ();
   State_Copy *none = nullptr;
   if (blocks_come && _asked_copy.compare_exchange_strong (none, &copy, std::memory_order_acq_rel))
   {
      using Clock = std::chrono::steady_clock;
      const uint32_t asked = blocks_begun.load ();
      const Clock::time_point since = Clock::now ();
      for (;;)
      {
         if (copy.taken.load (std::memory_order_acquire))
            return;
         // A block begun after one that began after the ask has had the
         // copy to take: blocks that do not take it never will.
         const bool stopped = Exchange_Is_Suspended () || closing_flag.load () || blocks_begun.load () - asked >= 3
                           || Clock::now () - since > std::chrono::milliseconds (STATE_WAIT_MS);
         // A block that took the copy already finishes it.
         State_Copy *mine = &copy;
         if (stopped && _asked_copy.compare_exchange_strong (mine, nullptr, std::memory_order_acq_rel))
            break;
         state_block_waits.fetch_add (1, std::memory_order_relaxed);
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
   }
   // The copy only reads the tree: no block needs to know of this claim.
   Exchange_Claim (EXCHANGE_EDITOR, false);
   State_Take_Copy (copy);
   Exchange_Release (EXCHANGE_EDITOR);
}

void TAVO_Engine_State::State_Take_Asked_Copy ()
{
   State_Copy *copy = _asked_copy.load (std::memory_order_acquire);
   if (copy == nullptr || ! _asked_copy.compare_exchange_strong (copy, nullptr, std::memory_order_acq_rel))
      return;
   State_Take_Copy (*copy);
   // The save goes on with the copy from here; it is not touched again.
   copy->taken.store (true, std::memory_order_release);
}

void TAVO_Engine_State::State_Take_Copy (State_Copy &copy)
{
   copy.fits = copy.snapshot.take (*root_node);
   copy.editor_height = editor_height;
   copy.preset_name = root_node->preset_name;
   if (const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM)
   {
      for (size_t i = 0; i < list->size () && i < copy.applied.size (); ++i)
         copy.applied [i] = ((*list) [i] != nullptr) ? (*list) [i]->last_value : 0.f;
   }
   Exchange_Tidy_Moves (copy.done);
}

void TAVO_Engine_State::State_Host_Values_Into (State_Copy &copy) const
{
   const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM;
   if (list == nullptr)
      return;
   for (size_t i = 0; i < list->size () && i < copy.applied.size (); ++i)
   {
      const TAVO_HOST_PARAM *record = (*list) [i];
      if (record == nullptr || record->get_parameter () == nullptr)
         continue;
      SG_DATA *live = copy.snapshot.live_of (record->master_index);
      const SG_DATA *master = copy.snapshot.master_of (record->master_index);
      if (live == nullptr || master == nullptr)
         continue;
      // A restored state must not press a trigger: a press the save found
      // is the next block's, or has been.
      if (FFX_is_Momentary_Button (Engine_FX_Chain::FFX_Element_Type (*master), master->FFX_PARAM))
         live->SG_GUI_POS_CURRENT_IN = 0.f;
      else if (const float v = record->position (); v != copy.applied [i])
         live->SG_GUI_POS_CURRENT_IN = v;
   }
}

void TAVO_Engine_State::State_Learn_Room ()
{
   VELQ_Preset_Snapshot probe;
   probe.measure (*root_node);
   State_Keep_Room (probe);
}

void TAVO_Engine_State::State_Keep_Room (const VELQ_Preset_Snapshot &measured)
{
   _room_generators.store (measured.needed_generators);
   _room_shapes.store (measured.needed_shapes);
   _room_segments.store (measured.needed_segments);
}

std::unique_ptr <juce::XmlElement> TAVO_Engine_State::State_Document (const void *data, int size_in_bytes)
{
   std::unique_ptr <juce::XmlElement> document = _getXmlFromBinary (data, size_in_bytes);
   if (document == nullptr || ! document->getTagName ().equalsIgnoreCase ("PRESET"))
      return nullptr;
   return document;
}

bool TAVO_Engine_State::State_Takes (const void *data, int size_in_bytes)
{
   return State_Document (data, size_in_bytes) != nullptr;
}

void TAVO_Engine_State::State_Restore (const void *data, int size_in_bytes)
{
   if (root_node == nullptr)
      return;
   // Read before processing stops: a damaged chunk never interrupts audio.
   const std::unique_ptr <juce::XmlElement> document = State_Document (data, size_in_bytes);
   if (document == nullptr)
   {
      // Once per instance: a host or a fuzzer may send thousands.
      if (! _rejection_logged.exchange (true))
         juce::Logger::writeToLog ("Host state ignored: the chunk of " + juce::String (size_in_bytes)
                                   + " bytes holds no PRESET document");
      return;
   }

   // A host that holds its lock around the restore, and takes it again in
   // its callback, hears of it at once, on its own thread, and nothing of
   // it is left for another thread to tell it later. The audio thread tells
   // no host.
   const bool on_audio_thread = Exchange_On_Audio_Thread ();
   Host_Notice_Queue restored;
   {
      const juce::ScopedLock lock (_state_lock);
      State_Suspend_Processing (true);
      // Waits for a running block or exchange to end.
      Exchange_Claim (EXCHANGE_EDITOR);
      root_node->Load_XML_TAVO_PRESET (document->getFirstChildElement (), false);
      // The host set the state and holds its values: only what the state
      // sets otherwise than the host had it is told.
      root_node->HOST_PARAM_update_all_values_after_preset_Load (true, on_audio_thread ? nullptr : &restored);
      const size_t longest = root_node->longest_curve ();
      State_Learn_Room ();
      Exchange_Release (EXCHANGE_EDITOR);
      // The state's curves get rooms before a block sends one, and the
      // records handled while no editor was there go.
      Exchange_Note_Curve (longest);
      Exchange_Tidy ();
      State_Suspend_Processing (false);
   }
   State_Tell_Restored (restored);
}
