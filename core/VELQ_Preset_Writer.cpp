#include "core/VELQ_Preset_Writer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

namespace
{

void tell (const VELQ_Preset_Writer::Log &log, const std::string &why)
{
   if (! log)
      return;
   std::string line = "The presets thread was left in a file call, but its library could not be kept loaded (";
   line += why;
   line += "): unloading the plug-in before the call returns may crash the host.";
   log (line.c_str ());
}

} // namespace

// A thread left in its file work returns into this library whenever the
// file call comes back, whatever the host unloads. A thread cannot unload
// its own code and return, so it is never let go.
bool VELQ_Preset_Writer::keep_loaded (const void *code, const Log &log)
{
   Dl_info info {};
   link_map *holder = nullptr;
   if (::dladdr1 (code, &info, reinterpret_cast <void **> (&holder), RTLD_DL_LINKMAP) == 0 || holder == nullptr
       || info.dli_fname == nullptr)
   {
      tell (log, "no library holds its code");
      return false;
   }
   link_map *program = nullptr;
   if (void *self = ::dlopen (nullptr, RTLD_NOW | RTLD_NOLOAD))
   {
      if (::dlinfo (self, RTLD_DI_LINKMAP, &program) != 0)
         program = nullptr;
      ::dlclose (self);
   }
   if (holder == program)
      return true;
   // An older error would be taken for this one.
   ::dlerror ();
   void *pinned = ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
   if (pinned == nullptr)
   {
      // A library that is not loaded under that name leaves no error.
      const char *error = ::dlerror ();
      tell (log, (error != nullptr) ? std::string (error) : std::string ("none is loaded as ") + info.dli_fname);
      return false;
   }
   ::dlclose (pinned);
   return true;
}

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

VELQ_Preset_Writer::VELQ_Preset_Writer (std::function <bool (Job &)> take, Log log)
:  _shared (std::make_shared <Shared> (std::move (take))),
   _log (std::move (log))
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
      keep_loaded (reinterpret_cast <const void *> (&run), _log);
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
