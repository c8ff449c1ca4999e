#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The rule for every number of velq_host's command line, one for all its
// options, so that none takes "1e3" as 1 or "nan" as 0 without a word:
// written as in C, with a point for the decimal point, an optional
// exponent and an optional sign in front, nothing else around it but
// blanks; a whole number in digits alone. The value in the C locale
// whatever the process's; its range checked.

// The value of the text by the rule, or none: too large is infinite, too
// small to hold (1e-400) is 0 or the nearest a double holds.
std::optional<double> host_number (const juce::String &text);

// The text as the rule reads it: trimmed, a "+" in front taken away.
std::string host_number_body (const juce::String &text);

// What an option's number must be.
struct Host_Number_Rule
{
   const char *what;              // its name in a refusal: "the block size"
   double      low;
   double      high;
   bool        whole     = false; // a whole number, in digits
   bool        above_low = false; // low itself is not taken
   const char *unit      = "";    // after the bounds: " seconds"
};

// Reads an option's number by the rule. Empty, with value set; or why not,
// to follow "OPTION TEXT: ".
juce::String host_read_number (const juce::String &text, const Host_Number_Rule &rule, double &value);

// Seconds for a reader, to the millisecond, as C writes them whatever the
// locale: "0.019 s", not 0.018979591836734692; "1.000 s".
std::string host_seconds_text (double seconds);
