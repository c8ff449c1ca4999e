#pragma once

#include <functional>

namespace velq_test
{

// Editor tests run on the message thread (the test program makes it so).
// These run its pending messages: for ms milliseconds, or until done gives
// true (false after timeout_ms without).
void pump_messages (int ms);
bool pump_messages_until (const std::function <bool ()> &done, int timeout_ms);

} // namespace velq_test
