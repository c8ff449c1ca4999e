#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/platform/Dialogs.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "support/gui/Editor_On_Display.h"
#include "support/gui/Message_Pump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The framework's own boxes showing on the desktop.
std::vector <juce::AlertWindow *> shown_boxes ()
{
   std::vector <juce::AlertWindow *> boxes;
   juce::Desktop &desktop = juce::Desktop::getInstance ();
   for (int i = 0; i < desktop.getNumComponents (); ++i)
      if (auto *box = dynamic_cast <juce::AlertWindow *> (desktop.getComponent (i)); box != nullptr && box->isVisible ())
         boxes.push_back (box);
   return boxes;
}

// Counts the pointer releases the framework handles anywhere, held or not.
struct Release_Count : public juce::MouseListener
{
   Release_Count () { juce::Desktop::getInstance ().addGlobalMouseListener (this); }
   ~Release_Count () override { juce::Desktop::getInstance ().removeGlobalMouseListener (this); }
   void mouseUp (const juce::MouseEvent &) override { ++count; }
   int count = 0;
};

// The editor on the display with the framework's real boxes, centred on it
// as the plug-in's are.
class Editor_Behind_A_Box : public ::testing::Test, protected velq_test::Editor_On_Display
{
protected:
   Editor_Behind_A_Box () : velq_test::Editor_On_Display (&real_dialogs)
   {
      real_dialogs.centre_on (editor.get ());
   }

   TAVO_GUI_PRESET &bar () { return *editor->gui_main->preset_bar; }
   mylabel &name_field () { return *bar ().browser->name_label; }

   // A press and release of the left button on the save button, handled.
   void click_save ()
   {
      const int before = releases.count;
      // The button's hit circle lies right of its centre.
      const TAVO_FX_LOAD &save = *bar ().save_button;
      move (editor->getLocalPoint (&save, juce::Point <int> (int (0.73f * float (save.getWidth ())), save.getHeight () / 2)));
      button (true);
      button (false);
      ASSERT_TRUE (velq_test::pump_messages_until ([&] { return releases.count > before; }));
      run_posted ();
   }

   // Runs what the handlers posted so far: the messages go in order.
   static void run_posted ()
   {
      bool reached = false;
      juce::MessageManager::callAsync ([&reached] { reached = true; });
      ASSERT_TRUE (velq_test::pump_messages_until ([&reached] { return reached; }));
   }

   // The saves the bar asked of the engine.
   int saves_asked ()
   {
      int n = 0;
      for (const COMMAND_POST *record : bar ().POST_list)
         n += (record->code == 1011);
      return n;
   }

   // Declared first: the boxes and the hold go after the editor.
   Juce_Dialogs real_dialogs;
   Release_Count releases;
};

} // namespace

// "Replace Preset ?" waits for its answer: the save button, the keys and
// Return reach nothing of the editor behind it, and a press on the editor,
// even after the host raised its window over the box, brings the box back
// on top with the keys. Once answered, the editor takes input again.
TEST_F (Editor_Behind_A_Box, AWaitingQuestionTakesThePointerAndKeysFromTheEditor)
{
   ASSERT_NE (input, nullptr);
   juce::String presets;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
   ASSERT_TRUE (juce::File (presets + "lead.txt").replaceWithText ("VELQ Variz Vostane_PRESET:QUJD:ENDlead"));

   click_save ();
   ASSERT_TRUE (name_field ().isBeingEdited ());
   for (const char *k : { "BackSpace", "l", "e", "a", "d", "Return" })
      key (k);
   ASSERT_TRUE (velq_test::pump_messages_until ([] { return shown_boxes ().size () == 1; }));
   juce::AlertWindow *question = shown_boxes () [0];
   EXPECT_EQ (question->getName (), "Replace Preset ?");
   EXPECT_FALSE (name_field ().isVisible ());

   editor->toFront (false);
   ASSERT_EQ (juce::Desktop::getInstance ().getComponent (juce::Desktop::getInstance ().getNumComponents () - 1),
              editor.get ());
   click_save ();
   EXPECT_FALSE (name_field ().isBeingEdited ()) << "the press reached the save button";
   const juce::Desktop &desktop = juce::Desktop::getInstance ();
   EXPECT_EQ (desktop.getComponent (desktop.getNumComponents () - 1), question) << "the box stayed behind the editor";
   EXPECT_TRUE (question->hasKeyboardFocus (true));

   // Typed while the box waits: the box has them, and Escape, after the
   // others have gone where they go, answers it with Cancel.
   for (const char *k : { "x", "Escape" })
      key (k);
   ASSERT_TRUE (velq_test::pump_messages_until ([] { return shown_boxes ().empty (); }));
   run_posted ();
   EXPECT_FALSE (name_field ().isBeingEdited ());
   EXPECT_EQ (saves_asked (), 0);
   EXPECT_EQ (shown_boxes ().size (), 0u);

   click_save ();
   EXPECT_TRUE (name_field ().isBeingEdited ()) << "the answered box still holds the editor";
}
