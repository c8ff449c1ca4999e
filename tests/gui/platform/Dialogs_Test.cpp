/*
 * Drives the JUCE dialogs on the test's display, then the scripted fake that stands in for them
 * elsewhere. A dialog call returns at once and its answer comes later through a continuation, so
 * each test opens a dialog, finds its window, dismisses it and pumps messages until the answer is
 * in. Alert boxes are looked up among the desktop's components because they are not modal; the
 * menu and the file chooser are found through the modal manager. The fake needs no messages: it
 * records its calls and answers them from a script when told to.
 */
#include "gui/platform/Dialogs.h"

#include "support/gui/Fake_Dialogs.h"
#include "support/gui/Message_Pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{

// Index 0 is the frontmost modal component; null means that nothing is modal.
juce::Component *modal ()
{
   auto *manager = juce::ModalComponentManager::getInstance ();
   return (manager->getNumModalComponents () > 0) ? manager->getModalComponent (0) : nullptr;
}

// Callers assert the result before they go on, since modal () may still be null if the wait gives
// up.
bool wait_for_modal ()
{
   return velq_test::pump_messages_until ([] { return modal () != nullptr; });
}

// The boxes showing on the desktop.
std::vector <juce::AlertWindow *> shown_boxes ()
{
   std::vector <juce::AlertWindow *> boxes;
   auto &desktop = juce::Desktop::getInstance ();
   // Other windows may lie on the desktop too, so the cast picks out the alert boxes, and a box
   // that is hidden but not yet removed does not count.
   for (int i = 0; i < desktop.getNumComponents (); ++i)
      if (auto *box = dynamic_cast <juce::AlertWindow *> (desktop.getComponent (i)); box != nullptr && box->isVisible ())
         boxes.push_back (box);
   return boxes;
}

// The box showing on the desktop, if any.
juce::AlertWindow *shown_box ()
{
   const std::vector <juce::AlertWindow *> boxes = shown_boxes ();
   // The first in desktop order, which is unambiguous as long as boxes show one at a time;
   // BoxesShowOneAtATimeInTheOrderAsked checks that through shown_boxes ().
   return boxes.empty () ? nullptr : boxes.front ();
}

} // namespace

