#pragma once

#include "core/TAVO_Engine_State.h"

class SG;
struct COMMAND_POST;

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

   // Runs every pending inbound record with a code from 1002 to 1043, in
   // order, and marks it handled; records of other codes stay pending. The
   // records stay in the list for the next exchange. Called by the block
   // with the exchange claimed.
   // Returns whether any record was run.
   bool COMMAND_Process_Messages ();

   // The engine's part of opening the editor: the restored editor height,
   // load mode -1, the open shape editor's generator (523), shape (532) and
   // pencil mode (533), the window-lock resend twice and the shape-editor
   // update. Claims the exchange itself, so it must not run inside the
   // framework's createEditor: the framework holds its active-editor lock
   // there, which a block takes while it holds the claim.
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

private:
   // A preset load or save in this exchange failed.
   bool preset_file_failed = false;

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
