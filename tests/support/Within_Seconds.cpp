/*
 * Calls a condition at intervals of at least a millisecond until it holds or a steady clock
 * deadline passes, checking it at least once.
 */
#include "support/Within_Seconds.h"

#include <chrono>
#include <thread>

namespace velq_test
{

bool within_seconds (int seconds, const std::function <bool ()> &done)
{
   const auto end = std::chrono::steady_clock::now () + std::chrono::seconds (seconds);
   while (! done ())
   {
      if (std::chrono::steady_clock::now () > end)
         return false;
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }
   return true;
}

} // namespace velq_test
