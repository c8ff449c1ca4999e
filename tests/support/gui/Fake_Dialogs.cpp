/*
 * Stands in for the editor's dialogs with a record and a queue. Opening a dialog appends what was
 * asked to calls and a closure to _open, then returns. The closures run when the test calls
 * answer_all or answer_oldest, and the scripted answer is taken only then, so a test may add it
 * after the dialog has opened.
 */
#include "support/gui/Fake_Dialogs.h"

namespace velq_test
{

// Has a single outcome, so it takes nothing from the script.
void Fake_Dialogs::message_box (const juce::String &title, const juce::String &text, std::function <void ()> done)
{
   calls.push_back ({ Kind::message_box, title, text, {}, {} });
   _open.push_back ({ Kind::message_box, [done] {
                        if (done)
                           done ();
                     } });
}

void Fake_Dialogs::ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done)
{
   calls.push_back ({ Kind::ok_cancel, title, text, {}, {} });
   _open.push_back ({ Kind::ok_cancel, [this, done] {
                        // Taken even when there is no callback, so the script keeps step with the
                        // dialogs. With answers holding just 1, the first of two questions gets
                        // true and the second false.
                        const int answer = next_answer ();
                        if (done)
                           done (answer != 0);
                     } });
}

void Fake_Dialogs::popup_menu (const juce::PopupMenu &menu, std::function <void (int)> done, juce::Component *target)
{
   Call call { Kind::popup_menu, {}, {}, {}, {} };
   call.target = target;
   // Lists the top level only: a sub-menu shows as its own entry, without the items inside it.
   for (juce::PopupMenu::MenuItemIterator it (menu); it.next ();)
   {
      call.items.add (it.getItem ().text);
      call.ids.add (it.getItem ().itemID);
   }
   calls.push_back (call);
   _open.push_back ({ Kind::popup_menu, [this, done] {
                        const int answer = next_answer ();
                        if (done)
                           done (answer);
                     } });
}

// The folder and the patterns are not recorded.
void Fake_Dialogs::choose_files (const juce::String &title, const juce::File &, const juce::String &,
                                 std::function <void (const juce::Array <juce::File> &)> done)
{
   calls.push_back ({ Kind::choose_files, title, {}, {}, {} });
   _open.push_back ({ Kind::choose_files, [this, done] {
                        juce::Array <juce::File> chosen;
                        if (! files.empty ())
                        {
                           chosen = files.front ();
                           files.pop_front ();
                        }
                        if (done)
                           done (chosen);
                     } });
}

// Open menus and choosers do not count.
bool Fake_Dialogs::box_waiting () const
{
   for (const Open &open : _open)
      if (open.kind == Kind::message_box || open.kind == Kind::ok_cancel)
         return true;
   return false;
}

int Fake_Dialogs::next_answer ()
{
   if (answers.empty ())
      return 0;
   const int answer = answers.front ();
   answers.pop_front ();
   return answer;
}

int Fake_Dialogs::answer_all ()
{
   int count = 0;
   while (! _open.empty ())
   {
      // Taken off the queue before it runs, because the callback may open another dialog or ask
      // box_waiting, which must no longer see this one. A box whose callback opens a menu makes
      // the loop run twice and return 2.
      const std::function <void ()> answer = std::move (_open.front ().answer);
      _open.pop_front ();
      answer ();
      ++count;
   }
   return count;
}

bool Fake_Dialogs::answer_oldest ()
{
   if (_open.empty ())
      return false;
   const std::function <void ()> answer = std::move (_open.front ().answer);
   _open.pop_front ();
   answer ();
   return true;
}

} // namespace velq_test
