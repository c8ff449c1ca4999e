#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The built-in design document as Base64 text (RFC 4648) in zero-terminated
// chunks of 512 characters, the last one shorter. The table is generated at
// build time by tools/design_document.
extern const char *const HEXFILETOLOAD_HASH [];
extern const int HEXFILETOLOAD_HASH_SIZE;

// The chunks joined in table order.
juce::String _get_Design_Document_Built_In ();

// The document root from a design text: Base64 of the framework's binary XML
// wrapper. Null when the text is no such thing; the root's tag is not
// checked.
std::unique_ptr <juce::XmlElement> _get_Design_Document_XML (const juce::String &base64_text);
