#pragma once

#include <vector>

struct COMMAND_POST;

// A holder of an outgoing list of message records: the processor, every node
// of the slot tree and the editor's components. The exchange empties the
// list; its destructor leaves records still in it to the holder.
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
   void ___POST (bool sender, int code, bool coalesce, int a, int b, int c, int d,
                 float f1, float f2, float f3, int i1, int i2, int i3, void *payload, char *text);
   // A record without target (-1) or values: a plain signal to the editor.
   void ___POST_Signal (int code);
   // The oldest pending record with that code and target; null when none.
   COMMAND_POST *find_pending (int code, int a, int b, int c, int d) const;

   std::vector <COMMAND_POST *> POST_list;
};
