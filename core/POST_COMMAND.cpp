/*
 * Posts message records to a holder's list, appending a new one or refreshing one that still waits
 * there. The text and signal forms go through ___POST, as does the taken form when it has no
 * record. Nothing here locks the list, so callers must keep other threads off it meanwhile.
 */
#include "core/POST_COMMAND.h"

#include "core/COMMAND_POST.h"
#include "core/COMMAND_POST_Pool.h"

namespace
{

// Overwrites the payload pointer without freeing it, so the record must not own one on arrival.
void fill (COMMAND_POST &record, bool sender, int code, int a, int b, int c, int d, void *payload)
{
   record.sender = sender;
   record.code = code;
   record.pending = true;
   record.a = a;
   record.b = b;
   record.c = c;
   record.d = d;
   record.payload = payload;
}

void fill_values (COMMAND_POST &record, float f1, float f2, float f3, int i1, int i2, int i3, char *text)
{
   record.f1 = f1;
   record.f2 = f2;
   record.f3 = f3;
   record.i1 = i1;
   record.i2 = i2;
   record.i3 = i3;
   record.text = text;
}

} // namespace

COMMAND_POST *POST_COMMAND::___POST (bool sender, int code, bool coalesce, int a, int b, int c, int d,
                                     float f1, float f2, float f3, int i1, int i2, int i3, void *payload, char *text)
{
   // Two coalescing posts to one target with f1 0.2, then 0.7, leave a single record holding 0.7.
   COMMAND_POST *record = coalesce ? find_pending (code, a, b, c, d) : nullptr;
   if (record != nullptr)
   {
      // Must precede fill_values, which overwrites the text pointer and would leak the old text.
      record->free_text ();
      // The record keeps its own payload; what it was given cannot be posted.
      COMMAND_POST_delete_Void_Pointer_From_Command (code, payload);
   }
   else
   {
      // Plain new throws on failure, so null can only come from the pool.
      record = (post_pool != nullptr) ? post_pool->take () : new COMMAND_POST;
      if (record == nullptr)
      {
         // The pool counted the drop.
         COMMAND_POST_delete_Void_Pointer_From_Command (code, payload);
         // Ownership passes even when the post fails: callers must not touch payload or text
         // afterwards.
         delete [] text;
         return nullptr;
      }
      fill (*record, sender, code, a, b, c, d, payload);
      POST_list.push_back (record);
   }
   fill_values (*record, f1, f2, f3, i1, i2, i3, text);
   return record;
}

COMMAND_POST *POST_COMMAND::___POST_Taken (COMMAND_POST *&record, bool sender, int code, int a, int b, int c, int d,
                                           float f1, float f2, float f3, int i1, int i2, int i3, void *payload,
                                           char *text)
{
   if (record == nullptr)
      return ___POST (sender, code, false, a, b, c, d, f1, f2, f3, i1, i2, i3, payload, text);
   COMMAND_POST *posted = record;
   // Clears the caller's pointer, so the same record cannot be posted twice.
   record = nullptr;
   fill (*posted, sender, code, a, b, c, d, payload);
   fill_values (*posted, f1, f2, f3, i1, i2, i3, text);
   POST_list.push_back (posted);
   return posted;
}

COMMAND_POST *POST_COMMAND::___POST_Text (bool sender, int code, bool coalesce, int a, int b, int c, int d,
                                          float f1, float f2, float f3, int i1, int i2, int i3, const char *text)
{
   COMMAND_POST *record = ___POST (sender, code, coalesce, a, b, c, d, f1, f2, f3, i1, i2, i3, nullptr, nullptr);
   if (record != nullptr)
      record->set_text_copy (text);
   return record;
}

void POST_COMMAND::___POST_Signal (int code)
{
   ___POST (false, code, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
}

COMMAND_POST *POST_COMMAND::find_pending (int code, int a, int b, int c, int d) const
{
   // Posts append at the back, so the first match is the oldest. The sender flag is not compared:
   // a coalesced record keeps its first one.
   for (COMMAND_POST *record : POST_list)
   {
      if (   record->pending && record->d == d && record->b == b && record->c == c
          && record->a == a && record->code == code)
      {
         return record;
      }
   }
   return nullptr;
}
