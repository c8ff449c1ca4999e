#pragma once

#include <functional>

namespace velq_test
{

// Editor tests run on the message thread (the test program makes it so).
// These run its pending messages: for ms milliseconds, or until done gives
// true. The latter gives false only when its watchdog ends a wait that no
// loaded machine needs (MESSAGE_WATCHDOG_SECONDS), and says so.
constexpr int MESSAGE_WATCHDOG_SECONDS = 60;
void pump_messages (int ms);
bool pump_messages_until (const std::function <bool ()> &done);

} // namespace velq_test
