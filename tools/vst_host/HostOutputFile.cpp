#include "HostOutputFile.h"

#include "HostPath.h"
#include "HostStopSignals.h"

#include "core/files/AtomicFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string folder_of (const std::string &path)
{
   const auto slash = path.find_last_of ('/');
   return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string name_of (const std::string &path)
{
   return path.substr (path.find_last_of ('/') + 1);
}

std::string temporary_path (const std::string &target)
{
   const std::string name = name_of (target);
   return folder_of (target) + "/" + _atomic_write_temporary_name (juce::String::fromUTF8 (name.data (), int (name.size ()))).toStdString ();
}

// What a host killed beyond catching (SIGKILL, a power cut) left beside the
// target: its temporary files, which name the target. A live host holds a
// lock on its own while it writes it, which this host sees wherever that
// one runs (another PID namespace, another machine on a shared folder),
// where its process id tells nothing; one that no writer holds goes, if it
// is a plain file of this user's. A link is never followed, and a file
// whose lock cannot be tried stays.
void remove_files_of_dead_writers (const std::string &target)
{
   DIR *folder = ::opendir (folder_of (target).c_str ());
   if (folder == nullptr)
      return;
   const std::string name = name_of (target);
   const juce::String target_name = juce::String::fromUTF8 (name.data (), int (name.size ()));
   while (const dirent *entry = ::readdir (folder))
   {
      if (_atomic_write_temporary_writer (juce::String::fromUTF8 (entry->d_name), target_name) <= 0)
         continue;
      const int fd = ::openat (::dirfd (folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0)
         continue;
      struct stat st {};
      struct stat named {};
      if (::fstat (fd, &st) == 0 && S_ISREG (st.st_mode) && st.st_uid == ::geteuid () && ::flock (fd, LOCK_EX | LOCK_NB) == 0
          && ::fstatat (::dirfd (folder), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev
          && named.st_ino == st.st_ino)
         (void) ::unlinkat (::dirfd (folder), entry->d_name, 0);
      ::close (fd);
   }
   ::closedir (folder);
}

juce::String system_reason (int err)
{
   return juce::String (juce::CharPointer_UTF8 (std::strerror (err)));
}

} // namespace

Host_Output_File::~Host_Output_File ()
{
   discard ();
}

bool Host_Output_File::check (const juce::String &path, juce::String &error)
{
   Host_Output_File probe;
   return probe.place (path, error);
}

bool Host_Output_File::place (const juce::String &path, juce::String &error)
{
   _name = path.toStdString ();
   // Not taken apart by its text: the system resolves each step in turn.
   std::string full;
   if (! host_absolute_path (path, full, error))
      return false;
   struct stat st {};
   _exists = ::stat (full.c_str (), &st) == 0;
   _mode = st.st_mode;
   _uid = st.st_uid;
   _gid = st.st_gid;
   if (_exists && S_ISDIR (st.st_mode))
   {
      error = "it is a folder";
      return false;
   }
   if (path.endsWith ("/"))
   {
      error = "its name ends in a slash, which names a folder";
      return false;
   }
   if (! _exists)
   {
      struct stat link {};
      if (::lstat (full.c_str (), &link) == 0 && S_ISLNK (link.st_mode))
         error = "it is a symbolic link to a file that does not exist";
      else if (errno != ENOENT)
         error = system_reason (errno);
      else if (::stat (folder_of (full).c_str (), &link) != 0 || ! S_ISDIR (link.st_mode))
         error = "its folder does not exist";
      else
         host_resolve_path (path, _target, error);
      return error.isEmpty ();
   }
   if (S_ISCHR (st.st_mode))
   {
      // A device takes the bytes as they come and is never replaced; the
      // header is completed at the end, which needs a device that seeks.
      _fd = ::open (full.c_str (), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (_fd < 0)
      {
         error = system_reason (errno);
         return false;
      }
      if (::lseek (_fd, 0, SEEK_CUR) < 0)
      {
         ::close (_fd);
         _fd = -1;
         error = "it is a device that cannot seek, and a WAV file's header is completed after its audio";
         return false;
      }
      _target = full;
      _through = true;
      return true;
   }
   if (S_ISFIFO (st.st_mode))
   {
      error = "it is a named pipe, and a WAV file's header is completed after its audio, which a pipe cannot take back";
      return false;
   }
   if (S_ISSOCK (st.st_mode))
   {
      error = "it is a socket";
      return false;
   }
   if (! S_ISREG (st.st_mode))
   {
      error = "it is a device, not a file";
      return false;
   }
   char real [PATH_MAX];
   if (::realpath (full.c_str (), real) == nullptr)
   {
      error = system_reason (errno);
      return false;
   }
   _target = real;
   return true;
}

bool Host_Output_File::open (const juce::String &path, juce::String &error)
{
   if (! place (path, error))
      return false;
   if (_through)
      return true;

   remove_files_of_dead_writers (_target);
   const Host_Stop_Lock lock;
   // Created only where no file is, never shared with another writer; a
   // file replaced keeps its bits, which a private one needs from the start.
   for (int attempt = 0; attempt < ATOMIC_WRITE_NAME_ATTEMPTS && _fd < 0; ++attempt)
   {
      _temp = temporary_path (_target);
      _fd = ::open (_temp.c_str (), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, _exists ? 0600 : 0666);
      if (_fd < 0 && errno != EEXIST)
      {
         error = reason (system_reason (errno));
         _temp.clear ();
         return false;
      }
      if (_fd < 0)
         continue;
      // Locked while it is written, and a descriptor of its own holds the
      // lock until the file is renamed or removed: another run beside it
      // knows it for a live host's by that. One that a run took for a dead
      // writer's, and removed before the lock, is left for another name.
      struct stat made {};
      if (::flock (_fd, LOCK_EX) == 0 && ::fstat (_fd, &made) == 0 && made.st_nlink == 0)
      {
         ::close (_fd);
         _fd = -1;
         continue;
      }
      _hold = ::fcntl (_fd, F_DUPFD_CLOEXEC, 0);
   }
   if (_fd < 0)
   {
      error = reason ("no temporary name was free beside it");
      _temp.clear ();
      return false;
   }
   lock.add (_temp, _name);
   if (_exists)
   {
      // The owner first: changing it would clear bits set before.
      if (_uid != ::geteuid () || _gid != ::getegid ())
         (void) ::fchown (_fd, _uid, _gid);
      (void) ::fchmod (_fd, _mode & 0777);
   }
   return true;
}

std::int64_t Host_Output_File::write (const void *data, std::int64_t size)
{
   const char *p = static_cast<const char *> (data);
   std::int64_t done = 0;
   while (done < size && _errno == 0 && ! _short)
   {
      const ssize_t n = ::write (_fd, p + done, size_t (size - done));
      if (n < 0 && errno == EINTR)
         continue;
      if (n < 0)
         _errno = errno;
      else if (n == 0)
         _short = true;
      else
         done += n;
   }
   return done;
}

std::int64_t Host_Output_File::seek (std::int64_t offset, int whence)
{
   const off_t at = ::lseek (_fd, off_t (offset), whence);
   if (at < 0 && _errno == 0)
      _errno = errno;
   return at;
}

std::int64_t Host_Output_File::tell ()
{
   return ::lseek (_fd, 0, SEEK_CUR);
}

std::int64_t Host_Output_File::length ()
{
   struct stat st {};
   return ::fstat (_fd, &st) == 0 ? std::int64_t (st.st_size) : 0;
}

juce::String Host_Output_File::failure () const
{
   if (_errno != 0)
      return system_reason (_errno);
   if (_short)
      return "the disk took less than the whole file";
   return {};
}

juce::String Host_Output_File::reason (const juce::String &why) const
{
   return _through ? why : why + "; nothing was changed";
}

bool Host_Output_File::commit (juce::String &error)
{
   // Some file systems report a failed write only when the file is flushed
   // or closed.
   if (failure ().isEmpty () && ! _through && ::fsync (_fd) != 0)
      _errno = errno;
   if (::close (_fd) != 0 && failure ().isEmpty () && ! _through)
      _errno = errno;
   _fd = -1;
   if (failure ().isNotEmpty ())
   {
      error = reason (failure ());
      discard ();
      return false;
   }
   if (_through)
      return true;
   {
      const Host_Stop_Lock lock;
      if (std::rename (_temp.c_str (), _target.c_str ()) != 0)
      {
         error = reason (system_reason (errno));
         ::unlink (_temp.c_str ());
         lock.remove (_temp);
      }
      else
         lock.placed (_temp);
      _temp.clear ();
   }
   release_hold ();
   if (error.isNotEmpty ())
      return false;
   // The rename itself reaches the disk with the folder. The file is in
   // place either way: a folder that cannot be flushed fails no write.
   const int folder = ::open (folder_of (_target).c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (folder >= 0)
   {
      (void) ::fsync (folder);
      ::close (folder);
   }
   return true;
}

void Host_Output_File::discard ()
{
   if (_fd >= 0)
      ::close (_fd);
   _fd = -1;
   if (! _temp.empty ())
   {
      const Host_Stop_Lock lock;
      ::unlink (_temp.c_str ());
      lock.remove (_temp);
      _temp.clear ();
   }
   release_hold ();
}

void Host_Output_File::release_hold ()
{
   if (_hold >= 0)
      ::close (_hold);
   _hold = -1;
}
