/*
 * Latches a notification and forwards it: each set notifies the observers, even when the flag is
 * already up, while a reset stays local.
 */
#include "fstb/util/NotificationFlagCascadeMixin.h"

namespace fstb
{
namespace util
{

void NotificationFlagCascadeMixin::do_update (ObservableInterface &/*subject*/)
{
   do_set ();
}

bool NotificationFlagCascadeMixin::do_get_state () const
{
   return _flag;
}

void NotificationFlagCascadeMixin::do_reset ()
{
   _flag = false;
}

void NotificationFlagCascadeMixin::do_set ()
{
   // Raised first, so that observers reading the state during the call find it set.
   _flag = true;
   notify_observers ();
}

} // namespace util
} // namespace fstb
