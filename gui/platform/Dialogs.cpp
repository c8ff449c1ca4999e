#include "gui/platform/Dialogs.h"

#include <algorithm>

// The framework's synchronous boxes, menus and choosers exist only with
// modal loops, which a plug-in inside a host may not run.
static_assert (JUCE_MODAL_LOOPS_PERMITTED == 0, "the editor shows its dialogs asynchronously");

// A box of the framework's look whose buttons, Return and Escape answer
// through on_answer, later on the message thread, as a modal box's end would.
class Juce_Dialogs::Box : public juce::AlertWindow
{
public:
   Box (const juce::String &title, const juce::String &text, juce::MessageBoxIconType icon, juce::Component *centre)
      : juce::AlertWindow (title, text, icon, centre)
   {
   }

   void add_answer (const juce::String &name, int value, const juce::KeyPress &key, const juce::KeyPress &other = {})
   {
      addButton (name, value, key, other);
      for (juce::Component *child : getChildren ())
         if (auto *button = dynamic_cast <juce::Button *> (child); button != nullptr && button->getCommandID () == value)
            button->onClick = [this, value] { answer (value); };
   }

   bool keyPressed (const juce::KeyPress &key) override
   {
      if (key == juce::KeyPress (juce::KeyPress::escapeKey))
      {
         answer (0);
         return true;
      }
      return juce::AlertWindow::keyPressed (key);
   }

   void userTriedToCloseWindow () override { answer (0); }

   std::function <void (int)> on_answer;

private:
   void answer (int value)
   {
      if (answered)
         return;
      answered = true;
      setVisible (false);
      juce::MessageManager::callAsync ([self = juce::Component::SafePointer <Box> (this), value] {
         if (self == nullptr || ! self->on_answer)
            return;
         const std::function <void (int)> run = std::move (self->on_answer);
         run (value);
      });
   }

   bool answered = false;
};

Juce_Dialogs::Juce_Dialogs () = default;

Juce_Dialogs::~Juce_Dialogs () = default;

void Juce_Dialogs::centre_on (juce::Component *component)
{
   _centre = component;
}

void Juce_Dialogs::show_box (std::unique_ptr <Box> box, std::function <void (int)> done)
{
   Box *shown = box.get ();
   shown->on_answer = [this, shown, done = std::move (done)] (int value) {
      _boxes.erase (std::find_if (_boxes.begin (), _boxes.end (),
                                  [shown] (const std::unique_ptr <Box> &b) { return b.get () == shown; }));
      if (done)
         done (value);
   };
   _boxes.push_back (std::move (box));
   shown->setVisible (true);
   shown->toFront (true);
}

void Juce_Dialogs::message_box (const juce::String &title, const juce::String &text, std::function <void ()> done)
{
   auto box = std::make_unique <Box> (title, text, juce::MessageBoxIconType::NoIcon, _centre.getComponent ());
   box->add_answer (TRANS ("OK"), 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
   show_box (std::move (box), [done = std::move (done)] (int) {
      if (done)
         done ();
   });
}

void Juce_Dialogs::ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done)
{
   auto box = std::make_unique <Box> (title, text, juce::MessageBoxIconType::QuestionIcon, _centre.getComponent ());
   box->add_answer (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress ('o'));
   box->add_answer (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('c'));
   show_box (std::move (box), [done = std::move (done)] (int result) {
      if (done)
         done (result != 0);
   });
}

void Juce_Dialogs::popup_menu (const juce::PopupMenu &menu, std::function <void (int)> done, juce::Component *target)
{
   juce::PopupMenu shown (menu);
   juce::PopupMenu::Options options;
   if (target != nullptr)
      options = options.withTargetComponent (target).withMinimumWidth (target->getWidth ());
   shown.showMenuAsync (options, [done = std::move (done)] (int result) {
      if (done)
         done (result);
   });
}

void Juce_Dialogs::choose_files (const juce::String &title, const juce::File &folder, const juce::String &patterns,
                                 std::function <void (const juce::Array <juce::File> &)> done)
{
   _chooser = std::make_unique <juce::FileChooser> (title, folder, patterns);
   const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                   | juce::FileBrowserComponent::canSelectMultipleItems;
   _chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser &chooser) {
      if (done)
         done (chooser.getResults ());
   });
}
