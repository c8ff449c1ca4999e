/*
 * Checks how commands are queued as records and how a record is freed with all it owns. A post
 * either appends a record or, when asked to coalesce, writes its values into a pending one with
 * the same code and target. Payload and text pass to the queue with the call, so the tests
 * allocate them afresh and leave the freeing to the holder or to the release call. Codes are often
 * given as bare numbers, which pins the numeric values as well as the behaviour.
 */
#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/FFX_SG_STATE.h"
#include "core/POST_COMMAND.h"
#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Makes a heap copy, terminator included, because whoever receives the text frees it; a literal
// could not be handed over.
char *new_text (const char *s)
{
   char *t = new char [std::strlen (s) + 1];
   std::strcpy (t, s);
   return t;
}

// A holder that discards what is left in its list, as every real holder does.
struct Holder : POST_COMMAND
{
   ~Holder () { COMMAND_POST_delete_list (POST_list); }
};

// Posts with -1 for a, b and c, and for d unless given, so that two calls share a target and can
// coalesce. Ownership of the text goes with the call.
void post_meter (Holder &h, bool coalesce, float f1, float f2, char *text = nullptr, int d = -1)
{
   h.___POST (false, CMD_GUI_INPUT_METER, coalesce, -1, -1, -1, d, f1, f2, 0.f, 0, 0, 0, nullptr, text);
}

TEST (POST_COMMAND, CoalescedMeterKeepsOnePendingRecordWithTheNewestValues)
{
   Holder h;
   // The list is still empty, so this coalescing post finds no match and appends; the next one
   // overwrites its record.
   post_meter (h, true, 0.1f, 0.2f, new_text ("first"));
   post_meter (h, true, 0.7f, 0.8f, new_text ("second"));
   ASSERT_EQ (h.POST_list.size (), 1u);
   const COMMAND_POST &r = *h.POST_list [0];
   EXPECT_EQ (r.code, 507);
   EXPECT_TRUE (r.pending);
   EXPECT_FALSE (r.sender);
   EXPECT_EQ (r.f1, 0.7f);
   EXPECT_EQ (r.f2, 0.8f);
   EXPECT_STREQ (r.text, "second");

   // A plain post of the same code appends.
   post_meter (h, false, 0.3f, 0.4f);
   ASSERT_EQ (h.POST_list.size (), 2u);
   EXPECT_EQ (h.POST_list [1]->f1, 0.3f);
   EXPECT_EQ (h.POST_list [0]->f1, 0.7f);

   // A null text replaces (and frees) the pending record's text.
   post_meter (h, true, 0.5f, 0.6f, nullptr);
   // Both records now match and are pending. The count stays at two and the first one takes the
   // values, so the search settles on the earliest match.
   ASSERT_EQ (h.POST_list.size (), 2u);
   EXPECT_EQ (h.POST_list [0]->text, nullptr);
   EXPECT_EQ (h.POST_list [0]->f1, 0.5f);
}

TEST (POST_COMMAND, CoalescingMatchesOnlyAPendingRecordWithTheSameCodeAndTarget)
{
   struct Case
   {
      const char *what;
      int code, a, b, c, d;
      bool pending;
      size_t records_after;
   };
   // The first row matches in everything; each other row differs from the second post in one
   // property, so a failure points to the condition that was ignored.
   const Case cases [] =
   {
      { "same",               532, 0, 3, 0, 7, true,  1 },
      { "not pending",        532, 0, 3, 0, 7, false, 2 },
      { "other code",         507, 0, 3, 0, 7, true,  2 },
      { "other a",            532, 1, 3, 0, 7, true,  2 },
      { "other b",            532, 0, 4, 0, 7, true,  2 },
      { "other c",            532, 0, 3, 1, 7, true,  2 },
      { "other d",            532, 0, 3, 0, 8, true,  2 },
   };
   for (const Case &k : cases)
   {
      SCOPED_TRACE (k.what);
      Holder h;
      h.___POST (false, k.code, false, k.a, k.b, k.c, k.d, 0.25f, 0.f, 0.f, 1, 2, 3, nullptr, nullptr);
      // A reader clears this flag once it has handled a record. Such a record must not take new
      // values, since nobody would look at it again.
      h.POST_list [0]->pending = k.pending;
      h.___POST (false, 532, true, 0, 3, 0, 7, 0.75f, 0.f, 0.f, 4, 5, 6, nullptr, nullptr);
      ASSERT_EQ (h.POST_list.size (), k.records_after);
      // Holds for both outcomes: after a merge the last record is the one rewritten, otherwise it
      // is the one appended. Either way it carries the second post's values.
      const COMMAND_POST &last = *h.POST_list.back ();
      EXPECT_EQ (last.f1, 0.75f);
      EXPECT_EQ (last.i1, 4);
      EXPECT_EQ (last.i3, 6);
   }
}

