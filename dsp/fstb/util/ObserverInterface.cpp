#include "fstb/util/ObserverInterface.h"

namespace fstb
{
namespace util
{

void ObserverInterface::update (ObservableInterface &subject)
{
   do_update (subject);
}

} // namespace util
} // namespace fstb
