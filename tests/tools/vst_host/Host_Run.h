#pragma once

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

// The built host run on files of a scratch folder, and what it wrote, read
// from the file's own bytes.
namespace host_run
{

// A watchdog for one run of the host, far above what one takes.
constexpr int MAX_SECONDS = 300;
// The host's heap may grow this far: a file whose header claims gigabytes
// must not take them.
constexpr long MAX_HEAP_MB = 2048;

std::string read_bytes (const juce::File &file);
void write_bytes (const juce::File &file, const std::string &bytes);

// The host with the plug-in on in, written to out, in the folder; more
// arguments after.
velq_test::Program_Result run_host (const velq_test::ScratchFolder &folder, const std::string &in, const std::string &out,
                                    const std::vector<std::string> &more = {},
                                    velq_test::Program_Options options = {});

// The host with the plug-in and these arguments after it, in the folder.
velq_test::Program_Result run_host_with (const velq_test::ScratchFolder &folder, const std::vector<std::string> &args);

// Whether every line on stderr is a warning or an error.
bool only_warnings_and_errors (const std::string &err);

// What the host wrote, read from its own header.
struct Output_Facts
{
   bool          exists      = false;
   bool          riff_whole  = false;   // the RIFF size is the file's
   std::uint16_t tag         = 0;       // as in the fmt chunk
   std::uint16_t sub_tag     = 0;       // an EXTENSIBLE format's sample format
   int           cb_size     = -1;      // the size of the format's extension; -1: none
   int           channels    = 0;
   std::uint32_t rate        = 0;
   int           bits        = 0;
   long long     fact_frames = -1;      // as the fact chunk gives them; -1: none
   long long     frames      = -1;      // as the data chunk holds them; -2: cut short
   size_t        data_at     = 0;
};

Output_Facts output_facts (const juce::File &file);

// The float samples of a file the host wrote, interleaved.
std::vector<float> output_samples (const juce::File &file);

} // namespace host_run
