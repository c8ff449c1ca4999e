#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The changes the plug-in makes to its host parameters on its own (a
// trigger press, a MIDI note, a preset load, randomise, the parameter
// refresh), on their way to the host. The host hears of a change on the
// thread that tells it, and a host may hold its own lock there: so the side
// that makes a change only queues its notice, without a lock or an
// allocation, and the processor's notice thread tells the host, holding
// nothing of the plug-in's. A notice names the parameter; the host is told the value
// the parameter holds when the notice goes, so that a notice that waited
// never leaves the host a value since replaced. An editor's value carries
// the value it set as well: the host hears it within its gesture, then
// what the parameter holds if that differs (a press the engine undid
// before the notice went is still heard as a press).
//
// One writer at a time: whoever holds the exchange claim (the audio block,
// the commands run without a block, a host-state restore on the audio
// thread), or the processor's construction before any other thread runs;
// the claim orders one writer after the other. The editor's gestures go
// into a queue of their own, which the message thread writes, step by
// step: room is kept for the end of every gesture whose begin went in, so
// that a host told of a begin is always told of its end, however full the
// queue gets (a drag of thousands of steps while the host is slow). One reader
// at a time: the processor's notice thread, or the host's own thread inside
// its suspend; they take turns. A host-state restore on another thread
// fills a queue of its own, which it tells itself once it is complete.
class Host_Notice_Queue
{
public:
   enum Kind : int32_t
   {
      BEGIN,   // a change gesture starts
      VALUE,   // the parameter has a new value
      END      // the gesture ends
   };

   struct Notice
   {
      int32_t index;   // the parameter's place in the processor's host-parameter list
      Kind kind;
      bool carried = false;   // an editor's value, set to value
      float value = 0.f;
   };

   static constexpr size_t CAPACITY = 1024;
   // Gestures begun and not yet ended, beyond which a begin is lost.
   static constexpr size_t OPEN_GESTURES = 16;

   // A value told without a gesture.
   void value (int index);
   // A gesture of one value: begin, value and end go in together or not at
   // all, so that no gesture is ever left open.
   void gesture (int index);
   // One notice of any kind: the editor's gestures come step by step. A
   // begin goes in only with room for its end too, and not while a gesture
   // of that parameter is open already; an end only when its begin went in,
   // and then always. A lost begin or value counts as an overflow. A value
   // carries the value the editor set.
   void notice (int index, Kind kind, float value);

   // The reader's side: the next notice, in order; false when none waits.
   bool pop (Notice &notice);
   // Whether notices or an overflow wait: for whoever wakes the reader, on
   // any thread.
   bool waiting () const;
   // Whether notices were lost for want of room since the last call: every
   // parameter is then due to be told its current value.
   bool take_overflow ();
   // Forgets every notice and the overflow, not the gestures whose begin
   // went in: their ends are still due. Only while nobody writes.
   void clear ();

private:
   // Whether the notices went in, with the room for the open gestures'
   // ends kept besides; an overflow otherwise.
   bool push (const Notice *notices, size_t count, size_t kept);

   std::array <Notice, CAPACITY> _ring {};
   std::atomic <size_t> _read { 0 };
   std::atomic <size_t> _written { 0 };
   std::atomic <bool> _overflow { false };
   // The writer's own: the parameters whose begin went in, not yet their end.
   std::array <int32_t, OPEN_GESTURES> _open {};
   size_t _open_count = 0;
};
