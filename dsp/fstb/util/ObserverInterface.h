/*
 * Defines the observer side of the pattern: update() hands the notifying subject to the derived
 * class's do_update().
 */
#pragma once

namespace fstb
{
namespace util
{

// Declared only: the subject is passed by reference, so its full definition is not needed.
class ObservableInterface;

class ObserverInterface
{
public:
   ObserverInterface () = default;
   ObserverInterface (const ObserverInterface &other) = default;
   ObserverInterface (ObserverInterface &&other) = default;
   virtual ~ObserverInterface () = default;
   virtual ObserverInterface & operator = (const ObserverInterface &other) = default;
   virtual ObserverInterface & operator = (ObserverInterface &&other) = default;

   void update (ObservableInterface &subject);

protected:
   virtual void do_update (ObservableInterface &subject) = 0;
};

} // namespace util
} // namespace fstb
