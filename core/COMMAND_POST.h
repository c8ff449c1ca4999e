#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FFX_SG_STATE;
struct COMMAND_POST_Storage;
struct COMMAND_POST_Work;
struct SG_EDITOR_SGC_FOR_GUI_UPDATE;
class TAVO_SHAPE_Store;

// Message codes. Engine to editor: 502 .. 542; editor to engine: 1002 ..
// 1043. Only records within 502 .. 1043 take part in the exchange.
enum
{
   CMD_GUI_FIRST                  = 502,
   CMD_GUI_SELECT_SHAPE_PREVIEW   = 502,
   CMD_GUI_CLEAR_SHAPE_PREVIEWS   = 503,
   CMD_GUI_SHAPE_PREVIEW          = 504,
   CMD_GUI_WINDOW_LOCK            = 505,
   CMD_GUI_PRESET_SAVED           = 506,
   CMD_GUI_INPUT_METER            = 507,
   CMD_GUI_OUTPUT_METER           = 508,
   CMD_GUI_SCENE                  = 509,
   CMD_GUI_MASTER_VALUE           = 510,
   CMD_GUI_DISPLAY_DATA           = 511,
   CMD_GUI_VALUE_LABEL            = 512,
   CMD_GUI_PRESET_ERROR_1         = 514,   // .. 518: "(error 1)" .. "(error 5)"
   CMD_GUI_PRESET_HEADER          = 514,
   CMD_GUI_PRESET_NO_END          = 515,
   CMD_GUI_PRESET_BASE64          = 516,
   CMD_GUI_PRESET_ARCHIVE         = 517,
   CMD_GUI_PRESET_ERROR_5         = 518,
   CMD_GUI_PRESET_PERMISSION      = 519,   // the entry cannot be inflated
   CMD_GUI_PRESET_MISSING         = 521,
   CMD_GUI_PRESET_TOO_SHORT       = 522,
   CMD_GUI_EDITOR_GENERATOR       = 523,
   CMD_GUI_GENERATOR_COPY         = 524,
   CMD_GUI_TREE_REBUILT           = 525,
   CMD_GUI_EDITOR_SHAPE           = 527,
   CMD_GUI_MORPH_GESTURE          = 528,
   CMD_GUI_EDITOR_CURRENT_SHAPE   = 529,
   CMD_GUI_CONTROL_RELEASED       = 530,
   CMD_GUI_MORPH_POSITION         = 532,
   CMD_GUI_PENCIL_MODE_4          = 533,
   CMD_GUI_SHAPE_SPEED            = 537,
   CMD_GUI_REFRESH_MORPH_SLOTS    = 538,
   CMD_GUI_EDITOR_CONTROLS        = 539,
   CMD_GUI_CONTROL_LABEL          = 540,
   CMD_GUI_EDITOR_CLOSED          = 541,
   CMD_GUI_PREFERENCE             = 542,
   CMD_GUI_LAST                   = 542,

   CMD_ENGINE_FIRST               = 1002,
   CMD_ENGINE_OPEN_EDITOR         = 1002,
   CMD_ENGINE_OPEN_EDITOR_BLOCKS  = 1003,
   CMD_ENGINE_REOPEN_EDITOR       = 1004,
   CMD_ENGINE_SET_PREFERENCE      = 1005,
   CMD_ENGINE_GENERATOR_COPY      = 1006,
   CMD_ENGINE_CLOSE_EDITOR        = 1007,
   CMD_ENGINE_READ_HOST_PARAMS    = 1009,
   CMD_ENGINE_LOAD_PRESET         = 1010,
   CMD_ENGINE_SAVE_PRESET         = 1011,
   CMD_ENGINE_INSERT_SHAPE        = 1012,
   CMD_ENGINE_REPLACE_ALL_SHAPES  = 1013,
   CMD_ENGINE_SET_PRESET_NAME     = 1014,
   CMD_ENGINE_HELP_STATE          = 1015,
   CMD_ENGINE_SETTINGS_STATE      = 1016,
   CMD_ENGINE_METER_DISPLAY       = 1017,
   CMD_ENGINE_PRESET_MODIFIED     = 1018,
   CMD_ENGINE_RANDOMISE           = 1019,
   CMD_ENGINE_LOAD_MODE           = 1020,
   CMD_ENGINE_EDITOR_VALUE        = 1021,
   CMD_ENGINE_EDITOR_HEIGHT       = 1022,
   CMD_ENGINE_OVERWRITE_SHAPE     = 1023,
   CMD_ENGINE_OVERWRITE_SHAPE_2   = 1024,
   CMD_ENGINE_CHOP_SHAPE          = 1025,
   CMD_ENGINE_SHAPES_FROM         = 1026,
   CMD_ENGINE_RESEND_SHAPES       = 1027,
   CMD_ENGINE_DUPLICATE_SHAPE     = 1028,
   CMD_ENGINE_REPLACE_SHAPE       = 1029,
   CMD_ENGINE_APPEND_SHAPE        = 1030,
   CMD_ENGINE_DELETE_SHAPE        = 1031,
   CMD_ENGINE_REORDER_SHAPES      = 1032,
   CMD_ENGINE_SELECT_SHAPE        = 1033,
   CMD_ENGINE_MORPH_MODE          = 1034,
   CMD_ENGINE_PENCIL_MODE         = 1035,
   CMD_ENGINE_GRID_X              = 1036,
   CMD_ENGINE_GRID_Y              = 1037,
   CMD_ENGINE_GRID_LINK           = 1038,
   CMD_ENGINE_GRID_SNAP           = 1039,
   CMD_ENGINE_CONTROL_MOVED       = 1040,
   CMD_ENGINE_CONTROL_MODULATOR   = 1041,
   CMD_ENGINE_CONTROL_RELEASED    = 1042,
   CMD_ENGINE_SHAPE_SPEED         = 1043,
   CMD_ENGINE_LAST                = 1043
};

