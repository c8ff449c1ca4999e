#include "core/VELQ_Preset_Writer.h"

VELQ_Preset_Writer::VELQ_Preset_Writer (std::function <bool ()> step)
:  juce::Thread ("VELQ preset writer"),
   _step (std::move (step))
{
}

VELQ_Preset_Writer::~VELQ_Preset_Writer ()
{
   stopThread (-1);
}

void VELQ_Preset_Writer::file_expected ()
{
   if (! isThreadRunning ())
      startThread ();
   notify ();
}

void VELQ_Preset_Writer::run ()
{
   while (! threadShouldExit ())
      wait (_step () ? STEP_MS : -1);
}
