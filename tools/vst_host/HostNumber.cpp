/*
 * Turns the text of a command-line option into a checked double, or into the words of a refusal.
 * The text is trimmed and freed of a leading plus, parsed whole without regard to the locale, then
 * held against the option's rule; bounds and durations are printed independently of the locale
 * too.
 */
#include "HostNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace
{

// A bound as a user writes it: 3600, 0.5, never 3.6e+03.
juce::String bound_text (double value)
{
   char text [64];
   const auto printed = std::to_chars (text, text + sizeof text, value, std::chars_format::fixed);
   return juce::String (text, size_t (printed.ptr - text));
}

// Judges the spelling, not the value: "-12" passes, while "-", "1.0" and "1e3" do not.
bool in_digits (const std::string &body)
{
   const size_t first = ! body.empty () && body [0] == '-' ? 1 : 0;
   return body.size () > first && body.find_first_not_of ("0123456789", first) == std::string::npos;
}

} // namespace

std::string host_number_body (const juce::String &text)
{
   std::string s = text.trim ().toStdString ();
   // from_chars takes no "+", which a user may well write.
   if (s.size () > 1 && s [0] == '+' && s [1] != '-')
      s.erase (0, 1);
   return s;
}

std::optional<double> host_number (const juce::String &text)
{
   const std::string s = host_number_body (text);
   const char *first = s.data ();
   const char *last = first + s.size ();
   double value = 0.0;
   const auto parsed = std::from_chars (first, last, value);
   // The parse must use up the whole text: "12x" stops at the x and is refused. This comes before
   // the range test, so "1e999x" is refused too, not read as infinite.
   if (first == last || parsed.ptr != last)
      return std::nullopt;
   if (parsed.ec == std::errc::result_out_of_range)
   {
      // Too large is infinite; too small to hold (1e-400) is 0 or the
      // nearest that a double holds, as C's reading gives it.
      static const locale_t c_locale = ::newlocale (LC_ALL_MASK, "C", locale_t (0));
      return ::strtod_l (s.c_str (), nullptr, c_locale);
   }
   if (parsed.ec != std::errc ())
      return std::nullopt;
   return value;
}

// The caller's value is written only on success; each refusal leaves it as it was.
juce::String host_read_number (const juce::String &text, const Host_Number_Rule &rule, double &value)
{
   const juce::String kind = rule.whole ? "a whole number" : "a number";
   const auto number = host_number (text);
   const auto within = [&rule] (double v) { return (rule.above_low ? v > rule.low : v >= rule.low) && v <= rule.high; };
   const juce::String range = juce::String (rule.what)
                              + (rule.above_low ? " must be more than " + bound_text (rule.low) + " and at most "
                                                : " must lie between " + bound_text (rule.low) + " and ")
                              + bound_text (rule.high) + rule.unit;
   if (! number || std::isnan (*number))
   {
      // A decimal comma, as a comma locale writes it.
      const juce::String point_text = text.trim ().replaceCharacter (',', '.');
      const auto with_point = host_number (point_text);
      // "0,5" earns the hint "0.5"; "1,000,5" does not, since "1.000.5" is no number either.
      if (! rule.whole && text.containsChar (',') && with_point && ! std::isnan (*with_point))
         return text + " is not a number: write its decimal point as a point, " + point_text;
      return text + " is not " + kind;
   }
   if (rule.whole && ! in_digits (host_number_body (text)))
   {
      // Range comes first, so the spelling suggested below is one the rule takes: with bounds 1 to
      // 4096, "1e3" is told to write 1000, but "1e4" gets the range.
      if (! within (*number))
         return range;
      if (*number == std::floor (*number))
         return text + " is not a whole number in digits: write " + bound_text (*number);
      return text + " is not a whole number";
   }
   if (! within (*number))
      return range;
   value = *number;
   return {};
}

std::string host_seconds_text (double seconds)
{
   char text [64];
   const auto printed = std::to_chars (text, text + sizeof text, seconds, std::chars_format::fixed, 3);
   return std::string (text, printed.ptr) + " s";
}
