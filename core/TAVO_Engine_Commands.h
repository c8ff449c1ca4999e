#pragma once

#include "core/TAVO_Engine_State.h"
#include "core/VELQ_Preset_Writer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SG;
struct COMMAND_POST;
struct COMMAND_POST_Work;

// The processor's command side: the editor's records (1002 to 1043) run at
// the start of a block, the engine side of the shape editor, and the
// engine's part of the editor creation. Everything here touches the slot
// tree, so it runs only with the exchange claimed: by the audio block, by
// the editor creation, which claims it itself, and, when no block comes,
// by the message thread's timer and the processor's end, which claim it
// too. Whoever runs them calls nothing of the host's: what the host is to
// hear of a change is queued.
//
// The file steps of a preset save, and of a load whose file an earlier save
// has still to write, each with one owner; the work's file state says whose
// turn it is:
//
//   step                                  owner                    state after
//   make the work ready (room, answer)    message thread           SAVE_EMPTY, LOAD_IN_TURN
//   copy the state into the room          engine, when the walk    SAVE_TAKEN, SAVE_TOO_SMALL
//                                         reaches the record
//   ask for the load's file               engine, likewise         LOAD_ASKED
//   give a copy that did not fit room     preset writer            SAVE_EMPTY
//   write the copy                        preset writer            SAVE_WRITTEN, SAVE_FAILED
//   read the load's file                  preset writer            FILE_READY
//   run the record: answer, apply         engine                   the record is handled
//
// The engine is whoever runs the commands under the claim. It hands a work
// to the writer by publishing it in file_in_flight, and its walk stops at
// that record, so there is never more than one; the writer hands it back by
// clearing file_in_flight before it moves the state on. files_unfinished
// keeps the writer looking while a work made ready has not run, and
// unwritten_saves tells the message thread which files a load must not read
// yet.
class TAVO_Engine_Commands : public TAVO_Engine_State
{
public:
   // The most generators a level of the slot tree can hold.
   static constexpr int MAX_LEVEL_GENERATORS = 512;
   // How long the processor's end waits at most for the saves it still
   // has to write: a disk that hangs must not hold the host for good.
   static constexpr uint32_t SAVES_AT_CLOSE_MS = 5000;

   TAVO_Engine_Commands ();
   ~TAVO_Engine_Commands () override;

   // Runs every pending inbound record with a code from 1002 to 1043, in
   // order, and marks it handled; records of other codes stay pending. The
   // records stay in the list for the next exchange, with what they own:
   // nothing is freed here. A record whose file work is not done yet (a
   // preset save being written, a load whose file is being read, a record
   // not made ready) stops the walk: it and those after it run at a later
   // block, in their order. Called with the exchange claimed. Returns
   // whether any record was run.
   bool COMMAND_Process_Messages ();

   // Makes an editor record ready before it is handed to the engine, off
   // the audio thread and without the exchange claimed: reads and parses
   // the preset file of a load (or, when an earlier save of that file is
   // not written yet, leaves it to be read once the engine reaches it),
   // makes room for the state copy of a save as the tree stands (claiming
   // the exchange for a moment to measure it), takes the record of the
   // answer the user waits for, and makes the string of a preset name.
   // Records that need nothing are left alone. Message thread.
   void COMMAND_Prepare (COMMAND_POST &r);

   // The message thread's part while no block comes (the host suspended or
   // released the processor, or sent no block for more than AUDIO_IDLE_MS):
   // claims the exchange and runs the commands as a block would, after
   // taking over the host's parameter values. Does nothing once the
   // processor closes. Returns whether a record ran.
   bool Commands_Run_When_Idle ();
   // A save or a load waits for the writer.
   bool Preset_File_Waiting () const { return file_in_flight.load () != nullptr; }
   // Stops the writer, waiting at most ms for a file it is writing or
   // reading; a writer still at its file then is left to it and tells this
   // processor nothing more. The writer's look for work uses the whole
   // processor: its end stops it before any of it goes.
   void Preset_Writer_Stop (uint32_t ms = SAVES_AT_CLOSE_MS);
   // The processor's end: runs the commands and lets the writer write
   // until every save made ready is written, or saves_at_close_ms passed;
   // then stops the writer and logs every save not written, with its
   // preset's name and why. No block may run, the whole processor still
   // stands, and no host notice is sent any more.
   void Preset_Saves_Finish ();
   // How long the processor's end waits for the saves; tests shorten it.
   uint32_t saves_at_close_ms = SAVES_AT_CLOSE_MS;

   // The engine's part of opening the editor: the restored editor height,
   // load mode -1, the open shape editor's generator (523), shape (532) and
   // pencil mode (533), the window-lock resend twice and the shape-editor
   // update. Claims the exchange itself, waiting for a running block; the
   // editor runs it at its first tick rather than inside the framework's
   // createEditor, which holds the framework's active-editor lock. A block
   // takes no lock: it learns whether an editor exists from a count.
   void Editor_Create_Engine_Part ();

