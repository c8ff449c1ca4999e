/*
 * Turns a script's text into a list of checked steps, so that the code playing them can index
 * their numbers without looking at the counts again. Each line is split into a verb and its rest,
 * the verb is looked up in a table that says whether a text or how many numbers follow, and the
 * values are then checked for range. An await is looked up a second time, by its condition. The
 * first line that fails ends the reading with an error naming that line, and no steps are
 * returned, so half a script is not played.
 */
#include "HostScript.h"

#include <map>

namespace
{

struct Verb
{
   Host_Script_Step::Kind kind;
   // Bounds on the numbers after the verb; for an await, counted once its condition's name is
   // taken off.
   int min_numbers;
   int max_numbers;
   bool text;   // the rest of the line is a text, which must not be empty
   bool text_optional = false;   // ... or may be
};

// An await's conditions and how many numbers each takes, its time limit
// included.
const std::map<juce::String, int> &conditions ()
{
   // lit takes X Y W H N and the time limit, 6 in all; bright has MEAN and PEAK in place of N, so
   // 7.
   static const std::map<juce::String, int> table {
      { "released", 1 }, { "pointer-shown", 1 }, { "change", 1 }, { "lit", 6 }, { "unlit", 6 }, { "bright", 7 },
   };
   return table;
}

const std::map<juce::String, Verb> &verbs ()
{
   using K = Host_Script_Step::Kind;
   // The 1 to 7 of await only spans what its conditions take; the exact count comes from
   // conditions (). A verb added here also needs its case in the player's switch.
   static const std::map<juce::String, Verb> table {
      { "wait",          { K::wait, 1, 1, false } },
      { "move",          { K::move, 2, 2, false } },
      { "down",          { K::down, 0, 1, false } },
      { "up",            { K::up, 0, 1, false } },
      { "click",         { K::click, 2, 3, false } },
      { "drag",          { K::drag, 5, 5, false } },
      { "key",           { K::key, 0, 0, true } },
      { "type",          { K::type, 0, 0, true } },
      { "hold",          { K::hold, 0, 0, true } },
      { "let-go",        { K::let_go, 0, 0, true } },
      { "pointer",       { K::pointer, 0, 0, false } },
      { "screenshot",    { K::screenshot, 0, 0, true } },
      { "save-state",    { K::save_state, 0, 0, true } },
      { "load-state",    { K::load_state, 0, 0, true } },
      { "close-editor",  { K::close_editor, 0, 0, false } },
      { "open-editor",   { K::open_editor, 0, 0, false } },
      { "look",          { K::look, 4, 4, false } },
      { "await",         { K::await, 1, 7, false } },
      { "mark",          { K::mark, 0, 0, true } },
      { "measure-begin", { K::measure_begin, 0, 0, true } },
      { "measure-end",   { K::measure_end, 0, 0, true } },
      { "suspend",       { K::suspend, 0, 0, false } },
      { "resume",        { K::resume, 0, 0, true, true } },
   };
   return table;
}

bool is_integer (const juce::String &s)
{
   // Nine characters at most keep the value within an int: 999999999 fits, while ten digits might
   // not. A lone `-` is refused.
   return s.isNotEmpty () && s.length () <= 9
       && (s.containsOnly ("0123456789") || (s [0] == '-' && s.length () > 1 && s.substring (1).containsOnly ("0123456789")));
}

} // namespace

std::vector<Host_Script_Step> parse_host_script (const juce::String &script, juce::String &error)
{
   std::vector<Host_Script_Step> steps;
   const auto lines = juce::StringArray::fromLines (script);
   for (int n = 0; n < lines.size (); ++n)
   {
      const auto line = lines [n].trim ();
      if (line.isEmpty () || line.startsWithChar ('#'))
         continue;
      // Blank lines and comments count too, so the number is the one a text editor shows.
      const auto where = "script line " + juce::String (n + 1) + ": ";
      const auto word = line.upToFirstOccurrenceOf (" ", false, false);
      // Empty when the line is a lone verb, as with `down` or `pointer`.
      const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim ();
      const auto found = verbs ().find (word);
      if (found == verbs ().end ())
      {
         error = where + "unknown action " + word;
         return {};
      }
      const Verb &verb = found->second;
      Host_Script_Step step;
      step.kind = verb.kind;
      step.line = n + 1;
      if (verb.text)
      {
         if (rest.isEmpty () && ! verb.text_optional)
         {
            error = where + word + " needs a text";
            return {};
         }
         step.text = rest;
      }
      else
      {
         auto args = juce::StringArray::fromTokens (rest, " \t", "");
         if (step.kind == Host_Script_Step::Kind::await)
         {
            // A bare `await` leaves args empty; args [0] is then an empty string, which no
            // condition matches, and not a read out of range.
            const auto condition = conditions ().find (args [0]);
            if (condition == conditions ().end ())
            {
               error = where + "unknown condition " + args [0];
               return {};
            }
            step.text = args [0];
            args.remove (0);
            if (args.size () != condition->second)
            {
               error = where + "await " + step.text + " takes " + juce::String (condition->second) + " numbers";
               return {};
            }
         }
         if (args.size () < verb.min_numbers || args.size () > verb.max_numbers)
         {
            error = where + word + " takes " + juce::String (verb.min_numbers)
                  + (verb.max_numbers != verb.min_numbers ? " to " + juce::String (verb.max_numbers) : juce::String ())
                  + " numbers";
            return {};
         }
         for (const auto &a : args)
         {
            if (! is_integer (a))
            {
               error = where + "not a whole number: " + a;
               return {};
            }
            step.numbers.push_back (a.getIntValue ());
         }
      }
      // For wait and await the last number is the time in ms, and 0 passes. A drag needs 1 step or
      // more, as the player divides by that count. The count checks above make back () and [4]
      // valid here.
      if (((step.kind == Host_Script_Step::Kind::wait || step.kind == Host_Script_Step::Kind::await) && step.numbers.back () < 0)
          || (step.kind == Host_Script_Step::Kind::drag && step.numbers [4] < 1))
      {
         error = where + word + " needs a positive count";
         return {};
      }
      // An area's width and height follow its corner.
      if ((step.kind == Host_Script_Step::Kind::look || (step.kind == Host_Script_Step::Kind::await && step.numbers.size () > 1))
          && (step.numbers [2] < 1 || step.numbers [3] < 1))
      {
         error = where + word + " needs an area of at least one pixel";
         return {};
      }
      // down and up carry a button as their sole number, click as its third: `click 40 7` names
      // none, and its 7 must not be tested as a button.
      const bool has_button = (step.kind == Host_Script_Step::Kind::down || step.kind == Host_Script_Step::Kind::up)
                              ? ! step.numbers.empty () : (step.kind == Host_Script_Step::Kind::click && step.numbers.size () == 3);
      if (has_button && (step.numbers.back () < 1 || step.numbers.back () > 5))
      {
         error = where + "pointer buttons are 1 to 5";
         return {};
      }
      steps.push_back (step);
   }
   // An empty list may also mean a script without actions. Only error tells the two apart, and it
   // is left as the caller passed it when all went well.
   return steps;
}
