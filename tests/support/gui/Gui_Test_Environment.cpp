#include "support/gui/Message_Pump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

// Last: X11's macros clash with other headers.
#include "gui/platform/X_Display_Session.h"

namespace
{

// The thread that runs the tests is the message thread: it creates the
// framework's GUI side before the first test and ends it after the last.
class Gui_Environment : public ::testing::Environment
{
public:
   void SetUp () override
   {
      x_display_session::begin ();
      _juce = std::make_unique <juce::ScopedJuceInitialiser_GUI> ();
   }

   void TearDown () override
   {
      velq_test::pump_messages (50);
      x_display_session::keep_gl_driver_loaded ();
      _juce.reset ();
   }

private:
   std::unique_ptr <juce::ScopedJuceInitialiser_GUI> _juce;
};

::testing::Environment *const gui_environment = ::testing::AddGlobalTestEnvironment (new Gui_Environment);

// Every selector makes its typeface the whole editor's default; each test
// starts again from the framework's own default.
class Default_Typeface_Reset : public ::testing::EmptyTestEventListener
{
public:
   void OnTestEnd (const ::testing::TestInfo &) override
   {
      juce::LookAndFeel::getDefaultLookAndFeel ().setDefaultSansSerifTypefaceName ({});
   }
};

const bool typeface_reset_added = []
{
   ::testing::UnitTest::GetInstance ()->listeners ().Append (new Default_Typeface_Reset);
   return true;
} ();

} // namespace
