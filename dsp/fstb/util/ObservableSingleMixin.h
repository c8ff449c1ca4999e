#pragma once

#include "fstb/util/ObservableInterface.h"

namespace fstb
{
namespace util
{

// At most one observer; adding another replaces it.
class ObservableSingleMixin : public virtual ObservableInterface
{
protected:
   void do_add_observer (ObserverInterface &observer) override;
   void do_remove_observer (ObserverInterface &observer) override;
   void do_notify_observers () override;

private:
   ObserverInterface *_observer_ptr = nullptr;
};

} // namespace util
} // namespace fstb
