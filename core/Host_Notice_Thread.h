#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The thread that tells the host what the plug-in queued for it: the
// changes it made itself and the editor's gestures. A host may hold its own
// lock around any call into the plug-in, take that lock again in its
// callback, and the framework stops or waits for its message thread inside
// some of those calls (the editor's idle, open and close, the plug-in's
// close): so no notice is told on the message thread, whose step only wakes
// this one (wake), and this thread holds nothing another thread waits for
// while a call into the host is under way.
//
// The processor may close while the host keeps such a call waiting, under
// the very lock it holds around its close: the close never waits for that
// call (the plug-in's VST entry has waited a while for it already, and lets
// no new one reach the host). The call goes on alone; once the host lets it
// return, the thread touches nothing of the processor any more and ends.
// So does a call from inside which the host closes the plug-in, on this
// very thread: the close lets go of the thread, which cannot wait for
// itself.
class Host_Notice_Thread
{
public:
   // One step of telling, holding the processor as in use: false once a
   // call into the host came back after the processor closed (call_host
   // said so), the step having touched nothing of it since.
   using Step = std::function <bool ()>;

   Host_Notice_Thread ();
   // Closes.
   ~Host_Notice_Thread ();
   Host_Notice_Thread (const Host_Notice_Thread &) = delete;
   Host_Notice_Thread &operator = (const Host_Notice_Thread &) = delete;

   // Once; the thread runs a step each time it is woken.
   void start (Step step);
   // Any thread, the message thread's step above all: takes a small lock of
   // its own for a moment, never waits for a step.
   void wake ();

   // A step's call into the host, made holding nothing: the processor may
   // close meanwhile. Returns false when it did: the caller then returns at
   // once, touching nothing of the processor, down to the step. On any
   // other thread (the host's own, inside its restore or its suspend), and
   // for a call the host makes back into the plug-in from inside one, the
   // call is only made, and true returned.
   template <typename Call>
   bool call_host (Call &&call)
   {
      if (std::this_thread::get_id () != _shared->id.load () || _shared->in_host)
      {
         call ();
         return true;
      }
      // Only what this thread shares in is touched once the host has it.
      const std::shared_ptr <Shared> shared = _shared;
      shared->in_host = true;
      shared->use.unlock ();
      call ();
      shared->use.lock ();
      shared->in_host = false;
      return ! shared->closed;
   }

   // From here on no step touches the processor. A step whose call into the
   // host is under way is not waited for: it ends alone with that call. A
   // step between two calls is waited for, which never waits for the host.
   void close ();

private:
   struct Shared
   {
      std::atomic <std::thread::id> id {};
      // Held by a step, but not while the host has its call.
      std::mutex use;
      bool closed = false;
      bool in_host = false;
      std::mutex wake_lock;
      std::condition_variable woken;
      bool due = false;
   };

   static void run (std::shared_ptr <Shared> shared, Step step);

   const std::shared_ptr <Shared> _shared;
   std::thread _thread;
};
