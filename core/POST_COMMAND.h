#pragma once

#include <vector>

struct COMMAND_POST;
class COMMAND_POST_Pool;

// A holder of an outgoing list of message records: the processor, every node
// of the slot tree and the editor's components. The exchange empties the
// list; its destructor leaves records still in it to the holder. A holder
// with a pool takes its records from it; when the pool has none free, the
// post is dropped (what it was given is freed) and no record is returned.
class POST_COMMAND
{
public:
   POST_COMMAND () = default;
   ~POST_COMMAND () = default;
   POST_COMMAND (const POST_COMMAND &) = delete;
   POST_COMMAND &operator = (const POST_COMMAND &) = delete;

   // Appends a pending record that takes over payload and text. With
   // coalesce set, the oldest pending record with the same code and target
   // takes the new floats, integers and text instead and keeps its payload
   // and place; a payload passed along is then freed.
   // Returns the record posted or updated; null when the post was dropped.
   COMMAND_POST *___POST (bool sender, int code, bool coalesce, int a, int b, int c, int d,
                          float f1, float f2, float f3, int i1, int i2, int i3, void *payload, char *text);
   // The same in a record taken beforehand off the audio thread (which
   // record then becomes null), so that a post the user waits for never
   // finds the pool dry; without one, as ___POST. Never coalesces.
   COMMAND_POST *___POST_Taken (COMMAND_POST *&record, bool sender, int code, int a, int b, int c, int d,
                                float f1, float f2, float f3, int i1, int i2, int i3, void *payload, char *text);
   // The same without payload, with a copy of text (null: none) that
   // allocates nothing in a pooled record.
   COMMAND_POST *___POST_Text (bool sender, int code, bool coalesce, int a, int b, int c, int d,
                               float f1, float f2, float f3, int i1, int i2, int i3, const char *text);
   // A record without target (-1) or values: a plain signal to the editor.
   void ___POST_Signal (int code);
   // The oldest pending record with that code and target; null when none.
   COMMAND_POST *find_pending (int code, int a, int b, int c, int d) const;

   std::vector <COMMAND_POST *> POST_list;
   // Where the holder's records come from; null: made with new.
   COMMAND_POST_Pool *post_pool = nullptr;
};
