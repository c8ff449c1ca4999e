#pragma once

#include <cstdio>

// While it lives, what C code writes through stdio's stderr goes nowhere:
// the MPEG decoder under libsndfile prints its own notes there ("a
// one-frame stream? Duh..."), which no option of libsndfile turns off, and
// a batch reads stderr for the host's warnings and errors alone. The
// host's own lines go through std::cerr, which keeps the stream it was
// made with, and the stop signals' thread writes to the descriptor: both
// still reach stderr. Held around the decoder's calls, on the one thread
// that makes them.
class Host_Quiet_Stderr
{
public:
   Host_Quiet_Stderr ();
   ~Host_Quiet_Stderr ();
   Host_Quiet_Stderr (const Host_Quiet_Stderr &) = delete;
   Host_Quiet_Stderr &operator = (const Host_Quiet_Stderr &) = delete;

private:
   std::FILE *_nowhere = nullptr;
   std::FILE *_saved = nullptr;
};
