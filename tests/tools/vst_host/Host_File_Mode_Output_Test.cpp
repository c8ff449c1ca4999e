// Where the file mode's output goes: what it replaces and how, what it
// writes through and what it refuses, what a stop signal leaves, and what a
// user sees on a terminal meanwhile.

#include "Host_Run.h"
#include "Wav_Builder.h"

#include "support/FolderSnapshot.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace host_run;
using namespace wav_bytes;

constexpr int FRAMES = 4800;
constexpr std::uint32_t RATE = 48000;
// A run that would hang on a target it must not open gives up this soon.
constexpr int SHORT_WATCH_SECONDS = 60;
// nobody and nogroup.
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

std::string path_of (const velq_test::ScratchFolder &folder, const char *name)
{
   return folder.file (name).getFullPathName ().toStdString ();
}

struct stat status_of (const std::string &path)
{
   struct stat st {};
   ::lstat (path.c_str (), &st);
   return st;
}

mode_t permission_bits (const std::string &path)
{
   return status_of (path).st_mode & 07777;
}

// The names in the folder.
std::vector<std::string> names_in (const velq_test::ScratchFolder &folder)
{
   std::vector<std::string> names;
   for (const auto &entry : std::filesystem::directory_iterator (folder.file ("").getFullPathName ().toStdString ()))
      names.push_back (entry.path ().filename ().string ());
   std::sort (names.begin (), names.end ());
   return names;
}

void make_socket (const std::string &path)
{
   const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
   sockaddr_un address {};
   address.sun_family = AF_UNIX;
   std::snprintf (address.sun_path, sizeof address.sun_path, "%s", path.c_str ());
   ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr *> (&address), sizeof address), 0);
   ::close (fd);
}

struct Target_Case
{
   const char *name;
   // Makes what the target names; returns the --out argument.
   std::function<std::string (const velq_test::ScratchFolder &)> make;
   int         exit_code;
   const char *message;   // on stderr; empty: none
   // What must hold afterwards.
   std::function<void (const velq_test::ScratchFolder &)> check;
};

void PrintTo (const Target_Case &c, std::ostream *out)
{
   *out << c.name;
}

const std::string OLD = "the file that was there";

const Target_Case TARGETS [] = {
   { "NewFolderWithASlash", [] (const velq_test::ScratchFolder &) { return std::string ("newdir/"); },
     1, "error: cannot write newdir/: its name ends in a slash, which names a folder",
     [] (const velq_test::ScratchFolder &f) { EXPECT_FALSE (f.file ("newdir").exists ()); } },
   { "FileWithASlash",
     [] (const velq_test::ScratchFolder &f) { write_bytes (f.file ("x.wav"), OLD); return std::string ("x.wav/"); },
     1, "error: cannot write x.wav/: its name ends in a slash, which names a folder",
     [] (const velq_test::ScratchFolder &f) { EXPECT_EQ (read_bytes (f.file ("x.wav")), OLD); } },
   { "FolderWithASlash",
     [] (const velq_test::ScratchFolder &f) { f.file ("dir").createDirectory (); return std::string ("dir/"); },
     1, "error: cannot write dir/: it is a folder",
     [] (const velq_test::ScratchFolder &f) { EXPECT_TRUE (f.file ("dir").isDirectory ()); } },
   // A pipe cannot take a WAV header completed after the audio: it is
   // refused before it is opened, so that nothing waits for a reader.
   { "NamedPipe", [] (const velq_test::ScratchFolder &f) { f.make_fifo ("pipe.wav"); return std::string ("pipe.wav"); },
     1, "error: cannot write pipe.wav: it is a named pipe",
     [] (const velq_test::ScratchFolder &f) { EXPECT_TRUE (S_ISFIFO (status_of (path_of (f, "pipe.wav")).st_mode)); } },
   { "Socket",
     [] (const velq_test::ScratchFolder &f) { make_socket (path_of (f, "socket.wav")); return std::string ("socket.wav"); },
     1, "error: cannot write socket.wav: it is a socket",
     [] (const velq_test::ScratchFolder &f) { EXPECT_TRUE (S_ISSOCK (status_of (path_of (f, "socket.wav")).st_mode)); } },
   // A link is followed: the file it names is replaced beside itself, the
   // link stays.
   { "LinkToAFile",
     [] (const velq_test::ScratchFolder &f) {
        write_bytes (f.file ("real.wav"), OLD);
        ::chmod (path_of (f, "real.wav").c_str (), 0640);
        ::symlink ("real.wav", path_of (f, "link.wav").c_str ());
        return std::string ("link.wav");
     },
     0, "",
     [] (const velq_test::ScratchFolder &f) {
        EXPECT_TRUE (S_ISLNK (status_of (path_of (f, "link.wav")).st_mode));
        EXPECT_EQ (std::filesystem::read_symlink (path_of (f, "link.wav")).string (), "real.wav");
        EXPECT_EQ (output_facts (f.file ("real.wav")).frames, FRAMES);
        EXPECT_EQ (permission_bits (path_of (f, "real.wav")), 0640u);
        EXPECT_EQ (names_in (f), (std::vector<std::string> { "in.wav", "link.wav", "real.wav" }));
     } },
   { "LinkIntoAnotherFolder",
     [] (const velq_test::ScratchFolder &f) {
        f.file ("elsewhere").createDirectory ();
        write_bytes (f.file ("elsewhere/real.wav"), OLD);
        ::symlink ("elsewhere/real.wav", path_of (f, "link.wav").c_str ());
        return std::string ("link.wav");
     },
     0, "",
     [] (const velq_test::ScratchFolder &f) {
        EXPECT_TRUE (S_ISLNK (status_of (path_of (f, "link.wav")).st_mode));
        EXPECT_EQ (output_facts (f.file ("elsewhere/real.wav")).frames, FRAMES);
        const auto left = std::distance (std::filesystem::directory_iterator (path_of (f, "elsewhere")),
                                         std::filesystem::directory_iterator ());
        EXPECT_EQ (left, 1);
     } },
   { "LinkToNothing",
     [] (const velq_test::ScratchFolder &f) {
        ::symlink ("gone.wav", path_of (f, "link.wav").c_str ());
        return std::string ("link.wav");
     },
     1, "error: cannot write link.wav: it is a symbolic link to a file that does not exist",
     [] (const velq_test::ScratchFolder &f) {
        EXPECT_TRUE (S_ISLNK (status_of (path_of (f, "link.wav")).st_mode));
        EXPECT_FALSE (f.file ("gone.wav").exists ());
     } },
};

