#pragma once

#include <map>
#include <string>

namespace velq_test
{

// Every entry below a folder, by path relative to it: a file's bytes, a
// link's target after "link:", "dir" for a folder. Two snapshots compare
// equal when nothing appeared, disappeared or changed.
std::map <std::string, std::string> snapshot_folder (const std::string &path);

} // namespace velq_test
