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

void VELQ_Preset_Writer::save_expected ()
{
   _expected.fetch_add (1);
   if (! isThreadRunning ())
      startThread ();
   notify ();
}

void VELQ_Preset_Writer::run ()
{
   while (! threadShouldExit ())
   {
      if (_step ())
         _expected.fetch_sub (1);
      wait (_expected.load () > 0 ? STEP_MS : -1);
   }
}