class Host_File_Mode_Target : public ::testing::TestWithParam<Target_Case>
{
};

TEST_P (Host_File_Mode_Target, IsReplacedWrittenThroughOrRefusedWithItsReason)
{
   const Target_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const std::string out = c.make (folder);
   velq_test::Program_Options options;
   options.max_seconds = SHORT_WATCH_SECONDS;
   const auto run = run_host (folder, "in.wav", out, {}, options);
   ASSERT_TRUE (run.exited) << "signal " << run.signal << (run.killed ? " (killed by the watchdog)" : "") << "\n" << run.err;
   EXPECT_EQ (run.exit_code, c.exit_code) << run.err;
   if (*c.message != '\0')
   {
      EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
   }
   else
   {
      EXPECT_EQ (run.err, "");
   }
   c.check (folder);
}

INSTANTIATE_TEST_SUITE_P (Targets, Host_File_Mode_Target, ::testing::ValuesIn (TARGETS),
                          [] (const ::testing::TestParamInfo<Target_Case> &info) { return std::string (info.param.name); });

// A replaced file keeps its permission bits: a private one stays private.
class Host_File_Mode_Permissions : public ::testing::TestWithParam<mode_t>
{
};

TEST_P (Host_File_Mode_Permissions, AReplacedFileKeepsItsBits)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   write_bytes (folder.file ("out.wav"), OLD);
   ASSERT_EQ (::chmod (path_of (folder, "out.wav").c_str (), GetParam ()), 0);
   const auto run = run_host (folder, "in.wav", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, FRAMES);
   EXPECT_EQ (permission_bits (path_of (folder, "out.wav")), GetParam ());
}

INSTANTIATE_TEST_SUITE_P (Bits, Host_File_Mode_Permissions, ::testing::Values (0600, 0640, 0604, 0664, 0400),
                          [] (const ::testing::TestParamInfo<mode_t> &info) {
                             char name [16];
                             std::snprintf (name, sizeof name, "Mode%04o", unsigned (info.param));
                             return std::string (name);
                          });

TEST (Host_File_Mode_Permissions, ANewFileGetsWhatTheUmaskLeaves)
{
   const mode_t mask = ::umask (0);
   ::umask (mask);
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = run_host (folder, "in.wav", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (permission_bits (path_of (folder, "out.wav")), 0666u & ~mask);
}

// Root replacing another user's file leaves it that user's, or the user
// could no longer read a private one.
TEST (Host_File_Mode_Permissions, AFileReplacedByRootKeepsItsOwner)
{
   if (::geteuid () != 0)
      GTEST_SKIP () << "only root may give a file to another user";
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   write_bytes (folder.file ("out.wav"), OLD);
   const std::string out = path_of (folder, "out.wav");
   ASSERT_EQ (::chmod (out.c_str (), 0600), 0);
   ASSERT_EQ (::chown (out.c_str (), NOBODY, NOGROUP), 0);
   const auto run = run_host (folder, "in.wav", "out.wav");
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, FRAMES);
   const struct stat st = status_of (out);
   EXPECT_EQ (st.st_uid, NOBODY);
   EXPECT_EQ (st.st_gid, NOGROUP);
   EXPECT_EQ (st.st_mode & 07777, 0600u);
}

struct Device_Case
{
   const char  *path;
   unsigned     major;
   unsigned     minor;
   int          exit_code;
   const char  *message;
};

void PrintTo (const Device_Case &c, std::ostream *out)
{
   *out << c.path;
}

class Host_File_Mode_Device : public ::testing::TestWithParam<Device_Case>
{
};

// A device is written through and never replaced. Run as a user who could
// not replace it anyway (as nobody, when the tests run as root), so that a
// fault here can never take the system's device away.
TEST_P (Host_File_Mode_Device, IsWrittenThroughAsANormalUser)
{
   const Device_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   const std::string base = path_of (folder, "");
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   std::string host = VELQ_HOST;
   std::string plugin = VELQ_PLUGIN_SO;
   std::vector<std::string> prefix;
   if (::geteuid () == 0)
   {
      // Copies the other user can reach, whatever the build tree's folders
      // allow, and a user folder the plug-in may write.
      ASSERT_TRUE (juce::File (juce::String (host)).copyFileTo (folder.file ("velq_host")));
      ASSERT_TRUE (juce::File (juce::String (plugin)).copyFileTo (folder.file ("plugin.so")));
      host = path_of (folder, "velq_host");
      plugin = path_of (folder, "plugin.so");
      ASSERT_TRUE (folder.file ("user").createDirectory ());
      ASSERT_EQ (::chmod (base.c_str (), 0755), 0);
      ASSERT_EQ (::chmod (host.c_str (), 0755), 0);
      ASSERT_EQ (::chmod (plugin.c_str (), 0644), 0);
      ASSERT_EQ (::chmod (path_of (folder, "in.wav").c_str (), 0644), 0);
      ASSERT_EQ (::chmod (path_of (folder, "user").c_str (), 0777), 0);
      prefix = { "--reuid=" + std::to_string (NOBODY), "--regid=" + std::to_string (NOGROUP), "--clear-groups", "--",
                 "/usr/bin/env", "XDG_CONFIG_HOME=" + path_of (folder, "user"), "HOME=" + path_of (folder, "user"), host };
      host = "/usr/bin/setpriv";
   }
   std::vector<std::string> args = prefix;
   for (const std::string &a : { plugin, std::string ("--in"), std::string ("in.wav"), std::string ("--out"), std::string (c.path) })
      args.push_back (a);
   const auto run = velq_test::run_program (host, args, base, SHORT_WATCH_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, c.exit_code) << run.err;
   if (*c.message != '\0')
   {
      EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
   }
   else
   {
      EXPECT_EQ (run.err, "");
      EXPECT_NE (run.out.find (std::string ("output: ") + c.path), std::string::npos) << run.out;
   }
   struct stat st {};
   ASSERT_EQ (::lstat (c.path, &st), 0);
   EXPECT_TRUE (S_ISCHR (st.st_mode));
   EXPECT_EQ (major (st.st_rdev), c.major);
   EXPECT_EQ (minor (st.st_rdev), c.minor);
}

