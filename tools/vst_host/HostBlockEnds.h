#pragma once

#include "HostAudioFile.h"
#include "HostAudioWriter.h"
#include "HostBlockLoop.h"
#include "HostResultCheck.h"
#include "HostSampleGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Where the block loop takes its input from and gives its output to: a
// generated signal whole in memory, or a file read and written as it goes.

// A generated signal, whole in memory.
class Buffer_Source : public Host_Block_Source
{
public:
   explicit Buffer_Source (const juce::AudioBuffer<float> &input) : _input (input) {}
   int pull (float *const *into, int n) override;

private:
   const juce::AudioBuffer<float> &_input;
   int _pos = 0;
};

// A generated signal's output, kept whole: its levels are measured on it.
class Buffer_Sink : public Host_Block_Sink
{
public:
   explicit Buffer_Sink (int frames);
   bool push (float *const *from, int n) override;

   juce::AudioBuffer<float> output;

private:
   int _pos = 0;
};

// A file read block by block; the exact input fed is written on as it is
// read, when asked, and heard by the result's check, when asked, and its
// samples that are no number or beyond any recording's are counted.
class File_Source : public Host_Block_Source
{
public:
   File_Source (Host_Audio_Reader &reader, Host_Audio_Writer *copy, Host_Result_Check *check)
   :  _reader (reader), _copy (copy), _check (check)
   {
   }
   int pull (float *const *into, int n) override;

   bool copy_failed = false;   // the failure was the copy's
   Host_Sample_Guard guard;

private:
   Host_Audio_Reader &_reader;
   Host_Audio_Writer *_copy;
   Host_Result_Check *_check;
};

// A file's output: from the plug-in's latency on, so that it lines up with
// the input, with the input's channels, heard so by the result's check when
// asked; without a file to write, nowhere.
class File_Sink : public Host_Block_Sink
{
public:
   File_Sink (Host_Audio_Writer *writer, int channels, int dropped, Host_Result_Check *check)
   :  _writer (writer), _channels (channels), _drop (dropped), _check (check)
   {
   }
   bool push (float *const *from, int n) override;

private:
   Host_Audio_Writer *_writer;
   const int _channels;
   int _drop;
   Host_Result_Check *_check;
};
