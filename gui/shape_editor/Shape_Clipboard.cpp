#include "gui/shape_editor/Shape_Clipboard.h"

#include "core/files/VELQ_PATHS.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <memory>
#include <string>

#include <sys/stat.h>

namespace
{

// What the file was when a copy here left it.
struct File_Stamp
{
   dev_t device = 0;
   ino_t inode = 0;
   timespec modified {};
   off_t size = 0;

   bool operator == (const File_Stamp &o) const
   {
      return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec
         && modified.tv_nsec == o.modified.tv_nsec && size == o.size;
   }
};

bool stamp_of (const std::string &path, File_Stamp &stamp)
{
   struct stat s {};
   if (::stat (path.c_str (), &s) != 0)
      return false;
   stamp.device = s.st_dev;
   stamp.inode = s.st_ino;
   stamp.modified = s.st_mtim;
   stamp.size = s.st_size;
   return true;
}

// The last copy of the process, shared by its instances as the file is.
struct Last_Copy
{
   std::unique_ptr <TAVO_SHAPE_Store> shape;
   std::string path;
   // What the file was right after the copy, written or not: any other
   // stamp means another writer came since. Times alone cannot tell, as a
   // file's clock ticks too coarsely to order two writes.
   bool had_file = false;
   File_Stamp file;
};

Last_Copy &last_copy ()
{
   static Last_Copy copy;
   return copy;
}

} // namespace

juce::String Shape_Clipboard::file_path ()
{
   juce::String path;
   _get_path_VELQ_SHAPES (path);
   return path + juce::translate ("Clipboard.xml");
}

bool Shape_Clipboard::copy (const TAVO_SHAPE_Store &shape)
{
   Last_Copy &last = last_copy ();
   last.path = file_path ().toStdString ();
   last.shape = std::make_unique <TAVO_SHAPE_Store> (&shape);

   SG holder;
   holder.clear_SG_LFO_SHAPE ();
   holder.SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store (&shape));
   const bool written = holder.Save_Shape_to_Path (juce::String (last.path), 0);
   last.had_file = stamp_of (last.path, last.file);
   return written;
}

TAVO_SHAPE_Store *Shape_Clipboard::paste ()
{
   const Last_Copy &last = last_copy ();
   const std::string path = file_path ().toStdString ();
   if (last.shape == nullptr || last.path != path)
      return SG::Load_Current_Shape_from_Clipboard ();
   // Another instance copied since: the file is no longer the one the copy
   // here left.
   File_Stamp now;
   if (stamp_of (path, now) && ! (last.had_file && now == last.file))
      return SG::Load_Current_Shape_from_Clipboard ();
   return new TAVO_SHAPE_Store (last.shape.get ());
}
