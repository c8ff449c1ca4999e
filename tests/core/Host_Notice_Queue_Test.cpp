#include "core/Host_Notice_Queue.h"

#include "support/TempUserFolder.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using velq_test::Processor_Stand_In;

namespace
{

using Notice = Host_Notice_Queue::Notice;

std::vector <Notice> drain (Host_Notice_Queue &q)
{
   std::vector <Notice> out;
   Notice n {};
   while (q.pop (n))
      out.push_back (n);
   return out;
}

} // namespace

// Values and gestures come out in the order they went in; a gesture that
// finds no room for all of its three notices is dropped whole, and the loss
// is told once.
TEST (Host_Notice_Queue, KeepsTheOrderAndNeverSplitsAGesture)
{
   Host_Notice_Queue q;
   q.value (3);
   q.gesture (5);
   q.value (3);
   const std::vector <Notice> first = drain (q);
   ASSERT_EQ (first.size (), 5u);
   const Host_Notice_Queue::Kind kinds [] = { Host_Notice_Queue::VALUE, Host_Notice_Queue::BEGIN, Host_Notice_Queue::VALUE,
                                              Host_Notice_Queue::END, Host_Notice_Queue::VALUE };
   const int indexes [] = { 3, 5, 5, 5, 3 };
   for (size_t i = 0; i < first.size (); ++i)
   {
      EXPECT_EQ (first [i].kind, kinds [i]) << i;
      EXPECT_EQ (first [i].index, indexes [i]) << i;
   }
   EXPECT_FALSE (q.take_overflow ());

   // Two places left: the gesture does not fit, the value after it does.
   for (size_t i = 0; i + 2 < Host_Notice_Queue::CAPACITY; ++i)
      q.value (1);
   q.gesture (7);
   q.value (2);
   const std::vector <Notice> full = drain (q);
   ASSERT_EQ (full.size (), Host_Notice_Queue::CAPACITY - 1);
   EXPECT_EQ (full.back ().index, 2);
   for (const Notice &n : full)
      EXPECT_NE (n.index, 7);
   EXPECT_TRUE (q.take_overflow ());
   EXPECT_FALSE (q.take_overflow ());
}

// The editor's gestures, step by step, into a queue nobody reads for the
// while (a drag of thousands of steps, the host slow): the end of every
// begin that went in goes in too, however many values came between; a
// begin with no room left for its end is lost with its end, and a second
// begin of an open gesture is not told.
TEST (Host_Notice_Queue, EveryBeginThatWentInHasItsEnd)
{
   Host_Notice_Queue q;
   q.notice (4, Host_Notice_Queue::BEGIN, 0.f);
   q.notice (4, Host_Notice_Queue::BEGIN, 0.f);
   q.notice (6, Host_Notice_Queue::BEGIN, 0.f);
   for (int i = 0; i < 3000; ++i)
      q.notice (4 + 2 * (i % 2), Host_Notice_Queue::VALUE, 0.f);
   // No room for another end: this begin is lost, and so is its end.
   q.notice (8, Host_Notice_Queue::BEGIN, 0.f);
   q.notice (8, Host_Notice_Queue::VALUE, 0.f);
   q.notice (8, Host_Notice_Queue::END, 0.f);
   q.notice (6, Host_Notice_Queue::END, 0.f);
   q.notice (4, Host_Notice_Queue::END, 0.f);
   q.notice (4, Host_Notice_Queue::END, 0.f);
   const std::vector <Notice> told = drain (q);
   ASSERT_EQ (told.size (), Host_Notice_Queue::CAPACITY);
   EXPECT_TRUE (q.take_overflow ());
   const auto kind_at = [&] (size_t i) { return std::make_pair (told [i].index, told [i].kind); };
   EXPECT_EQ (kind_at (0), std::make_pair (4, Host_Notice_Queue::BEGIN));
   EXPECT_EQ (kind_at (1), std::make_pair (6, Host_Notice_Queue::BEGIN));
   EXPECT_EQ (kind_at (told.size () - 2), std::make_pair (6, Host_Notice_Queue::END));
   EXPECT_EQ (kind_at (told.size () - 1), std::make_pair (4, Host_Notice_Queue::END));
   for (size_t i = 2; i + 2 < told.size (); ++i)
   {
      EXPECT_EQ (told [i].kind, Host_Notice_Queue::VALUE) << i;
      EXPECT_NE (told [i].index, 8) << i;
   }

   // Read again, the queue takes a whole gesture, step by step.
   q.notice (8, Host_Notice_Queue::BEGIN, 0.f);
   q.notice (8, Host_Notice_Queue::VALUE, 0.f);
   q.notice (8, Host_Notice_Queue::END, 0.f);
   const std::vector <Notice> again = drain (q);
   ASSERT_EQ (again.size (), 3u);
   EXPECT_EQ (again [0].kind, Host_Notice_Queue::BEGIN);
   EXPECT_EQ (again [2].kind, Host_Notice_Queue::END);
   EXPECT_FALSE (q.take_overflow ());
}

// More notices than the queue holds (thousands of MIDI notes between two
// steps of a busy notice thread): the host hears every gesture whole, and
// every parameter's value as it stands.
TEST (Host_Notice_Queue, AfterALossTheHostHearsEveryValueAsItStands)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   p.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   for (size_t i = 0; i < Host_Notice_Queue::CAPACITY; ++i)
   {
      p.param (1).setValue (float (i % 2));
      p.host_notices.gesture (1);
   }
   p.param (0).setValue (0.375f);
   p.host_notices.value (0);
   p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   p.Host_Notices_Send ();

   // Whole gestures, then the value the parameter holds.
   const std::string one = p.host_calls.events (p.param (1));
   ASSERT_GE (one.size (), 4u);
   EXPECT_EQ (one.find_first_not_of ("bve"), std::string::npos);
   EXPECT_EQ (one.size () % 3, 1u);
   for (size_t i = 0; i + 1 < one.size (); i += 3)
      EXPECT_EQ (one.substr (i, 3), "bve") << i;
   EXPECT_EQ (one.back (), 'v');
   for (size_t i = 0; i < p.parameters.size (); ++i)
   {
      const std::vector <float> values = p.host_calls.values (p.param (int (i)));
      ASSERT_FALSE (values.empty ()) << i;
      EXPECT_EQ (values.back (), p.param (int (i)).getValue ()) << i;
   }
   // Nothing more until something changes again.
   p.host_calls.clear ();
   p.Host_Notices_Send ();
   EXPECT_TRUE (p.host_calls.taken ().empty ());
}

// A notice waits for the notice thread; the host meanwhile sets the
// parameter itself. The notice tells what the parameter holds when it
// goes, never the value the host has since replaced.
TEST (Host_Notice_Queue, ANoticeThatWaitedTellsTheValueAsItNowStands)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   p.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   p.param (0).setValue (0.25f);
   p.host_notices.value (0);
   p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   p.set_param (0, 0.75f);
   p.Host_Notices_Send ();
   EXPECT_EQ (p.host_calls.events (p.param (0)), "v");
   EXPECT_EQ (p.host_calls.values (p.param (0)), std::vector <float> { 0.75f });
}
