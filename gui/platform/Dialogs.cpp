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

// Lies over the editor while a box waits and hands its pointer, wheel and
// keys to nothing; turning to the editor, by a press, a key or its window's
// focus, brings the box back over it, as the framework's modal state would.
class Juce_Dialogs::Hold : public juce::Component, private juce::FocusChangeListener
{
public:
   Hold (juce::Component &editor, std::function <void ()> raise)
      : _raise (std::move (raise))
   {
      setOpaque (false);
      setInterceptsMouseClicks (true, false);
      setWantsKeyboardFocus (true);
      setAlwaysOnTop (true);
      editor.addAndMakeVisible (this);
      setBounds (editor.getLocalBounds ());
      // Keys the editor would have had reach nothing, even where the window
      // manager keeps the focus from the box.
      if (editor.hasKeyboardFocus (true))
         grabKeyboardFocus ();
      juce::Desktop::getInstance ().addFocusChangeListener (this);
   }

   ~Hold () override { juce::Desktop::getInstance ().removeFocusChangeListener (this); }

   void parentSizeChanged () override
   {
      if (juce::Component *editor = getParentComponent ())
         setBounds (editor->getLocalBounds ());
   }

   void mouseDown (const juce::MouseEvent &) override { _raise (); }
   void mouseWheelMove (const juce::MouseEvent &, const juce::MouseWheelDetails &) override {}
   void mouseMagnify (const juce::MouseEvent &, float) override {}

   bool keyPressed (const juce::KeyPress &) override
   {
      _raise ();
      return true;
   }

   bool keyStateChanged (bool) override { return true; }

private:
   // The editor's window got the focus back, and with it whatever had it
   // in there before the box.
   void globalFocusChanged (juce::Component *focused) override
   {
      juce::Component *editor = getParentComponent ();
      if (focused == nullptr || editor == nullptr || ! editor->isParentOf (focused))
         return;
      if (focused != this)
         grabKeyboardFocus ();
      _raise ();
   }

   std::function <void ()> _raise;
};

Juce_Dialogs::Juce_Dialogs () = default;

Juce_Dialogs::~Juce_Dialogs () = default;

void Juce_Dialogs::centre_on (juce::Component *component)
{
   _centre = component;
}

void Juce_Dialogs::show_box (std::unique_ptr <Box> box, std::function <void (int)> done)
{
   Box *asked = box.get ();
   asked->on_answer = [this, asked, done = std::move (done)] (int value) {
      _boxes.erase (std::find_if (_boxes.begin (), _boxes.end (),
                                  [asked] (const std::unique_ptr <Box> &b) { return b.get () == asked; }));
      show_next ();
      // Last: the continuation may open the next box, or end the editor.
      if (done)
         done (value);
   };
   _boxes.push_back (std::move (box));
   if (_boxes.size () == 1)
      show_next ();
}

void Juce_Dialogs::show_next ()
{
   if (_boxes.empty ())
   {
      _hold.reset ();
      return;
   }
   // Held before the box takes the focus, so that the hold does not take it back.
   if (_hold == nullptr && _centre != nullptr)
      _hold = std::make_unique <Hold> (*_centre, [this] { raise_box (); });
   Box &box = *_boxes.front ();
   // The editor may have moved while the box waited.
   if (_centre != nullptr)
      box.centreAroundComponent (_centre, box.getWidth (), box.getHeight ());
   box.setVisible (true);
   box.toFront (true);
}

void Juce_Dialogs::raise_box ()
{
   if (! _boxes.empty () && _boxes.front ()->isVisible ())
      _boxes.front ()->toFront (true);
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