const Device_Case DEVICES [] = {
   { "/dev/null", 1, 3, 0, "" },
   // A device's failure is its own; nothing was replaced to be kept.
   { "/dev/full", 1, 7, 1, "error: cannot write /dev/full: No space left on device\n" },
};

INSTANTIATE_TEST_SUITE_P (Devices, Host_File_Mode_Device, ::testing::ValuesIn (DEVICES),
                          [] (const ::testing::TestParamInfo<Device_Case> &info) {
                             return std::string (info.param.path).substr (5);
                          });

// A minute of mono audio in blocks of one frame: a run of seconds on any
// machine, as a long file takes in blocks of 512.
std::string slow_input ()
{
   return plain (1, int (60 * RATE), RATE);
}
const std::vector<std::string> ONE_FRAME_BLOCKS { "--block", "1" };

// Waits until the host writes audio into its temporary output file; false
// when it never does within the watch.
bool output_under_way (const velq_test::ScratchFolder &folder)
{
   const auto give_up = std::chrono::steady_clock::now () + std::chrono::seconds (SHORT_WATCH_SECONDS);
   while (std::chrono::steady_clock::now () < give_up)
   {
      for (const auto &entry : std::filesystem::directory_iterator (path_of (folder, "")))
      {
         std::error_code ec;
         if (entry.path ().filename ().string ().rfind (".out.wav.", 0) == 0 && std::filesystem::file_size (entry.path (), ec) > 65536)
            return true;
      }
      std::this_thread::sleep_for (std::chrono::milliseconds (5));
   }
   return false;
}

// A run sent the signal once its output is under way; sent says whether it
// was.
velq_test::Program_Options signalled_when_under_way (const velq_test::ScratchFolder &folder, int sig, bool &sent)
{
   velq_test::Program_Options options;
   options.max_seconds = SHORT_WATCH_SECONDS;
   options.while_running = [&folder, sig, &sent] (int pid) {
      if (output_under_way (folder))
      {
         ::kill (pid, sig);
         sent = true;
      }
   };
   return options;
}

class Host_File_Mode_Stop : public ::testing::TestWithParam<int>
{
};

// A stop signal sent while the output is written: the temporary file goes,
// the file that was there stays, a line says why, and the host ends by
// that signal, as a shell expects.
TEST_P (Host_File_Mode_Stop, LeavesNothingBehind)
{
   const int sig = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), slow_input ());
   write_bytes (folder.file ("out.wav"), OLD);
   const auto before = velq_test::snapshot_folder (path_of (folder, ""));
   bool sent = false;
   const auto run = run_host (folder, "in.wav", "out.wav", ONE_FRAME_BLOCKS, signalled_when_under_way (folder, sig, sent));
   ASSERT_TRUE (sent) << run.err;
   EXPECT_FALSE (run.exited) << run.exit_code << "\n" << run.err;
   EXPECT_EQ (run.signal, sig);
   EXPECT_NE (run.err.find (std::string ("error: stopped by SIG") + sigabbrev_np (sig) + "; out.wav was not written"),
              std::string::npos)
      << run.err;
   EXPECT_TRUE (velq_test::snapshot_folder (path_of (folder, "")) == before);
}

INSTANTIATE_TEST_SUITE_P (Signals, Host_File_Mode_Stop, ::testing::Values (SIGINT, SIGTERM, SIGHUP),
                          [] (const ::testing::TestParamInfo<int> &info) { return "SIG" + std::string (sigabbrev_np (info.param)); });

// Paths as the system reads them: "linkdir/../x", with linkdir a link to
// real/sub, is real/x for the shell, sox and every other program, and the
// host read and wrote ./x. A file of that name stands in both folders.
struct Path_Case
{
   const char               *name;
   std::vector<std::string>  args;        // after the plug-in
   int                       exit_code;
   const char               *message;     // on stderr; empty: none
   std::function<void (const velq_test::ScratchFolder &, const velq_test::Program_Result &)> check;
};

