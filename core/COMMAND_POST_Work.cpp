/*
 * Frees whatever the work still holds at its end: name text and reply record.
 */
#include "core/COMMAND_POST_Work.h"

#include "core/COMMAND_POST.h"
#include "core/VELQ_Preset_Snapshot.h"
#include "core/VELQ_Preset_Stage.h"

COMMAND_POST_Work::COMMAND_POST_Work () = default;

COMMAND_POST_Work::~COMMAND_POST_Work ()
{
   delete [] saved_name;
   COMMAND_POST_release (reply);
}
