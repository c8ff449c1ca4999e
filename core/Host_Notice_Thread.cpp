/*
 * Runs a worker that sleeps until woken, then performs one step under the use lock. The worker
 * co-owns the shared state, which therefore outlives this object after a detach.
 */
#include "core/Host_Notice_Thread.h"

Host_Notice_Thread::Host_Notice_Thread ()
:  _shared (std::make_shared <Shared> ())
{
}

Host_Notice_Thread::~Host_Notice_Thread ()
{
   close ();
}

void Host_Notice_Thread::start (Step step)
{
   _thread = std::thread (&Host_Notice_Thread::run, _shared, std::move (step));
}

void Host_Notice_Thread::wake ()
{
   {
      const std::lock_guard <std::mutex> hold (_shared->wake_lock);
      _shared->due = true;
   }
   _shared->woken.notify_one ();
}

void Host_Notice_Thread::close ()
{
   if (! _thread.joinable ())
      return;
   bool in_host = false;
   {
      // Waits until the step ends or enters the host, so that in_host tells reliably whether a
      // join could block on the host.
      const std::lock_guard <std::mutex> use (_shared->use);
      _shared->closed = true;
      in_host = _shared->in_host;
   }
   // A sleeping worker must wake to see closed, or the join would never return.
   wake ();
   if (in_host)
      _thread.detach ();
   else
      _thread.join ();
}

void Host_Notice_Thread::run (std::shared_ptr <Shared> shared, Step step)
{
   shared->id.store (std::this_thread::get_id ());
   for (;;)
   {
      {
         std::unique_lock <std::mutex> hold (shared->wake_lock);
         shared->woken.wait (hold, [&shared] { return shared->due; });
         shared->due = false;
      }
      // A step that returns false found the processor closed on its way
      // back from the host.
      std::unique_lock <std::mutex> use (shared->use);
      if (shared->closed || ! step ())
         return;
   }
}
