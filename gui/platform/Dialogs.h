#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>

// Every message box, OK/Cancel question, pop-up menu and file chooser of the
// editor. Each call returns at once; the continuation runs later on the
// message thread, once the user has answered. The editor never opens one
// inside a dispatch loop or a destructor.
class Dialogs
{
public:
   virtual ~Dialogs () = default;

   // A box with one button; done runs when it is dismissed.
   virtual void message_box (const juce::String &title, const juce::String &text, std::function <void ()> done) = 0;
   // OK and Cancel; done gets true for OK.
   virtual void ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done) = 0;
   // The menu at the pointer, or attached to target and at least as wide;
   // done gets the chosen item's id, 0 when dismissed.
   virtual void popup_menu (const juce::PopupMenu &menu, std::function <void (int)> done,
                            juce::Component *target = nullptr) = 0;
   // Opens one or more files; done gets them, none when cancelled.
   virtual void choose_files (const juce::String &title, const juce::File &folder, const juce::String &patterns,
                              std::function <void (const juce::Array <juce::File> &)> done) = 0;
   // A message box or question waits for its answer: the editor takes no
   // other input meanwhile, as behind a host's own dialogs.
   virtual bool box_waiting () const = 0;
};

// The framework's asynchronous boxes, menus and chooser.
class Juce_Dialogs : public Dialogs
{
public:
   Juce_Dialogs ();
   ~Juce_Dialogs () override;

   void message_box (const juce::String &title, const juce::String &text, std::function <void ()> done) override;
   void ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done) override;
   void popup_menu (const juce::PopupMenu &menu, std::function <void (int)> done,
                    juce::Component *target = nullptr) override;
   void choose_files (const juce::String &title, const juce::File &folder, const juce::String &patterns,
                      std::function <void (const juce::Array <juce::File> &)> done) override;
   bool box_waiting () const override { return ! _boxes.empty (); }

   // Boxes open centred on this component (the editor) while it exists: a
   // plug-in's window is no top-level window of the framework, which would
   // otherwise centre them on the screen, away from the editor.
   void centre_on (juce::Component *component);

private:
   class Box;
   class Hold;

   // Boxes of the framework's look, without the framework's modal state: a
   // host's VST wrapper that finds anything modal when it closes the editor
   // keeps the editor and its window alive past the close, and deletes them
   // later from the host's thread while the plug-in's message thread still
   // paints them. A Hold over the editor refuses its input instead. Boxes
   // show one at a time, in the order asked, each once the one before has
   // its answer, as modal boxes would. They go with this object, their
   // continuations unrun, as a Cancel would.
   void show_box (std::unique_ptr <Box> box, std::function <void (int)> done);
   // Shows the oldest box over the editor, held; lets the editor go when
   // none waits.
   void show_next ();
   // The shown box back over the editor, with the keys.
   void raise_box ();

   juce::Component::SafePointer <juce::Component> _centre;
   // The front one shows.
   std::deque <std::unique_ptr <Box>> _boxes;
   std::unique_ptr <Hold> _hold;
   // The chooser lives until its answer; a new one replaces an open one.
   std::unique_ptr <juce::FileChooser> _chooser;
};
