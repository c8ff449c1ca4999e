#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A script of what a user does in the editor's window, one action a line;
// '#' starts a comment. Coordinates are pixels from the editor's top left.
//   wait MS                      let the editor run
//   move X Y                     pointer to (X, Y)
//   down [BUTTON] / up [BUTTON]  press / release a pointer button (1 left, 3 right)
//   click X Y [BUTTON]           move, press and release
//   drag X0 Y0 X1 Y1 STEPS       press at the start, move in STEPS even steps, release
//   key NAME                     press and release a key by its X name, with
//                                modifiers as in ctrl+c or shift+Tab
//   type TEXT                    type the rest of the line
//   hold NAME / let-go NAME      keep a key down (such as alt, for the
//                                clicks that follow) / release it
//   screenshot FILE.png          the editor's window as it shows now
//   pointer                      print "pointer: X Y visible N": where the
//                                pointer is and how many pixels of its
//                                cursor are visible (0: hidden)
//   save-state FILE              the plug-in's state chunk, as a host stores it
//   load-state FILE              hand FILE to the plug-in as its state chunk
//   close-editor / open-editor   close the editor's window, open it again
//   look X Y W H                 keep how this area looks now, for a later
//                                "await change"
//   await CONDITION ... MS       let the editor run until the condition
//                                holds, for at most MS milliseconds; print
//                                "await: CONDITION met after T ms" or
//                                "await: CONDITION not met within MS ms".
//                                Conditions:
//     released                   every gesture the plug-in began has ended
//     pointer-shown              the pointer's cursor shows (not hidden)
//     change                     a hundredth of the pixels of the last
//                                look's area differ from what it kept
//     lit X Y W H N              at least N pixels of the area are white
//     unlit X Y W H N            at most N pixels of the area are white
//     bright X Y W H MEAN PEAK   the area's mean and brightest channel
//                                exceed MEAN and PEAK thousandths
//   suspend                      switch the plug-in off as a host's
//                                deactivate does (effMainsChanged 0), its
//                                audio stopped first; the editor stays open
//   resume [FILE.wav]            switch it on again as a host's activate
//                                does (rate, block size, effMainsChanged 1)
//                                and play the input from its start, the
//                                transport too; with a file, keep the pass
//                                of output that follows in it, and print
//                                "resumed: FILE N frames"
//   mark NAME                    print "mark: NAME" in the report
//   measure-begin NAME / measure-end NAME
//                                the audio thread's worst block (clock and
//                                processor time), allocations, frees and
//                                page faults (all, and the worst block's),
//                                and the longest time the plug-in's other
//                                threads held its record exchange, between
//                                the two, reported as "measure: NAME ..."
struct Host_Script_Step
{
   enum class Kind
   {
      wait, move, down, up, click, drag, key, type, hold, let_go, pointer, screenshot, save_state, load_state,
      close_editor, open_editor, look, await, mark, measure_begin, measure_end, suspend, resume
   };

   Kind kind = Kind::wait;
   int line = 0;
   std::vector<int> numbers;
   // The text, or an await's condition.
   juce::String text;
};

// Reads a script; an empty error text when every line was understood.
std::vector<Host_Script_Step> parse_host_script (const juce::String &script, juce::String &error);