   // Selects shape index (from n - 1 when beyond the list) through the
   // generator's Morph value and tells the editor (532); an LFO generator
   // passes the value to its parent, the open one to the shape editor.
   void GUI_Update_editor_set_shape_from_int (SG *sg, int index);
   // Sends copies of shape index to the editor (504, 527); nothing for an
   // index outside the list.
   void GUI_Update_LFO_SHAPE (SG *sg, int index);
   // Puts the shapes in the given order and keeps the current shape
   // selected; with the shape editor open the editor gets the new list.
   // Nothing happens unless order is a permutation of 0 to count - 1 and
   // count is the generator's number of shapes.
   void GUI_Update_reorder_shapes (SG *sg, const int *order, int count);

   // Adds or removes the generator that modulates control (0 to 17) of sg,
   // then rebuilds the slot tree. An addition to a level that already holds
   // MAX_LEVEL_GENERATORS generators does nothing.
   void SG_EDITOR_add_SGC (SG *sg, int control, bool add);

   // The shape editor is open on the engine side, on this generator (its
   // ID_FX is taken as 0).
   bool shape_editor_open = false;
   int edited_ID_RK = -1;
   int edited_ID_LV = -1;
   int edited_ID_SG = -1;

   // Notes the longest curve the record brings into the slot tree, so that
   // the pool's rooms hold it before the engine runs the record.
   void COMMAND_Note_Curves (const COMMAND_POST &r);

protected:
   void Exchange_Prepare_Record (COMMAND_POST &r) override;
   // Whether a block will come and run the commands: not while the
   // processor is suspended or released, nor when no block began for more
   // than AUDIO_IDLE_MS.
   virtual bool Commands_Block_Coming ();
   // Applies the host parameters' values that no block has taken over yet,
   // as the next block would; a trigger press stays for that block. Called
   // with the exchange claimed.
   virtual void Commands_Apply_Host_Values () = 0;
   // The millisecond counter that block starts are measured with.
   virtual uint32_t Commands_Clock () const;

private:
   // A preset load or save in this exchange failed.
   bool preset_file_failed = false;
   // The save whose state the engine copied (or failed to copy), or the
   // load whose file it asked for, waiting for the writer; the walk stops
   // at it, so there is never more than one.
   std::atomic <COMMAND_POST_Work *> file_in_flight { nullptr };
   // Saves, and loads read in turn, made ready whose records have not run
   // yet.
   std::atomic <int> files_unfinished { 0 };
   // The paths of the saves made ready and not written (or failed) yet:
   // a load of one of them is read only once the engine reaches it.
   std::mutex unwritten_lock;
   std::vector <juce::String> unwritten_saves;
   std::unique_ptr <VELQ_Preset_Writer> preset_writer;

   // The writer's look for work, under its lock: takes what is in flight
   // as a job (the copy to write, the file to read), or gives a copy that
   // did not fit more room. Returns whether file work is left.
   bool Preset_File_Take (VELQ_Preset_Writer::Job &job);
   // The outcome of a save's write, handed back to the engine; a failure
   // goes to the log as well as to the editor.
   void Preset_Save_Written (COMMAND_POST_Work &w, int failure);
   // Logs every save made ready that was not written; in_hand is the one
   // the writer was left with, if any.
   void Preset_Saves_Log_Unwritten (const COMMAND_POST_Work *in_hand);
   // Claims the exchange and runs the commands as a block would, after
   // taking over the host's parameter values; returns whether a record ran.
   bool Commands_Run_Without_Block ();
   // The writer, told that the record of w comes with file work.
   void Preset_Writer_Expect (COMMAND_POST_Work &w);
   // A record of the engine's pool (made with new without one; null when
   // the pool cannot grow), the pool grown when it is dry. Message thread.
   COMMAND_POST *COMMAND_Take_Reply ();
   bool Save_Unwritten (const juce::String &path);
   void Save_Done (const juce::String &path);
   size_t Saves_Unwritten ();
   // A file record has run: the writer need not wait for it any more.
   void File_Record_Ran (COMMAND_POST_Work &w);

   // Whether the record may run now; a save takes the state copy here.
   bool COMMAND_Ready (COMMAND_POST &r);

   void COMMAND_Run (COMMAND_POST &r);
   // The root's generator with the record's identity; null when there is
   // none or no root.
   SG *COMMAND_Target (const COMMAND_POST &r) const;
   SG *edited_generator () const;
   bool is_edited (const SG *sg) const;
   // The shape the generator's Morph value selects.
   static int current_shape (const SG &g);

   // The shape editor, presets, host parameters and remembered state.
   void COMMAND_Open_Editor (COMMAND_POST &r);
   void COMMAND_Reopen_Editor ();
   void COMMAND_Generator_Copy (COMMAND_POST &r);
   void COMMAND_Close_Editor ();
   void COMMAND_Load_Preset (COMMAND_POST &r);
   void COMMAND_Save_Preset (COMMAND_POST &r);
   void save_master_positions ();
   void COMMAND_Randomise ();
   void COMMAND_Remember (COMMAND_POST &r);
   void post_editor_generator (SG *sg);
   void send_editor_update (int ID_RK, int ID_LV, int ID_SG);

   // Shapes, morph and shape-editor controls.
   void COMMAND_Shapes (COMMAND_POST &r, SG &g);
   void COMMAND_Control_Moved (COMMAND_POST &r, SG &g);
   void move_last_shape (SG &g, int position);
   void select_shape_at (SG &g, int position);
   void post_shape_selected (const SG &g, int index);

   void add_control_generator (SG &g, int control);
   void remove_control_generator (SG &g, int control);
};
