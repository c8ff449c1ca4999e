// A library of the preset writer's own code and nothing that keeps a library
// in memory, so that unloading it takes its code out for real: a test loads
// it, leaves a writer behind in a file call, unloads it, then lets the call
// come back.

#include "core/VELQ_Preset_Writer.h"

#include <cstdint>

// Starts a writer whose one job is file_work (context), waits for entered
// (context) to return once the work is in hand, and stops the writer with ms
// to wait for it: false when the work outlasted that and the thread was
// left behind in it.
extern "C" __attribute__ ((visibility ("default")))
bool velq_writer_probe (void (*file_work) (void *), void (*entered) (void *), void *context, uint32_t ms)
{
   bool handed = false;
   VELQ_Preset_Writer writer ([&handed, file_work, context] (VELQ_Preset_Writer::Job &job)
   {
      if (! handed)
      {
         handed = true;
         job.file_work = [file_work, context] { file_work (context); };
         job.outcome = [] {};
      }
      return true;
   });
   writer.file_expected ();
   entered (context);
   return writer.stop (ms);
}