TEST (POST_COMMAND, CoalescingKeepsTheRecordsPayloadAndPlace)
{
   Holder h;
   auto *shape = new TAVO_SHAPE_Store ();
   h.___POST (false, 510, false, 0, 2, 0, 1, 0.f, 0.f, 0.f, 0, 0, 0, shape, nullptr);
   // A record of another code behind the first shows whether the merge keeps the order: the 510
   // record must still be at index 0 afterwards.
   h.___POST (false, 507, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
   // A payload handed to a coalescing post cannot be stored and is freed.
   h.___POST (false, 510, true, 0, 2, 0, 1, 0.5f, 0.f, 0.f, 9, 0, 0, new TAVO_SHAPE_Store (), nullptr);
   ASSERT_EQ (h.POST_list.size (), 2u);
   EXPECT_EQ (h.POST_list [0]->code, 510);
   // The merge updates the numbers, here i1 from 0 to 9, but leaves the first payload attached.
   EXPECT_EQ (h.POST_list [0]->payload, shape);
   EXPECT_EQ (h.POST_list [0]->i1, 9);
}

// Each payload kind, with text and state record, is freed with its record;
// the leak checker of the sanitizer build sees anything left behind.
TEST (COMMAND_POST, DiscardFreesPayloadByCodeTextAndExtra)
{
   struct Case
   {
      int code;
      COMMAND_PAYLOAD kind;
   };
   const Case cases [] =
   {
      { 504, COMMAND_PAYLOAD::shape }, { 510, COMMAND_PAYLOAD::shape }, { 511, COMMAND_PAYLOAD::shape },
      { 527, COMMAND_PAYLOAD::shape }, { 529, COMMAND_PAYLOAD::shape }, { 1012, COMMAND_PAYLOAD::shape },
      { 1013, COMMAND_PAYLOAD::shape }, { 1023, COMMAND_PAYLOAD::shape }, { 1024, COMMAND_PAYLOAD::shape },
      { 1025, COMMAND_PAYLOAD::shape }, { 1029, COMMAND_PAYLOAD::shape }, { 1030, COMMAND_PAYLOAD::shape },
      { 523, COMMAND_PAYLOAD::generator }, { 524, COMMAND_PAYLOAD::generator }, { 1026, COMMAND_PAYLOAD::generator },
      { 1032, COMMAND_PAYLOAD::order }, { 539, COMMAND_PAYLOAD::editor_feed },
      { 509, COMMAND_PAYLOAD::element_list }, { 1010, COMMAND_PAYLOAD::text },
      { 507, COMMAND_PAYLOAD::none }, { 1014, COMMAND_PAYLOAD::none }, { 42, COMMAND_PAYLOAD::none },
   };
   for (const Case &k : cases)
   {
      SCOPED_TRACE (k.code);
      // Asserted before anything is allocated: the release picks the payload's type by code, so
      // going on with a wrong kind would free it as something else.
      ASSERT_EQ (COMMAND_get_Payload_Kind (k.code), k.kind);

      auto *r = new COMMAND_POST;
      r->code = k.code;
      r->text = new_text ("label");
      switch (k.kind)
      {
      case COMMAND_PAYLOAD::shape:
      {
         auto *shape = new TAVO_SHAPE_Store ();
         shape->add_segment (0.f, 0.f, 0.5f, 0.5f, 0.5f, 1.f);
         r->payload = shape;
         break;
      }
      case COMMAND_PAYLOAD::generator:
      {
         auto *g = new SG ();
         g->add_child (1, 0, 2, -1, 0.f, false);
         r->payload = g;
         break;
      }
      case COMMAND_PAYLOAD::order:
         // Allocated as an array, so it must be freed as one; the seven entries not listed are
         // zero.
         r->payload = new int32_t [10] { 2, 0, 1 };
         break;
      case COMMAND_PAYLOAD::editor_feed:
         r->payload = new SG_EDITOR_SGC_FOR_GUI_UPDATE ();
         break;
      case COMMAND_PAYLOAD::element_list:
      {
         auto *list = new std::vector <FFX_Element *> ();
         for (int i = 0; i < 3; ++i)
         {
            auto *e = new FFX_Element ();
            // The middle element has no curve, so the release meets both cases while it frees the
            // list, its elements and their curves.
            e->FFX_CURVE = (i == 1) ? nullptr : new TAVO_SHAPE_Store ();
            list->push_back (e);
         }
         r->payload = list;
         break;
      }
      case COMMAND_PAYLOAD::text:
         // A second text beside the label above: payload and text are separate allocations, and
         // both must go.
         r->payload = new_text ("VELQ Variz Vostane_PRESET:");
         break;
      case COMMAND_PAYLOAD::none:
         break;
      }
      // The other codes go without a state record, so the release also runs with none attached.
      if (k.code == 510)
      {
         r->extra = new FFX_SG_STATE ();
      }
      COMMAND_POST_release (r);
   }
}

} // namespace
