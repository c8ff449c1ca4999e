#pragma once

#include "core/TAVO_Engine_State.h"

#include <atomic>
#include <memory>

class SG;
class VELQ_Preset_Writer;
struct COMMAND_POST;
struct COMMAND_POST_Work;

// The processor's command side: the editor's records (1002 to 1043) run at
// the start of a block, the engine side of the shape editor, and the
// engine's part of the editor creation. Everything here touches the slot
// tree, so it runs only with the exchange claimed: by the audio block, or
// by the editor creation, which claims it itself.
class TAVO_Engine_Commands : public TAVO_Engine_State
{
public:
   // The most generators a level of the slot tree can hold.
   static constexpr int MAX_LEVEL_GENERATORS = 512;

   TAVO_Engine_Commands ();
   ~TAVO_Engine_Commands () override;

   // Runs every pending inbound record with a code from 1002 to 1043, in
   // order, and marks it handled; records of other codes stay pending. The
   // records stay in the list for the next exchange, with what they own:
   // nothing is freed here. A record whose file work is not done yet (a
   // preset save being written, a record not made ready) stops the walk:
   // it and those after it run at a later block, in their order. Called by
   // the block with the exchange claimed.
   // Returns whether any record was run.
   bool COMMAND_Process_Messages ();

   // Makes an editor record ready before it is handed to the engine, off
   // the audio thread and without the exchange claimed: reads and parses
   // the preset file of a load, makes room for the state copy of a save and
   // the string of a preset name. Records that need nothing are left alone.
   void COMMAND_Prepare (COMMAND_POST &r);

   // The preset writer's step: writes the save whose state the engine has
   // copied, or makes more room for a copy that did not fit. Returns
   // whether a save was finished. Not for the audio thread.
   bool Preset_Save_Step ();
   // A save waits for the writer.
   bool Preset_Save_Waiting () const { return save_in_flight.load () != nullptr; }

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
   // Stops the preset writer after its file in hand; before the tree goes.
   void Preset_Writer_Stop ();

private:
   // A preset load or save in this exchange failed.
   bool preset_file_failed = false;
   // The save whose state the engine copied (or failed to copy), waiting
   // for the writer; the walk stops at it, so there is never more than one.
   std::atomic <COMMAND_POST_Work *> save_in_flight { nullptr };
   // One step at a time, whoever calls it.
   std::atomic <bool> save_stepping { false };
   std::unique_ptr <VELQ_Preset_Writer> preset_writer;

   bool Preset_Save_Step_Alone ();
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
