#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The framework's binary XML wrapper, as its audio processor writes and reads
// state: the magic number 0x21324356 and the text length (size - 9), both
// little-endian 32-bit, the document as single-line UTF-8 text, a NUL byte.
// Kept here so that code without the audio-processor module can use it.
void _copyXmlToBinary (const juce::XmlElement &xml, juce::MemoryBlock &dest);

// Null when the bytes do not start with the wrapper or hold no document.
// Text that is not valid UTF-8 is refused.
std::unique_ptr <juce::XmlElement> _getXmlFromBinary (const void *data, int size_in_bytes);
