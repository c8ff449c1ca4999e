#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velq_test
{

// What a program run as a child process did.
struct Program_Result
{
   bool        exited      = false;  // it exited by itself (not killed by a signal)
   int         exit_code   = -1;
   int         signal      = 0;      // the signal that ended it, when not exited
   bool        killed      = false;  // still running after the time allowed: killed
   long        peak_rss_kb = 0;      // its largest resident set
   std::string out;
   std::string err;
};

// Runs the program with the arguments in the given working folder, both
// output streams captured, as a user runs it from a shell. A watchdog, not a
// measure: the program is killed after max_seconds. With max_megabytes, its
// heap may not grow past that much (through the sanitizer's allocator limit
// where one is built in), so that a runaway allocation fails at once
// instead of filling the machine.
Program_Result run_program (const std::string &program, const std::vector<std::string> &args,
                            const std::string &folder, int max_seconds, long max_megabytes = 0);

// How a program is run besides.
struct Program_Options
{
   int  max_seconds = 300;
   long max_megabytes = 0;
   // Its stderr is a terminal (a pseudo-terminal's, which translates line
   // ends to "\r\n"), as when a user runs it; stdout stays a pipe.
   bool error_on_terminal = false;
   // Called once it has started, with its process id, as a user acts on a
   // running program; its output is collected after this returns.
   std::function<void (int pid)> while_running;
};

Program_Result run_program (const std::string &program, const std::vector<std::string> &args,
                            const std::string &folder, const Program_Options &options);

} // namespace velq_test
