#include "fxslot/Live_Control_Keys.h"

namespace
{

// Constant-initialised: the audio thread never meets a guard on first use.
Live_Control_Keys keys_of_the_process;

} // namespace

Live_Control_Keys &Live_Control_Keys::shared ()
{
   return keys_of_the_process;
}
