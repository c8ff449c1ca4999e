#include "gui/platform/Dialogs.h"

// The framework's synchronous boxes, menus and choosers exist only with
// modal loops, which a plug-in inside a host may not run.
static_assert (JUCE_MODAL_LOOPS_PERMITTED == 0, "the editor shows its dialogs asynchronously");

Juce_Dialogs::Juce_Dialogs () = default;

Juce_Dialogs::~Juce_Dialogs () = default;

void Juce_Dialogs::message_box (const juce::String &title, const juce::String &text, std::function <void ()> done)
{
   juce::AlertWindow::showMessageBoxAsync (
      juce::MessageBoxIconType::NoIcon, title, text, juce::String (), nullptr,
      juce::ModalCallbackFunction::create ([done = std::move (done)] (int) {
         if (done)
            done ();
      }));
}

void Juce_Dialogs::ok_cancel (const juce::String &title, const juce::String &text, std::function <void (bool)> done)
{
   juce::AlertWindow::showOkCancelBox (
      juce::MessageBoxIconType::QuestionIcon, title, text, juce::String (), juce::String (), nullptr,
      juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) {
         if (done)
            done (result != 0);
      }));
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
