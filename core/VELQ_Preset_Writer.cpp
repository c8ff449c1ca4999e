#include "core/VELQ_Preset_Writer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <dlfcn.h>
#include <pthread.h>

namespace
{

// The library that holds the code at this address stays in memory for the
// rest of the process, whatever the host unloads: a thread left in its file
// work returns into it whenever the file call comes back. A thread cannot
// unload its own code and return, so it is never let go.
void keep_loaded (void *code)
{
   Dl_info info {};
   if (::dladdr (code, &info) == 0 || info.dli_fname == nullptr)
      return;
   // The program itself is never unloaded: no library of that name is found.
   if (void *self = ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
      ::dlclose (self);
}

} // namespace

// What the thread and its owner share; the thread keeps it alive when it
// is left behind.
struct VELQ_Preset_Writer::Shared
{
   explicit Shared (std::function <bool (Job &)> t) : take (std::move (t)) {}

   std::mutex lock;
   std::condition_variable wake;
   std::condition_variable ended;
   std::function <bool (Job &)> take;
   bool expected = false;
   bool working = false;
   bool stopping = false;
   bool left = false;
   bool done = false;
};

VELQ_Preset_Writer::VELQ_Preset_Writer (std::function <bool (Job &)> take)
:  _shared (std::make_shared <Shared> (std::move (take)))
{
}

VELQ_Preset_Writer::~VELQ_Preset_Writer ()
{
   stop (0);
}

void VELQ_Preset_Writer::file_expected ()
{
   {
      const std::lock_guard <std::mutex> hold (_shared->lock);
      if (_shared->stopping)
         return;
      _shared->expected = true;
   }
   if (! _thread.joinable ())
      _thread = std::thread (run, _shared);
   _shared->wake.notify_one ();
}

bool VELQ_Preset_Writer::stop (uint32_t ms)
{
   std::unique_lock <std::mutex> hold (_shared->lock);
   _shared->stopping = true;
   _shared->wake.notify_one ();
   if (! _thread.joinable ())
      return true;
   // A thread that waits for work ends as soon as it wakes; one at its file
   // is given ms to come back.
   if (_shared->working
       && ! _shared->ended.wait_for (hold, std::chrono::milliseconds (ms), [this] { return _shared->done; }))
   {
      // In its file work, outside the lock: it sees this when it comes back,
      // which may be after the host unloaded the plug-in.
      _shared->left = true;
      hold.unlock ();
      keep_loaded (reinterpret_cast <void *> (&run));
      _thread.detach ();
      return false;
   }
   hold.unlock ();
   _thread.join ();
   return true;
}

void VELQ_Preset_Writer::run (std::shared_ptr <Shared> shared)
{
   // The system keeps 15 characters of a thread's name.
   ::pthread_setname_np (::pthread_self (), "VELQ presets");
   Shared &s = *shared;
   std::unique_lock <std::mutex> hold (s.lock);
   while (! s.stopping)
   {
      Job job;
      const bool more = s.take (job);
      if (job.file_work)
      {
         s.working = true;
         hold.unlock ();
         job.file_work ();
         hold.lock ();
         s.working = false;
         if (s.left)
            break;
         if (job.outcome)
            job.outcome ();
         continue;
      }
      if (more)
         s.wake.wait_for (hold, std::chrono::milliseconds (STEP_MS));
      else
         s.wake.wait (hold, [&s] { return s.expected || s.stopping; });
      s.expected = false;
   }
   s.done = true;
   s.ended.notify_all ();
}
