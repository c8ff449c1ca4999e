#pragma once

#include "gui/platform/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace velq_test
{

// Records every dialog the editor opens and answers them when the test
// says so, from a script. Like the real ones, no call answers at once.
class Fake_Dialogs : public Dialogs
{
public:
   enum class Kind
   {
      message_box,
      ok_cancel,
      popup_menu,
      choose_files
   };

   struct Call
   {
      Kind kind;
      juce::String title;
      juce::String text;
      // Pop-up menus: the items' texts and ids, in order.
      juce::StringArray items;
      juce::Array <int> ids;
      // Pop-up menus: the component the menu is attached to, if any.
      juce::Component *target = nullptr;
   };

   void message_box (const juce::String &title, const juce::String &text, std::function <void ()> done) override;
   void ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done) override;
   void popup_menu (const juce::PopupMenu &menu, std::function <void (int)> done,
                    juce::Component *target = nullptr) override;
   void choose_files (const juce::String &title, const juce::File &folder, const juce::String &patterns,
                      std::function <void (const juce::Array <juce::File> &)> done) override;
   // A message box or question is open.
   bool box_waiting () const override;

   // Answers the open dialogs in the order they opened, those that the
   // answers open included: OK/Cancel and menus take the next scripted
   // answer (Cancel and 0 when the script is out), choosers the next
   // scripted files (none when out). Returns how many were answered.
   int answer_all ();
   // Answers the oldest open dialog only, so that a test can act while
   // the one it opens is open; false when none is open.
   bool answer_oldest ();
   int open_count () const { return int (_open.size ()); }

   std::vector <Call> calls;
   std::deque <int> answers;
   std::deque <juce::Array <juce::File>> files;

private:
   // The next scripted answer; 0 (Cancel, no item) when the script is out.
   int next_answer ();

   struct Open
   {
      Kind kind;
      std::function <void ()> answer;
   };

   std::deque <Open> _open;
};

} // namespace velq_test
