#pragma once

#include <juce_core/juce_core.h>

namespace velq_test
{

// Catches the lines written to the framework's log while it lives.
struct LogCatcher : juce::Logger
{
   LogCatcher () { juce::Logger::setCurrentLogger (this); }
   ~LogCatcher () override { juce::Logger::setCurrentLogger (nullptr); }
   LogCatcher (const LogCatcher &) = delete;
   LogCatcher &operator = (const LogCatcher &) = delete;

   void logMessage (const juce::String &message) override { lines.add (message); }

   juce::StringArray lines;
};

} // namespace velq_test
