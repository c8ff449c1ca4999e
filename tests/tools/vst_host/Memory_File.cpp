/*
 * Lets libsndfile write and read sound files in a string in memory instead of on disk. The
 * callbacks share one object, its bytes and its position, which the library hands back as the
 * untyped pointer given at opening; that object must outlive the open handle. The encoders fill
 * such an object and return its bytes, and the frame counter decodes bytes given to it.
 */
#include "Memory_File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

SF_VIRTUAL_IO Memory_File::io ()
{
   SF_VIRTUAL_IO io {};
   io.get_filelen = [] (void *m) { return sf_count_t (static_cast<Memory_File *> (m)->bytes.size ()); };
   io.seek = [] (sf_count_t offset, int whence, void *m) {
      auto &mem = *static_cast<Memory_File *> (m);
      // The position may go past the end; a later write there grows the bytes, with zeros in the
      // gap.
      mem.at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? mem.at : sf_count_t (mem.bytes.size ())) + offset;
      return mem.at;
   };
   io.read = [] (void *into, sf_count_t n, void *m) {
      auto &mem = *static_cast<Memory_File *> (m);
      // With 10 bytes and the position at 8, a request for 4 gets 2; at or past the end it gets 0,
      // which tells the library the data is over.
      const sf_count_t got = std::clamp<sf_count_t> (sf_count_t (mem.bytes.size ()) - mem.at, 0, n);
      std::memcpy (into, mem.bytes.data () + mem.at, size_t (got));
      mem.at += got;
      return got;
   };
   io.write = [] (const void *from, sf_count_t n, void *m) {
      auto &mem = *static_cast<Memory_File *> (m);
      // Grows only when needed, so going back to rewrite a header keeps what follows it.
      if (mem.at + n > sf_count_t (mem.bytes.size ()))
         mem.bytes.resize (size_t (mem.at + n));
      std::memcpy (mem.bytes.data () + mem.at, from, size_t (n));
      mem.at += n;
      return n;
   };
   io.tell = [] (void *m) { return static_cast<Memory_File *> (m)->at; };
   return io;
}

namespace
{

// A file of the format written by the library, its samples put in by write.
template <typename Write>
std::string encoded_by (int format, int channels, int rate, Write write)
{
   Memory_File memory;
   SF_VIRTUAL_IO io = Memory_File::io ();
   SF_INFO info {};
   info.format = format;
   info.channels = channels;
   info.samplerate = rate;
   SNDFILE *file = sf_open_virtual (&io, SFM_WRITE, &info, &memory);
   if (file == nullptr)
      return {};
   write (file);
   // Closing completes the header and writes what is still held back, so the bytes may be taken
   // only after it.
   sf_close (file);
   return memory.bytes;
}

} // namespace

std::string encoded (int format, int channels, int frames, int rate)
{
   std::vector<float> pcm (size_t (frames) * size_t (channels));
   // i / channels is the frame, and i % channels shifts the phase by one radian a channel, so the
   // channels differ.
   for (size_t i = 0; i < pcm.size (); ++i)
      pcm [i] = 0.5f * float (std::sin (2.0 * M_PI * 440.0 * double (i / size_t (channels)) / rate + double (i % size_t (channels))));
   return encoded_by (format, channels, rate, [&pcm, frames] (SNDFILE *file) { sf_writef_float (file, pcm.data (), frames); });
}

std::string encoded_pcm16 (int format, int channels, const std::vector<short> &pcm, int rate)
{
   // An incomplete last frame is dropped: 5 samples in stereo make 2 frames.
   const auto frames = sf_count_t (pcm.size () / size_t (channels));
   return encoded_by (format, channels, rate, [&pcm, frames] (SNDFILE *file) { sf_writef_short (file, pcm.data (), frames); });
}

long long decoded_frames (const std::string &bytes, int piece)
{
   Memory_File memory { bytes };
   SF_VIRTUAL_IO io = Memory_File::io ();
   SF_INFO info {};
   SNDFILE *file = sf_open_virtual (&io, SFM_READ, &info, &memory);
   if (file == nullptr)
      return -1;
   std::vector<float> pcm (size_t (piece) * size_t (info.channels));
   long long frames = 0;
   // Counts what really decodes, not what the header says: 1000 frames in pieces of 300 come as
   // 300, 300, 300 and 100, then 0 ends the loop.
   for (sf_count_t got; (got = sf_readf_float (file, pcm.data (), piece)) > 0;)
      frames += got;
   sf_close (file);
   return frames;
}