void PrintTo (const Path_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Path_Case PATHS [] = {
   { "InputUpFromALink", { "--in", "linkdir/../in.wav", "--out", "out.wav" }, 0, "",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &) {
        // real/in.wav is stereo, ./in.wav mono and half as long.
        EXPECT_EQ (output_facts (f.file ("out.wav")).channels, 2);
        EXPECT_EQ (output_facts (f.file ("out.wav")).frames, FRAMES);
     } },
   { "MissingInputUpFromALink", { "--in", "linkdir/../only-here.wav", "--out", "out.wav" }, 1,
     "error: cannot read linkdir/../only-here.wav: No such file or directory\n",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &) { EXPECT_EQ (read_bytes (f.file ("out.wav")), OLD); } },
   { "NewOutputUpFromALink", { "--in", "in.wav", "--out", "linkdir/../new.wav" }, 0, "",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &run) {
        EXPECT_EQ (output_facts (f.file ("real/new.wav")).frames, FRAMES / 2);
        EXPECT_FALSE (f.file ("new.wav").exists ());
        EXPECT_NE (run.out.find ("output: " + path_of (f, "real/new.wav") + "\n"), std::string::npos) << run.out;
     } },
   { "OutputReplacedUpFromALink", { "--in", "in.wav", "--out", "linkdir/../out.wav" }, 0, "",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &) {
        EXPECT_EQ (output_facts (f.file ("real/out.wav")).frames, FRAMES / 2);
        EXPECT_EQ (read_bytes (f.file ("out.wav")), OLD);
     } },
   { "CopyAndStateUpFromALink",
     { "--in", "in.wav", "--out", "/dev/null", "--write-input", "linkdir/../copy.wav", "--save-state", "linkdir/../state.bin" },
     0, "",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &) {
        EXPECT_EQ (output_facts (f.file ("real/copy.wav")).frames, FRAMES / 2);
        EXPECT_GT (f.file ("real/state.bin").getSize (), 0);
        EXPECT_FALSE (f.file ("copy.wav").exists ());
        EXPECT_EQ (read_bytes (f.file ("state.bin")), OLD);
     } },
   { "StateReadUpFromALink", { "--in", "in.wav", "--out", "out.wav", "--load-state", "linkdir/../state.bin" }, 1,
     "error: cannot read linkdir/../state.bin: No such file or directory\n",
     [] (const velq_test::ScratchFolder &f, const velq_test::Program_Result &) { EXPECT_EQ (read_bytes (f.file ("out.wav")), OLD); } },
};

class Host_File_Mode_Path : public ::testing::TestWithParam<Path_Case>
{
};

TEST_P (Host_File_Mode_Path, IsTheFileTheSystemNames)
{
   const Path_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (folder.file ("real/sub").createDirectory ());
   ASSERT_EQ (::symlink ("real/sub", path_of (folder, "linkdir").c_str ()), 0);
   write_bytes (folder.file ("real/in.wav"), plain (2, FRAMES, RATE));
   write_bytes (folder.file ("in.wav"), plain (1, FRAMES / 2, RATE));
   write_bytes (folder.file ("only-here.wav"), plain (1, FRAMES / 2, RATE));
   write_bytes (folder.file ("real/out.wav"), OLD);
   write_bytes (folder.file ("out.wav"), OLD);
   write_bytes (folder.file ("state.bin"), OLD);
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, c.exit_code) << run.err;
   EXPECT_EQ (run.err, c.message);
   c.check (folder, run);
}

INSTANTIATE_TEST_SUITE_P (Paths, Host_File_Mode_Path, ::testing::ValuesIn (PATHS),
                          [] (const ::testing::TestParamInfo<Path_Case> &info) { return std::string (info.param.name); });