TEST (Juce_Dialogs, MessageBoxRunsItsContinuationWhenDismissed)
{
   Juce_Dialogs dialogs;
   int done = 0;
   dialogs.message_box ("Failed to Load...", "Could not load Preset...(error 1)", [&done] { ++done; });
   EXPECT_EQ (done, 0);
   // No pumping before this: the box must be on the desktop by the time message_box returns.
   auto *box = shown_box ();
   ASSERT_NE (box, nullptr);
   EXPECT_EQ (box->getName (), "Failed to Load...");
   // Running the message loop alone must not answer; the continuation waits for the user.
   velq_test::pump_messages (20);
   EXPECT_EQ (done, 0);

   // Called through Component, where keyPressed is public; the call is virtual, so the box's own
   // handler still runs.
   EXPECT_TRUE (static_cast <juce::Component *> (box)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
   EXPECT_TRUE (velq_test::pump_messages_until ([&done] { return done > 0; }));
   // The wait above ends at the first answer. Pumping on gives a wrongly repeated continuation
   // time to show up as a count of 2.
   velq_test::pump_messages (20);
   EXPECT_EQ (done, 1);
   EXPECT_EQ (shown_box (), nullptr);
}

TEST (Juce_Dialogs, OkCancelAnswersThroughItsContinuation)
{
   Juce_Dialogs dialogs;
   // Each button; Return, Escape and the window's close as its peer hands
   // them to the box.
   const std::vector <std::pair <std::function <void (juce::Component &)>, bool>> cases {
      { [] (juce::Component &box) { static_cast <juce::AlertWindow &> (box).triggerButtonClick ("OK"); }, true },
      { [] (juce::Component &box) { static_cast <juce::AlertWindow &> (box).triggerButtonClick ("Cancel"); }, false },
      { [] (juce::Component &box) { box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, true },
      { [] (juce::Component &box) { box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
      { [] (juce::Component &box) { box.userTriedToCloseWindow (); }, false },
   };
   for (size_t i = 0; i < cases.size (); ++i)
   {
      SCOPED_TRACE (i);
      int answers = 0;
      // Starts as the opposite of the expected answer, so a continuation that passes the wrong
      // value, or none, cannot match by luck: the Cancel cases start from true.
      bool ok = ! cases [i].second;
      dialogs.ok_cancel ("Delete All Current Shapes ?", "Start with this morph shape ?", [&] (bool b) {
         ok = b;
         ++answers;
      });
      auto *box = shown_box ();
      ASSERT_NE (box, nullptr);
      cases [i].first (*box);
      EXPECT_TRUE (velq_test::pump_messages_until ([&answers] { return answers > 0; }));
      velq_test::pump_messages (20);
      EXPECT_EQ (answers, 1);
      EXPECT_EQ (ok, cases [i].second);
      // The box must be gone before the next round, or shown_box () would hand that round the old
      // one.
      EXPECT_EQ (shown_box (), nullptr);
   }
}

// A host's wrapper that finds a modal component when it closes the editor
// keeps the editor alive past the close (and unloading then crashed). The
// boxes go with the editor's dialogs, as a Cancel: nothing answers.
TEST (Juce_Dialogs, OpenBoxesLeaveNothingModalAndGoWithTheDialogs)
{
   int answers = 0;
   {
      Juce_Dialogs dialogs;
      dialogs.ok_cancel ("Replace Preset ?", "Lead already exists.", [&answers] (bool) { ++answers; });
      // This one queues behind the question. Both continuations add to the same counter, so a
      // stray answer from either shows.
      dialogs.message_box ("Preset Name too Short", "Please enter at least 1 character", [&answers] { ++answers; });
      velq_test::pump_messages (50);
      EXPECT_NE (shown_box (), nullptr);
      // Checked while a box is showing, since that is when a host would close the editor.
      EXPECT_EQ (juce::Component::getCurrentlyModalComponent (), nullptr);
      // Nothing is pumped between this click and the end of the scope, so dialogs is destroyed
      // before the answer is delivered. Even a pressed OK must then be dropped.
      shown_box ()->triggerButtonClick ("OK");
   }
   // Checked before any pumping: destroying the dialogs takes the box off the desktop at once,
   // without help from the message loop.
   EXPECT_EQ (shown_box (), nullptr);
   // Lets callbacks that are still queued run. The counter outlives the dialogs, so a late answer
   // would be counted here.
   velq_test::pump_messages (50);
   EXPECT_EQ (answers, 0);
}

// A box asked for while another waits for its answer opens once that one
// has it, as after a modal box: never stacked over it. Each answer runs its
// own continuation.
TEST (Juce_Dialogs, BoxesShowOneAtATimeInTheOrderAsked)
{
   Juce_Dialogs dialogs;
   std::vector <juce::String> answered;
   dialogs.ok_cancel ("Replace Preset ?", "Lead already exists.", [&] (bool ok) {
      answered.push_back (ok ? "replace" : "keep");
   });
   dialogs.message_box ("Failed to Save...", "There was an error saving this file.(error 7)", [&] {
      answered.push_back ("failed");
   });
   dialogs.message_box ("Failed to Load...", "Could not load Preset...(error 1)", [&] { answered.push_back ("load"); });
   // All three are asked for before the first is answered, so each pass must find just the next
   // one in line.
   for (const char *title : { "Replace Preset ?", "Failed to Save...", "Failed to Load..." })
   {
      SCOPED_TRACE (title);
      velq_test::pump_messages (20);
      const std::vector <juce::AlertWindow *> boxes = shown_boxes ();
      ASSERT_EQ (boxes.size (), 1u);
      EXPECT_EQ (boxes [0]->getName (), title);
      // Taken before the click so that the wait ends at this box's answer: the first pass waits
      // for the size to go from 0 to 1, the second from 1 to 2.
      const size_t before = answered.size ();
      boxes [0]->triggerButtonClick ("OK");
      EXPECT_TRUE (velq_test::pump_messages_until ([&] { return answered.size () > before; }));
   }
   velq_test::pump_messages (20);
   EXPECT_TRUE (shown_boxes ().empty ());
   EXPECT_EQ (answered, (std::vector <juce::String> { "replace", "failed", "load" }));
}

// Given the editor, both kinds of box open centred on it, wherever it lies on
// the screen (1600 x 1000 here), not at the screen's centre; a box that
// waited for the one before it finds the editor where it has moved since.
TEST (Juce_Dialogs, BoxesOpenCentredOnTheEditor)
{
   juce::Component editor;
   // Centre at (40 + 450, 640 + 120) = (490, 760), well away from the screen's centre at (800,
   // 500), so a box centred on the screen fails the check.
   editor.setBounds (40, 640, 900, 240);
   editor.addToDesktop (0);
   editor.setVisible (true);
   Juce_Dialogs dialogs;
   dialogs.centre_on (&editor);
   // The empty continuations are allowed: dismissing such a box just runs nothing.
   dialogs.message_box ("Failed to Save...", "Could not save the preset.", {});
   dialogs.ok_cancel ("Replace Preset ?", "Lead already exists.", {});
   for (int i = 0; i < 2; ++i)
   {
      SCOPED_TRACE (i);
      ASSERT_TRUE (velq_test::pump_messages_until ([] { return shown_box () != nullptr; }));
      auto *box = shown_box ();
      // Read anew in each pass, because the editor moves at the end of the first.
      const juce::Point <int> centre = editor.getScreenBounds ().getCentre ();
      // One pixel of tolerance covers the rounding when an odd size is halved.
      EXPECT_NEAR (box->getScreenBounds ().getCentreX (), centre.x, 1);
      EXPECT_NEAR (box->getScreenBounds ().getCentreY (), centre.y, 1);
      // Moved before the first box is dismissed, so the waiting question opens after the move. Its
      // expected centre is (790, 360); a position remembered from the time of asking would give
      // (490, 760).
      editor.setTopLeftPosition (editor.getX () + 300, editor.getY () - 400);
      EXPECT_TRUE (static_cast <juce::Component *> (box)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
   }
   EXPECT_TRUE (velq_test::pump_messages_until ([] { return shown_box () == nullptr; }));
}

TEST (Juce_Dialogs, DismissedMenuAnswersZero)
{
   Juce_Dialogs dialogs;
   juce::PopupMenu menu;
   menu.addItem (1, "INSERT THIS MORPH");
   menu.addItem (2, "START WITH THIS MORPH");
   // Neither an item's id nor the 0 of a dismissed menu, so -1 means that no answer has come yet.
   int chosen = -1;
   dialogs.popup_menu (menu, [&chosen] (int id) { chosen = id; });
   ASSERT_TRUE (wait_for_modal ());
   EXPECT_EQ (chosen, -1);
   juce::PopupMenu::dismissAllActiveMenus ();
   EXPECT_TRUE (velq_test::pump_messages_until ([&chosen] { return chosen >= 0; }));
   EXPECT_EQ (chosen, 0);
}

TEST (Juce_Dialogs, CancelledChooserAnswersNoFiles)
{
   Juce_Dialogs dialogs;
   int answers = 0;
   // Starts with one file, so an empty array at the end proves that the continuation ran and
   // passed no files.
   juce::Array <juce::File> chosen { juce::File ("/tmp") };
   dialogs.choose_files ("Load Packs", juce::File::getSpecialLocation (juce::File::tempDirectory), "*.zip",
                         [&] (const juce::Array <juce::File> &files) {
                            chosen = files;
                            ++answers;
                         });
   ASSERT_TRUE (wait_for_modal ());
   // Ends the chooser's modal state with 0, the result of a cancel.
   modal ()->exitModalState (0);
   EXPECT_TRUE (velq_test::pump_messages_until ([&answers] { return answers > 0; }));
   EXPECT_EQ (answers, 1);
   EXPECT_TRUE (chosen.isEmpty ());
}

TEST (Fake_Dialogs, RecordsAndAnswersByScriptInOrder)
{
   velq_test::Fake_Dialogs dialogs;
   // The menu takes the 2 and the question it opens takes the 1. The message box uses up no
   // answer, or the question would run out of script and log "cancel".
   dialogs.answers = { 2, 1 };
   dialogs.files.push_back ({ juce::File ("/tmp/a.zip"), juce::File ("/tmp/b.zip") });

   std::vector <juce::String> log;
   juce::PopupMenu menu;
   menu.addItem (1, "INSERT THIS MORPH");
   menu.addItem (2, "START WITH THIS MORPH");
   dialogs.popup_menu (menu, [&] (int id) {
      log.push_back ("menu " + juce::String (id));
      // A question that the answer opens is answered in the same pass.
      dialogs.ok_cancel ("Delete All Current Shapes ?", "", [&] (bool ok) { log.push_back (ok ? "ok" : "cancel"); });
   });
   dialogs.choose_files ("Load Packs", {}, "*.zip", [&] (const juce::Array <juce::File> &files) {
      log.push_back ("files " + juce::String (files.size ()));
   });
   dialogs.message_box ("Failed to Load...", "Could not load Preset...(error 1)", [&] { log.push_back ("box"); });
   EXPECT_TRUE (log.empty ());
   // Until answer_all the fake only records calls and holds their continuations.
   EXPECT_EQ (dialogs.open_count (), 3);

   // The three open calls and the question that the menu's answer adds on the way.
   EXPECT_EQ (dialogs.answer_all (), 4);
   // The question joins the end of the queue, so it is answered after the files and the box
   // although the menu came first.
   const std::vector <juce::String> expected { "menu 2", "files 2", "box", "ok" };
   EXPECT_EQ (log, expected);
   ASSERT_EQ (dialogs.calls.size (), 4u);
   EXPECT_EQ (dialogs.calls [0].kind, velq_test::Fake_Dialogs::Kind::popup_menu);
   EXPECT_EQ (dialogs.calls [0].items, juce::StringArray ({ "INSERT THIS MORPH", "START WITH THIS MORPH" }));
   EXPECT_EQ (dialogs.calls [2].text, "Could not load Preset...(error 1)");
   EXPECT_EQ (dialogs.calls [3].title, "Delete All Current Shapes ?");

   // Out of script: Cancel.
   bool answer = true;
   // The script is used up by now. The flag starts true so that the false must come from the fake.
   dialogs.ok_cancel ("Q", "", [&answer] (bool ok) { answer = ok; });
   dialogs.answer_all ();
   EXPECT_FALSE (answer);
}
