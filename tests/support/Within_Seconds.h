#pragma once

#include <functional>

namespace velq_test
{

// Polls until done gives true; false when that took more than seconds. A
// hang guard for work another thread does, on a machine that parallel
// tests may slow down.
bool within_seconds (int seconds, const std::function <bool ()> &done);

} // namespace velq_test