// A relative path names nothing once the folder the host was started in is
// gone: loading the plug-in sets the working folder to the plug-in's and
// cannot set it back, and the output was written beside the plug-in.
TEST (Host_File_Mode_Path_Gone, ARelativePathIsRefusedWithTheReason)
{
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (folder.file ("gone").createDirectory ());
   ASSERT_TRUE (folder.file ("plugin").createDirectory ());
   ASSERT_TRUE (juce::File (VELQ_MIDI_PROBE_SO).copyFileTo (folder.file ("plugin/probe.so")));
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto run = velq_test::run_program (
      "/bin/sh", { "-c", "gone=$(/bin/pwd) && rmdir \"$gone\" && exec \"$@\"", "sh", VELQ_HOST, path_of (folder, "plugin/probe.so"),
                   "--in", path_of (folder, "in.wav"), "--out", "probe-out.wav" },
      path_of (folder, "gone"), SHORT_WATCH_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_FALSE (folder.file ("gone").exists ());
   EXPECT_EQ (run.exit_code, 1) << run.err;
   EXPECT_EQ (run.err, "error: cannot write probe-out.wav: the folder the host was started in no longer exists, so a relative "
                       "path names nothing: give the path from /\n");
   EXPECT_EQ (run.out.find ("processed:"), std::string::npos) << run.out;
   EXPECT_EQ (names_in (folder), (std::vector<std::string> { "in.wav", "plugin" }));
   EXPECT_EQ (std::distance (std::filesystem::directory_iterator (path_of (folder, "plugin")), std::filesystem::directory_iterator ()), 1);
}

// Every file the command line names is checked before any audio runs, the
// cycles' included, and a refusal gives its reason: a state named as a
// folder was refused with no reason after the whole file had been processed
// and its output written.
struct Named_Case
{
   const char               *name;
   std::vector<std::string>  args;      // after the plug-in
   const char               *message;   // what stderr starts with
};

void PrintTo (const Named_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Named_Case NAMED [] = {
   { "StateNamingAFolder", { "--in", "in.wav", "--out", "out.wav", "--save-state", "real/" },
     "error: cannot write real/: it is a folder\n" },
   { "StateInAMissingFolder", { "--in", "in.wav", "--out", "out.wav", "--save-state", "missing/state.bin" },
     "error: cannot write missing/state.bin: its folder does not exist\n" },
   { "StateNamingAFolderBeforeTheCycles", { "--in", "in.wav", "--out", "out.wav", "--cycles", "2", "--save-state", "real" },
     "error: cannot write real: it is a folder\n" },
   { "StateReadFromAFolder", { "--in", "in.wav", "--out", "out.wav", "--load-state", "real/" },
     "error: cannot read real/: it is a folder\n" },
   { "StateReadFromNothing", { "--in", "in.wav", "--out", "out.wav", "--load-state", "missing.bin" },
     "error: cannot read missing.bin: No such file or directory\n" },
   { "GeneratedOutputNamingAFolder", { "--generate", "silence", "--seconds", "0.1", "--out", "real" },
     "error: cannot write real: it is a folder\n" },
   { "GeneratedInputCopyInAMissingFolder", { "--generate", "silence", "--seconds", "0.1", "--write-input", "missing/copy.wav" },
     "error: cannot write missing/copy.wav: its folder does not exist\n" },
   { "ScreenshotInAMissingFolder", { "--generate", "silence", "--seconds", "0.1", "--editor", "1", "--screenshot", "missing/shot.png" },
     "error: cannot write missing/shot.png: its folder does not exist\n" },
   // The editor plays its audio in a loop and writes none.
   { "OutputWhileTheEditorRuns", { "--generate", "silence", "--seconds", "0.1", "--editor", "1", "--out", "out.wav" },
     "error: --out is not written while the editor runs" },
};

class Host_File_Mode_Named_Output : public ::testing::TestWithParam<Named_Case>
{
};

TEST_P (Host_File_Mode_Named_Output, IsCheckedBeforeAnyAudio)
{
   const Named_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (folder.file ("real").createDirectory ());
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto before = velq_test::snapshot_folder (path_of (folder, ""));
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1) << run.err;
   EXPECT_EQ (run.err.rfind (c.message, 0), 0u) << run.err;
   EXPECT_EQ (run.out.find ("processed:"), std::string::npos) << run.out;
   EXPECT_EQ (run.out.find ("cycles:"), std::string::npos) << run.out;
   EXPECT_TRUE (velq_test::snapshot_folder (path_of (folder, "")) == before);
}

INSTANTIATE_TEST_SUITE_P (Files, Host_File_Mode_Named_Output, ::testing::ValuesIn (NAMED),
                          [] (const ::testing::TestParamInfo<Named_Case> &info) { return std::string (info.param.name); });

// Two files written that are one, or a file written that is one read, by
// any path, an option given twice, and one that the mode does not use are
// refused with the reason before any work: "--save-state in.wav" replaced
// the recording with the state, "--out x --save-state x" lost the audio,
// "--write-input" through a link lost the copy, and of two values, or an
// option of another mode, the last or none was taken without a word.
struct Clash_Case
{
   const char               *name;
   std::vector<std::string>  args;      // after the plug-in
   const char               *message;   // stderr's first line
};

void PrintTo (const Clash_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Clash_Case CLASHES [] = {
   { "StateOverTheInput", { "--in", "in.wav", "--out", "out.wav", "--save-state", "in.wav" },
     "error: --save-state in.wav names the file that --in in.wav reads: writing it would replace that; name another file\n" },
   { "OutputOverTheInput", { "--in", "in.wav", "--out", "in.wav" },
     "error: --out in.wav names the file that --in in.wav reads: writing it would replace that; name another file\n" },
   { "OutputOverTheInputByALink", { "--in", "in.wav", "--out", "link.wav" },
     "error: --out link.wav names the file that --in in.wav reads: writing it would replace that; name another file\n" },
   { "OutputOverTheInputByAHardLink", { "--in", "hard.wav", "--out", "in.wav" },
     "error: --out in.wav names the file that --in hard.wav reads: writing it would replace that; name another file\n" },
   { "OutputOverTheInputUpFromAFolder", { "--in", "in.wav", "--out", "real/../in.wav" },
     "error: --out real/../in.wav names the file that --in in.wav reads: writing it would replace that; name another file\n" },
   { "CopyOverTheStateRead", { "--in", "in.wav", "--out", "out.wav", "--load-state", "state.bin", "--write-input", "./state.bin" },
     "error: --write-input ./state.bin names the file that --load-state state.bin reads: writing it would replace that; name another "
     "file\n" },
   { "ScreenshotOverTheInput", { "--in", "in.wav", "--editor", "1", "--screenshot", "in.wav" },
     "error: --screenshot in.wav names the file that --in in.wav reads: writing it would replace that; name another file\n" },
   { "OutputAndStateAlike", { "--in", "in.wav", "--out", "x.wav", "--save-state", "x.wav" },
     "error: --out x.wav and --save-state x.wav name the same file: one would replace the other; name two files\n" },
   { "OutputAndCopyAlike", { "--in", "in.wav", "--out", "x.wav", "--write-input", "x.wav" },
     "error: --out x.wav and --write-input x.wav name the same file: one would replace the other; name two files\n" },
   { "OutputAndCopyAlikeByALink", { "--in", "in.wav", "--out", "out.wav", "--write-input", "outlink.wav" },
     "error: --out out.wav and --write-input outlink.wav name the same file: one would replace the other; name two files\n" },
   { "GeneratedOutputAndStateAlike", { "--generate", "silence", "--seconds", "0.1", "--out", "x.wav", "--save-state", "real/../x.wav" },
     "error: --out x.wav and --save-state real/../x.wav name the same file: one would replace the other; name two files\n" },
   { "InputTwice", { "--in", "in.wav", "--in", "hard.wav", "--out", "out.wav" },
     "error: --in is given twice (in.wav and hard.wav): give it once\n" },
   { "OutputTwice", { "--in", "in.wav", "--out", "out.wav", "--out", "x.wav" },
     "error: --out is given twice (out.wav and x.wav): give it once\n" },
   { "BlockTwice", { "--in", "in.wav", "--out", "out.wav", "--block", "512", "--block", "64" },
     "error: --block is given twice (512 and 64): give it once\n" },
   { "GenerateBesideTheInput", { "--in", "in.wav", "--out", "out.wav", "--generate", "sine" },
     "error: --generate is not used with --in: it chooses the signal played without --in\n" },
   { "SecondsBesideTheInput", { "--in", "in.wav", "--out", "out.wav", "--seconds", "2" },
     "error: --seconds is not used with --in: it gives the length of a generated signal\n" },
   { "RateBesideTheInput", { "--in", "in.wav", "--out", "out.wav", "--rate", "96000" },
     "error: --rate is not used with --in: it gives the rate of a generated signal; a file plays at its own\n" },
   { "MeasureFromBesideTheInput", { "--in", "in.wav", "--out", "out.wav", "--measure-from", "1" },
     "error: --measure-from is not used with --in: it measures the levels of the generated noisy signal\n" },
   { "MeasureFromBesideASine", { "--generate", "sine", "--out", "out.wav", "--measure-from", "1" },
     "error: --measure-from is not used with --generate sine: it measures the levels of the generated noisy signal\n" },
   { "OutputWithInfo", { "--info", "--out", "out.wav" }, "error: --info prints the plug-in's identity and exits: it uses no --out\n" },
   { "TempoWithInfo", { "--info", "--tempo", "90" }, "error: --info prints the plug-in's identity and exits: it uses no --tempo\n" },
   { "BlockWithInfo", { "--info", "--block", "64" },
     "error: --info prints the plug-in's identity and exits: it uses no --block, which only the runs of --cycles take\n" },
   { "InfoTwice", { "--info", "--info" }, "error: --info is given twice: give it once\n" },
   { "StoppedTwice", { "--in", "in.wav", "--out", "out.wav", "--stopped", "--stopped" }, "error: --stopped is given twice: give it once\n" },
   { "RoundtripTwice", { "--in", "in.wav", "--state-roundtrip", "--out", "out.wav", "--state-roundtrip" },
     "error: --state-roundtrip is given twice: give it once\n" },
   { "EditorCyclesWithoutTheEditor", { "--in", "in.wav", "--out", "out.wav", "--editor-cycles", "3" },
     "error: --editor-cycles opens the editor of --editor that often: it needs --editor\n" },
   { "CheckOfAGeneratedSignal", { "--generate", "noisy", "--out", "out.wav", "--check" },
     "error: --check judges the result of a file: it goes with --in, without --info, --editor or --script\n" },
   { "CheckWithInfo", { "--info", "--check" },
     "error: --check judges the result of a file: it goes with --in, without --info, --editor or --script\n" },
   { "CheckWhileTheEditorRuns", { "--in", "in.wav", "--editor", "1", "--check" },
     "error: --check judges the result of a file: it goes with --in, without --info, --editor or --script\n" },
   { "CheckWithTimedParameters", { "--in", "in.wav", "--out", "out.wav", "--check", "--set-at", "1:0=0.3" },
     "error: --check judges the result by the parameters it runs with from its start: it goes with no --set-at\n" },
   { "CheckTwice", { "--in", "in.wav", "--out", "out.wav", "--check", "--check" }, "error: --check is given twice: give it once\n" },
   { "NoteWhileTheEditorRuns", { "--in", "in.wav", "--editor", "1", "--midi-note", "60" },
     "error: --midi-note is not used while the editor runs (it plays the audio in a loop): run the file mode without --editor or "
     "--script for it\n" },
};

class Host_File_Mode_Clash : public ::testing::TestWithParam<Clash_Case>
{
};

TEST_P (Host_File_Mode_Clash, IsRefusedBeforeAnyWork)
{
   const Clash_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (folder.file ("real").createDirectory ());
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   ASSERT_EQ (::symlink ("in.wav", path_of (folder, "link.wav").c_str ()), 0);
   ASSERT_EQ (::link (path_of (folder, "in.wav").c_str (), path_of (folder, "hard.wav").c_str ()), 0);
   write_bytes (folder.file ("out.wav"), OLD);
   ASSERT_EQ (::symlink ("out.wav", path_of (folder, "outlink.wav").c_str ()), 0);
   write_bytes (folder.file ("state.bin"), OLD);
   const auto before = velq_test::snapshot_folder (path_of (folder, ""));
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1) << run.err;
   EXPECT_EQ (run.err.substr (0, run.err.find ('\n') + 1), c.message);
   EXPECT_EQ (run.out.find ("processed:"), std::string::npos) << run.out;
   EXPECT_TRUE (velq_test::snapshot_folder (path_of (folder, "")) == before);
}

INSTANTIATE_TEST_SUITE_P (Files, Host_File_Mode_Clash, ::testing::ValuesIn (CLASHES),
                          [] (const ::testing::TestParamInfo<Clash_Case> &info) { return std::string (info.param.name); });

// What --info prints depends on these alone, and it takes them: the latency
// at --rate (the look-ahead's 19 ms in samples), the parameters as --param
// sets them, and the identity after the load and unload of --cycles, whose
// runs take --block.
TEST (Host_Info_Options, ThoseThatChangeWhatItPrintsAreTaken)
{
   velq_test::ScratchFolder folder;
   const struct
   {
      std::vector<std::string> args;   // after the plug-in
      const char              *line;   // on stdout
   } cases [] = {
      { { "--info" }, "\nlatency: 837\n" },
      { { "--info", "--rate", "96000" }, "\nlatency: 1824\n" },
      { { "--info", "--param", "0=0.3" }, "\nparam[0]: SUB Thr = 30.00\n" },
      { { "--info", "--cycles", "2", "--block", "64" }, "cycles: 2\n" },
   };
   for (const auto &c : cases)
   {
      const auto run = run_host_with (folder, c.args);
      ASSERT_TRUE (run.exited) << run.err;
      EXPECT_EQ (run.exit_code, 0) << run.err;
      EXPECT_EQ (run.err, "");
      EXPECT_NE (run.out.find (c.line), std::string::npos) << c.line << "\n" << run.out;
   }
}

// The plug-in is a file read too: an output that names it would replace it.
TEST (Host_File_Mode_Clash_Plugin, AnOutputOverThePlugInIsRefused)
{
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (juce::File (VELQ_MIDI_PROBE_SO).copyFileTo (folder.file ("probe.so")));
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const auto before = velq_test::snapshot_folder (path_of (folder, ""));
   const auto run = velq_test::run_program (VELQ_HOST, { "probe.so", "--in", "in.wav", "--out", "./probe.so" }, path_of (folder, ""),
                                            SHORT_WATCH_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 1) << run.err;
   EXPECT_EQ (run.err, "error: --out ./probe.so names the plug-in probe.so: writing it would replace that; name another file\n");
   EXPECT_TRUE (velq_test::snapshot_folder (path_of (folder, "")) == before);
}

struct Held_Stop_Case
{
   const char *name;
   const char *held_in;    // the host never leaves the flush of the file whose path holds this
   const char *message;    // on stderr
   bool        copy_written;
};

void PrintTo (const Held_Stop_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Held_Stop_Case HELD_STOPS [] = {
   { "BeforeEitherIsInPlace", "/.copy.wav.",
     "error: stopped by SIGTERM; copy.wav was not written; out.wav was not written, nothing was changed\n", false },
   // The copy of the input is put in place before the output: a stop
   // between the two must not say that nothing was changed.
   { "AfterTheCopyIsInPlace", "/.out.wav.",
     "error: stopped by SIGTERM; copy.wav was written; out.wav was not written, nothing else was changed\n", true },
};

class Host_File_Mode_Held_Stop : public ::testing::TestWithParam<Held_Stop_Case>
{
};

// A stop at a given point of putting the files in place says what was
// written and what was not, and it holds.
TEST_P (Host_File_Mode_Held_Stop, SaysWhatWasWritten)
{
   const Held_Stop_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   write_bytes (folder.file ("out.wav"), OLD);
   const std::string held = path_of (folder, "held");
   const char *asan = std::getenv ("ASAN_OPTIONS");
   // The preloaded library comes before the sanitizer's runtime.
   const std::string asan_options = std::string (asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
   bool sent = false;
   velq_test::Program_Options options;
   options.max_seconds = SHORT_WATCH_SECONDS;
   options.while_running = [&] (int pid) {
      const auto give_up = std::chrono::steady_clock::now () + std::chrono::seconds (SHORT_WATCH_SECONDS);
      while (! juce::File (juce::String (held)).exists () && std::chrono::steady_clock::now () < give_up)
         std::this_thread::sleep_for (std::chrono::milliseconds (5));
      if (juce::File (juce::String (held)).exists ())
      {
         ::kill (pid, SIGTERM);
         sent = true;
      }
      else
         ::kill (pid, SIGKILL);
   };
   const auto run = velq_test::run_program (
      "/usr/bin/env",
      { "LD_PRELOAD=" HOST_HOLD_FSYNC, std::string ("VELQ_HOLD_FSYNC=") + c.held_in, "VELQ_HOLD_MARK=" + held,
        "ASAN_OPTIONS=" + asan_options, VELQ_HOST, VELQ_PLUGIN_SO, "--in", "in.wav", "--out", "out.wav", "--write-input",
        "copy.wav" },
      path_of (folder, ""), options);
   ASSERT_TRUE (sent) << run.err;
   EXPECT_FALSE (run.exited) << run.exit_code << "\n" << run.err;
   EXPECT_EQ (run.signal, SIGTERM);
   EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
   EXPECT_EQ (read_bytes (folder.file ("out.wav")), OLD);
   EXPECT_EQ (output_facts (folder.file ("copy.wav")).frames, c.copy_written ? FRAMES : -1);
   const std::vector<std::string> left = c.copy_written ? std::vector<std::string> { "copy.wav", "held", "in.wav", "out.wav" }
                                                        : std::vector<std::string> { "held", "in.wav", "out.wav" };
   EXPECT_EQ (names_in (folder), left);
}

INSTANTIATE_TEST_SUITE_P (Points, Host_File_Mode_Held_Stop, ::testing::ValuesIn (HELD_STOPS),
                          [] (const ::testing::TestParamInfo<Held_Stop_Case> &info) { return std::string (info.param.name); });

std::string hex_of (pid_t pid)
{
   char text [16];
   std::snprintf (text, sizeof text, "%x", unsigned (pid));
   return text;
}

// A process id that no process has: a child's, once it has ended.
pid_t dead_pid ()
{
   const pid_t child = ::fork ();
   if (child == 0)
      ::_exit (0);
   int status = 0;
   ::waitpid (child, &status, 0);
   return child;
}

// SIGKILL, which no program can catch, leaves the temporary file beside the
// target, up to the result's full size; the next run over that target takes
// it away.
TEST (Host_File_Mode_Kill, TheNextRunRemovesWhatAKilledHostLeft)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), slow_input ());
   bool sent = false;
   const auto killed = run_host (folder, "in.wav", "out.wav", ONE_FRAME_BLOCKS, signalled_when_under_way (folder, SIGKILL, sent));
   ASSERT_TRUE (sent) << killed.err;
   EXPECT_EQ (killed.signal, SIGKILL);
   ASSERT_EQ (names_in (folder).size (), 2u);

   const auto next = run_host (folder, "in.wav", "out.wav");
   ASSERT_TRUE (next.exited) << next.err;
   EXPECT_EQ (next.exit_code, 0) << next.err;
   EXPECT_EQ (names_in (folder), (std::vector<std::string> { "in.wav", "out.wav" }));
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, 60 * RATE);
}

