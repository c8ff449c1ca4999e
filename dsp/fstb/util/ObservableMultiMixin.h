#pragma once

#include "fstb/util/ObservableInterface.h"

#include <vector>

namespace fstb
{
namespace util
{

// Any number of observers, notified in the order they were added.
class ObservableMultiMixin : public virtual ObservableInterface
{
protected:
   void do_add_observer (ObserverInterface &observer) override;
   void do_remove_observer (ObserverInterface &observer) override;
   void do_notify_observers () override;

private:
   std::vector<ObserverInterface *> _observer_list;
};

} // namespace util
} // namespace fstb
