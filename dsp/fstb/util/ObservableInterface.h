/*
 * Defines the subject side of the observer pattern: observers register by reference, and a derived
 * class decides how they are stored and called.
 */
#pragma once

namespace fstb
{
namespace util
{

// A declaration is enough, as observers appear here only by reference.
class ObserverInterface;

class ObservableInterface
{
public:
   ObservableInterface () = default;
   ObservableInterface (const ObservableInterface &other) = default;
   ObservableInterface (ObservableInterface &&other) = default;
   virtual ~ObservableInterface () = default;
   virtual ObservableInterface & operator = (const ObservableInterface &other) = default;
   // Virtual, so assigning through a base reference can reach a derived override.
   virtual ObservableInterface & operator = (ObservableInterface &&other) = default;

   void add_observer (ObserverInterface &observer);
   void remove_observer (ObserverInterface &observer);
   void notify_observers ();

protected:
   virtual void do_add_observer (ObserverInterface &observer) = 0;
   virtual void do_remove_observer (ObserverInterface &observer) = 0;
   virtual void do_notify_observers () = 0;
};

} // namespace util
} // namespace fstb