// Only what is surely a dead host's temporary file of that target goes: a
// live host holds a lock on its own, which tells wherever that host runs
// (another PID namespace, another machine on a shared folder), where its
// process id tells nothing. Never another target's, another name's, a link
// or its target, a folder, or another user's file.
TEST (Host_File_Mode_Kill, OnlyADeadHostsTemporaryFileOfThatTargetIsRemoved)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
   const std::string dead = hex_of (dead_pid ());
   const std::string live = hex_of (::getpid ());
   // A live process's that holds nothing is a dead writer's all the same.
   const std::vector<std::string> removed { ".out.wav." + dead + "-0.tmp", ".out.wav." + dead + "-1a.tmp", ".out.wav." + live + "-0.tmp" };
   // Held by a host this one cannot see: its process id is no process here.
   const std::string held = ".out.wav." + dead + "-9.tmp";
   const std::vector<std::string> kept_files { held, ".other.wav." + dead + "-0.tmp",
                                               ".velq." + dead + "-0.tmp", ".out.wav." + dead + "-0.tmp.part",
                                               ".out.wav." + dead + ".tmp", ".out.wav.0" + dead + "-0.tmp",
                                               "out.wav." + dead + "-0.tmp", ".out.wav." + dead + "-01.tmp",
                                               "victim.wav" };
   for (const auto &name : removed)
      write_bytes (folder.file (name), OLD);
   for (const auto &name : kept_files)
      write_bytes (folder.file (name), OLD);
   const int held_fd = ::open (path_of (folder, held.c_str ()).c_str (), O_RDWR | O_CLOEXEC);
   ASSERT_GE (held_fd, 0);
   ASSERT_EQ (::flock (held_fd, LOCK_EX), 0);
   const std::string link = ".out.wav." + dead + "-2.tmp";
   ASSERT_EQ (::symlink ("victim.wav", path_of (folder, link.c_str ()).c_str ()), 0);
   const std::string subfolder = ".out.wav." + dead + "-3.tmp";
   ASSERT_TRUE (folder.file (subfolder).createDirectory ());
   std::vector<std::string> kept = kept_files;
   kept.insert (kept.end (), { link, subfolder, "in.wav", "out.wav" });
   if (::geteuid () == 0)
   {
      const std::string others = ".out.wav." + dead + "-4.tmp";
      write_bytes (folder.file (others), OLD);
      ASSERT_EQ (::chown (path_of (folder, others.c_str ()).c_str (), NOBODY, NOGROUP), 0);
      kept.push_back (others);
   }
   std::sort (kept.begin (), kept.end ());

   const auto run = run_host (folder, "in.wav", "out.wav");
   ::close (held_fd);
   ASSERT_TRUE (run.exited) << run.err;
   EXPECT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (names_in (folder), kept);
   EXPECT_EQ (read_bytes (folder.file ("victim.wav")), OLD);

   // A name too long to hold the target's, whatever the process id's
   // length, takes the short form, which is then that target's.
   const std::string long_name = std::string (250, 'a') + ".wav";
   write_bytes (folder.file (".velq." + dead + "-5.tmp"), OLD);
   const auto long_run = run_host (folder, "in.wav", long_name);
   ASSERT_TRUE (long_run.exited) << long_run.err;
   EXPECT_EQ (long_run.exit_code, 0) << long_run.err;
   kept.erase (std::find (kept.begin (), kept.end (), ".velq." + dead + "-0.tmp"));
   kept.push_back (long_name);
   std::sort (kept.begin (), kept.end ());
   EXPECT_EQ (names_in (folder), kept);
}

