#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Preset text files: one line "<header>:<Base64 of a zip archive>:END<name>",
// the archive holding one deflated entry "<name>.xml", the preset document
// in the binary XML wrapper. Both sides work in memory only: the preset file
// itself is the one file ever written, and a read touches nothing.

// Limits on what a preset file may hold; beyond them it is refused.
constexpr juce::int64 VELQ_PRESET_MAX_TEXT = 32 * 1024 * 1024;
constexpr juce::int64 VELQ_PRESET_MAX_ENTRY = 16 * 1024 * 1024;

// Why a preset file was not written, as the user is told; the numbers
// travel with the save's answer to the editor.
enum VELQ_Preset_Write
{
   VELQ_PRESET_WRITTEN = 0,
   VELQ_PRESET_NO_FOLDER = 1,       // no folder of that path exists (or the path is not absolute)
   VELQ_PRESET_IS_FOLDER = 2,       // a folder has the preset's name
   VELQ_PRESET_NO_PERMISSION = 3,   // the folder may not be written in
   VELQ_PRESET_DISK_FULL = 4,       // the disk has no room for the file
   VELQ_PRESET_NOT_WRITTEN = 5      // any other failure
};

// Why a preset was not saved, as the user reads it: "its folder does not
// exist", "the disk is full", ...
const char *VELQ_Preset_Write_Reason (int failure);
// The sentence that tells the user a preset was not saved, and why:
// Could not save Preset "<name>": <reason>.
juce::String VELQ_Preset_Not_Saved_Text (const juce::String &name, const char *reason);

// Writes the document as the preset file at path (absolute, "<folder>/
// <name>.txt"; the name is the file name without extension) behind the given
// header, through a temporary file, so that a failed write keeps the old
// file. Returns whether the file now holds the preset; failure, when given,
// receives why not (VELQ_PRESET_WRITTEN when it does).
bool _write_VELQ_Preset_File (const juce::XmlElement &preset, const juce::String &header, const juce::String &path,
                              int *failure = nullptr);

// Reads the preset file at path, expecting the header. Returns 0 with the
// unwrapped document (null when the entry holds none), or the failure code
// with document empty:
//  521  path empty, not absolute, missing or a folder
//  522  fewer than ten characters
//  515  no second ":" followed by "END"
//  514  the text before the first ":" differs from the header
//  516  the body is not Base64
//  517  not exactly one entry, an entry naming a folder, a parent or a link,
//       an entry or a text beyond its limit, an entry that inflates
//       beyond its declared size (read one byte past it, no further)
//  519  the entry cannot be inflated
int _read_VELQ_Preset_File (const juce::String &path, const juce::String &header,
                            std::unique_ptr <juce::XmlElement> &document);

// The parts of a preset file's text "<header>:<body>:END<stored name>", as
// byte offsets into the file. A UTF-8 byte-order mark before the header is
// not part of the text; the name may hold colons of its own.
struct VELQ_Preset_Line
{
   size_t text = 0;        // where the header begins: after a byte-order mark, else 0
   size_t body = 0;        // where the Base64 body begins, after the first ":"
   size_t body_end = 0;    // the second ":", where ":END" begins
   size_t name = 0;        // where the stored name begins, after ":END"
};

// Where the text of a preset file's bytes begins: after a UTF-8 byte-order
// mark, else at 0.
size_t _VELQ_Preset_Text_Start (const char *bytes, size_t size);

// Splits a preset file's bytes as the reader does. Returns 0 with the parts
// set, or the failure code (522, 515 or 514, as _read_VELQ_Preset_File).
int _split_VELQ_Preset_Line (const char *bytes, size_t size, const juce::String &header, VELQ_Preset_Line &line);

// Whether a zip entry is a plain file of the archive's own folder: no link,
// no folder part, not the folder itself nor its parent. Nothing else may be
// extracted or read as a document.
bool VELQ_is_plain_zip_entry (const juce::ZipFile::ZipEntry &entry);