inline bool COMMAND_is_Exchanged (int code) { return code >= CMD_GUI_FIRST && code <= CMD_ENGINE_LAST; }
inline bool COMMAND_is_for_Engine (int code) { return code >= CMD_ENGINE_FIRST && code <= CMD_ENGINE_LAST; }

// What a record's payload is, by code; it decides how the payload is freed.
enum class COMMAND_PAYLOAD
{
   none,          // left alone
   shape,         // TAVO_SHAPE_Store, made with new
   generator,     // SG, made with new
   order,         // int32_t array, made with new []
   editor_feed,   // SG_EDITOR_SGC_FOR_GUI_UPDATE, made with new
   element_list,  // std::vector <FFX_Element *>, list and elements made with new
   text           // char array, made with new []
};

COMMAND_PAYLOAD COMMAND_get_Payload_Kind (int code);

// Frees a payload by the kind its code gives; a null payload is ignored.
void COMMAND_POST_delete_Void_Pointer_From_Command (int code, void *payload);

// One message between engine and editor, the same in both directions.
//
// The editor makes its own records with new. The engine's records come from
// its pool (COMMAND_POST_Pool), made when the processor is prepared, and
// may keep their text, state record, curve or shape-editor values in room
// of their own, so that the audio thread allocates nothing. Hence, for
// every record, on any thread and without a lock:
// - Free it with COMMAND_POST_release (or the list helpers below), never
//   with delete: a pooled record goes back to its pool, any other is
//   deleted; either way with everything it owns (payload by code, extra
//   record, text).
// - Read payload, text and extra in place. To keep one beyond the record,
//   take it with take_payload, take_text or take_extra: the caller then owns
//   what it gets (a copy of its own when the record held it in its room),
//   and frees it as usual (a payload with
//   COMMAND_POST_delete_Void_Pointer_From_Command).
struct COMMAND_POST
{
   static constexpr size_t TEXT_SIZE = 128;

   COMMAND_POST () = default;
   COMMAND_POST (const COMMAND_POST &) = delete;
   COMMAND_POST &operator = (const COMMAND_POST &) = delete;

   char *take_text ();
   void *take_payload ();
   FFX_SG_STATE *take_extra ();

   // The text becomes a copy of text (null: none), cut to TEXT_SIZE bytes at
   // a character boundary; in the record's own room when it has one.
   void set_text_copy (const char *text);
   // The payload (a shape, by code) becomes a copy of source: in a room of
   // the pool for an engine record, which allocates nothing and goes without
   // the shape when no room holds it; a copy of its own for any other.
   // Returns whether the record holds the copy.
   bool set_shape_copy (const TAVO_SHAPE_Store *source);
   // The payload (539) becomes a copy of the shape editor's live values.
   void set_editor_feed_copy (const SG_EDITOR_SGC_FOR_GUI_UPDATE &source);
   // The state record, made (in the record's own room when it has one) when
   // there is none.
   FFX_SG_STATE &state_extra ();
   // Free what the record holds and set the pointer to null.
   void free_payload ();
   void free_text ();
   void free_extra ();

   bool sender = false;     // set on the editor's records
   int32_t code = 0;
   bool pending = true;     // cleared by the receiver once handled
   // Target identity: ID_RK, ID_LV, ID_FX, ID_SG; -1 none.
   int32_t a = -1;
   int32_t b = -1;
   int32_t c = -1;
   int32_t d = -1;
   float f1 = 0.f;
   float f2 = 0.f;
   float f3 = 0.f;
   int32_t i1 = 0;
   int32_t i2 = 0;
   int32_t i3 = 0;
   int32_t shape_count = 0;          // code 510 only
   void *payload = nullptr;          // owned, type by code
   char *text = nullptr;             // owned, made with new []
   FFX_SG_STATE *extra = nullptr;    // owned, code 510 only
   // Owned; made ready by the message thread for some editor records.
   COMMAND_POST_Work *work = nullptr;
   // The pool room of an engine record; null for a record made with new.
   COMMAND_POST_Storage *storage = nullptr;

private:
   ~COMMAND_POST ();
   bool payload_in_room () const;
   friend void COMMAND_POST_release (COMMAND_POST *record);
   friend struct COMMAND_POST_Storage;
};

// Discards a record with everything it owns; null is ignored.
void COMMAND_POST_release (COMMAND_POST *record);

// A new text buffer of size bytes (made with new []) holding text, cut at a
// character boundary so that it ends with a zero within the buffer. Not for
// the audio thread: engine posts copy their texts (set_text_copy).
char *COMMAND_new_Text (const char *text, size_t size);

// Discards every record of the list and empties it.
void COMMAND_POST_delete_list (std::vector <COMMAND_POST *> &list);

// Appends the records of the list whose code takes part in the exchange to
// out, in order, discards any other, and empties the list.
void COMMAND_POST_move_list (std::vector <COMMAND_POST *> &list, std::vector <COMMAND_POST *> &out);