// On a terminal a long run shows where it is, on one line drawn over
// itself and ended at the end; a batch's stderr gets none of it.
TEST (Host_File_Mode_Progress, ShowsOnATerminalOnly)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), slow_input ());
   velq_test::Program_Options on_terminal;
   on_terminal.error_on_terminal = true;
   // Held still for longer than the line waits before it first shows, so
   // that the run lasts that long however fast the machine is.
   bool held = false;
   on_terminal.while_running = [&] (int pid) {
      if (output_under_way (folder))
      {
         ::kill (pid, SIGSTOP);
         std::this_thread::sleep_for (std::chrono::milliseconds (1500));
         ::kill (pid, SIGCONT);
         held = true;
      }
   };
   const auto shown = run_host (folder, "in.wav", "out.wav", ONE_FRAME_BLOCKS, on_terminal);
   ASSERT_TRUE (held) << shown.err;
   ASSERT_TRUE (shown.exited) << shown.err;
   EXPECT_EQ (shown.exit_code, 0) << shown.err;
   // Drawn more than once, each time from the line's start.
   size_t draws = 0;
   for (size_t at = shown.err.find ("x real time"); at != std::string::npos; at = shown.err.find ("x real time", at + 1))
      ++draws;
   EXPECT_GE (draws, 2u) << shown.err;
   ASSERT_EQ (shown.err.compare (0, 1, "\r"), 0) << shown.err;
   // The last drawing tells the whole length, then the line is ended (a
   // terminal shows a line end as "\r\n").
   ASSERT_GE (shown.err.size (), 2u);
   EXPECT_EQ (shown.err.substr (shown.err.size () - 2), "\r\n");
   const std::string body = shown.err.substr (0, shown.err.size () - 2);
   const std::string last = body.substr (body.rfind ('\r') + 1);
   EXPECT_EQ (last.rfind ("100%  1:00 of 1:00  ", 0), 0u) << last;
   EXPECT_EQ (output_facts (folder.file ("out.wav")).frames, 60 * RATE);

   const auto batch = run_host (folder, "in.wav", "batch.wav", ONE_FRAME_BLOCKS);
   ASSERT_TRUE (batch.exited) << batch.err;
   EXPECT_EQ (batch.exit_code, 0) << batch.err;
   EXPECT_EQ (batch.err, "");
}

} // namespace
