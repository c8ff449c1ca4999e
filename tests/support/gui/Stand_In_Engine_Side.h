#pragma once

#include "gui/platform/Engine_Side.h"
#include "support/engine/Stand_In_Processor.h"

namespace velq_test
{

// The engine side of an editor under test: the real engine, run by the
// stand-in in its processor shell. The test plays the host: it runs blocks
// (processor.engine.run ...), sets parameters and says whether an editor
// exists (processor.engine.editor).
class Stand_In_Engine_Side : public Engine_Side
{
public:
   TAVO_Engine_Block &engine () override { return processor_shell.engine; }
   juce::AudioProcessor &processor () override { return processor_shell; }

   Stand_In_Processor processor_shell;
};

} // namespace velq_test
