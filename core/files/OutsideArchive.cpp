#include "core/files/OutsideArchive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{

constexpr juce::uint32 END_RECORD = 0x06054b50;
constexpr juce::uint32 CENTRAL_RECORD = 0x02014b50;
// How far back from its end the framework looks for the end record.
constexpr juce::int64 END_SEARCH = 1048576;
constexpr size_t END_RECORD_BYTES = 22;
constexpr size_t CENTRAL_RECORD_BYTES = 46;

juce::uint32 le16 (const unsigned char *p)
{
   return juce::uint32 (p [0]) | (juce::uint32 (p [1]) << 8);
}

juce::uint32 le32 (const unsigned char *p)
{
   return le16 (p) | (le16 (p + 2) << 16);
}

// The checked file as the framework's reader sees it: read by offset from
// the descriptor that was checked, never beyond the length it had then.
class Descriptor_Stream : public juce::InputStream
{
public:
   Descriptor_Stream (int fd, juce::int64 length) : _fd (fd), _length (length) {}
   ~Descriptor_Stream () override { ::close (_fd); }

   juce::int64 getTotalLength () override { return _length; }
   bool isExhausted () override { return _position >= _length; }
   juce::int64 getPosition () override { return _position; }

   bool setPosition (juce::int64 position) override
   {
      _position = juce::jlimit <juce::int64> (0, _length, position);
      return true;
   }

   int read (void *to, int n) override
   {
      const int got = read_at (_position, to, n);
      _position += got;
      return got;
   }

   juce::int64 length () const { return _length; }

   // As many of the n bytes at the offset as the file holds.
   int read_at (juce::int64 at, void *to, int n) const
   {
      if (n <= 0 || at < 0 || at >= _length)
         return 0;
      const size_t wanted = size_t (std::min <juce::int64> (n, _length - at));
      size_t done = 0;
      while (done < wanted)
      {
         const ssize_t got = ::pread (_fd, static_cast <char *> (to) + done, wanted - done, off_t (at + juce::int64 (done)));
         if (got < 0 && errno == EINTR)
            continue;
         if (got <= 0)
            break;
         done += size_t (got);
      }
      return int (done);
   }

private:
   int _fd;
   juce::int64 _length;
   juce::int64 _position = 0;
};

juce::uint32 read_le32_at (const Descriptor_Stream &in, juce::int64 at)
{
   unsigned char bytes [4];
   return in.read_at (at, bytes, 4) == 4 ? le32 (bytes) : 0;
}

// Where the framework's reader takes the central directory to start, with
// the entry count of the end record, found step by step as it finds them;
// -1 where it would find no end record (it then reads the whole file).
juce::int64 find_directory (const Descriptor_Stream &in, int &count)
{
   juce::int64 pos = in.length ();
   const juce::int64 lowest = std::max <juce::int64> (0, pos - END_SEARCH);
   unsigned char buffer [32] = {};
   while (pos > lowest)
   {
      pos = std::max <juce::int64> (0, pos - juce::int64 (END_RECORD_BYTES));
      // A record that straddles two steps is seen with the next step's bytes.
      std::memcpy (buffer + END_RECORD_BYTES, buffer, 4);
      if (in.read_at (pos, buffer, int (END_RECORD_BYTES)) != int (END_RECORD_BYTES))
         return -1;
      for (size_t i = 0; i < END_RECORD_BYTES; ++i)
      {
         if (le32 (buffer + i) != END_RECORD)
            continue;
         in.read_at (pos + juce::int64 (i), buffer, int (END_RECORD_BYTES));
         count = int (le16 (buffer + 10));
         juce::int64 offset = le32 (buffer + 16);
         // Some writers point just past the directory's first signature.
         if (offset >= 4 && read_le32_at (in, offset) != CENTRAL_RECORD && read_le32_at (in, offset - 4) == CENTRAL_RECORD)
            offset -= 4;
         return offset;
      }
   }
   return -1;
}

struct Listed
{
   std::string name;
   juce::int64 size;
};

// The entries as the framework's reader lists them from the same bytes.
std::vector <Listed> list_entries (const unsigned char *bytes, size_t size, int count)
{
   std::vector <Listed> found;
   size_t pos = 0;
   for (int i = 0; i < count; ++i)
   {
      if (pos + CENTRAL_RECORD_BYTES > size)
         break;
      const unsigned char *record = bytes + pos;
      const size_t name_length = le16 (record + 28);
      if (pos + CENTRAL_RECORD_BYTES + name_length > size)
         break;
      found.push_back ({ std::string (reinterpret_cast <const char *> (record + CENTRAL_RECORD_BYTES), name_length),
                         juce::int64 (le32 (record + 24)) });
      pos += CENTRAL_RECORD_BYTES + name_length + le16 (record + 30) + le16 (record + 32);
   }
   return found;
}

Outside_Archive::Status status_of (Bounded_Read opened)
{
   switch (opened)
   {
      case Bounded_Read::ok:          return Outside_Archive::Status::ok;
      case Bounded_Read::missing:     return Outside_Archive::Status::missing;
      case Bounded_Read::not_regular: return Outside_Archive::Status::not_regular;
      case Bounded_Read::too_large:   return Outside_Archive::Status::too_large;
      case Bounded_Read::unreadable:  break;
   }
   return Outside_Archive::Status::unreadable;
}

} // namespace

Outside_Archive::Outside_Archive (const juce::File &file, const Limits &limits)
{
   int fd = -1;
   juce::int64 length = 0;
   const Bounded_Read opened = _open_regular_file (file, limits.max_file, fd, length);
   if (opened != Bounded_Read::ok)
   {
      _status = status_of (opened);
      return;
   }
   auto stream = std::make_unique <Descriptor_Stream> (fd, length);

   int count = 0;
   const juce::int64 directory = find_directory (*stream, count);
   if (directory < 0 || directory >= length)
   {
      _status = Status::damaged;
      return;
   }
   if (length - directory > limits.max_directory)
   {
      _status = Status::too_large;
      return;
   }
   std::vector <Listed> listed;
   {
      std::vector <unsigned char> bytes (size_t (length - directory));
      if (stream->read_at (directory, bytes.data (), int (bytes.size ())) != int (bytes.size ()))
      {
         _status = Status::damaged;
         return;
      }
      listed = list_entries (bytes.data (), bytes.size (), count);
   }

   _zip = std::make_unique <juce::ZipFile> (stream.release (), true);
   // Both lists come from the same bytes; they differ only when the file
   // changed in between.
   if (_zip->getNumEntries () != int (listed.size ()))
   {
      _status = Status::damaged;
      return;
   }
   for (int i = 0; i < _zip->getNumEntries (); ++i)
   {
      const juce::ZipFile::ZipEntry *entry = _zip->getEntry (i);
      const Listed &l = listed [size_t (i)];
      if (entry == nullptr || entry->uncompressedSize != l.size
          || std::strcmp (entry->filename.toRawUTF8 (), l.name.c_str ()) != 0)
      {
         _status = Status::damaged;
         return;
      }
      _names.push_back (l.name);
   }
   _status = Status::ok;
}

Outside_Archive::~Outside_Archive () = default;
