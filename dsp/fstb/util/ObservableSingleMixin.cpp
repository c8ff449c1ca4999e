/*
 * Holds the address of one observer, not owned, and calls its update() with itself as the subject.
 */
#include "fstb/util/ObservableSingleMixin.h"

#include "fstb/util/ObserverInterface.h"

namespace fstb
{
namespace util
{

void ObservableSingleMixin::do_add_observer (ObserverInterface &observer)
{
   _observer_ptr = &observer;
}

void ObservableSingleMixin::do_remove_observer (ObserverInterface &observer)
{
   // Removing an observer that has since been replaced leaves the current one registered.
   if (_observer_ptr == &observer)
   {
      _observer_ptr = nullptr;
   }
}

void ObservableSingleMixin::do_notify_observers ()
{
   if (_observer_ptr != nullptr)
   {
      _observer_ptr->update (*this);
   }
}

} // namespace util
} // namespace fstb
