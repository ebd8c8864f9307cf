#pragma once

#include <juce_core/juce_core.h>

// Generated sources reach a file's bytes through the assembler's .incbin: the
// compiler never parses the bytes, which as a C++ array initialiser cost a
// second of compile time per hundred kilobytes.
namespace talvane::tools
{
// Text as a C++ string literal.
inline juce::String cppStringLiteral (const juce::String& text)
{
    juce::String out ("\"");
    for (auto c : text)
    {
        if (c == '\\' || c == '"')
            out << '\\' << juce::String::charToString (c);
        else if (c == '\n')
            out << "\\n";
        else
            out << juce::String::charToString (c);
    }
    return out + "\"";
}

// Source text that places the file's bytes, followed by one zero byte, in
// read-only data between `label` and `label`_end, and declares both for the
// rest of the source. The labels stay inside the object file.
inline juce::String incbinDeclaration (const juce::String& label, const juce::File& file)
{
    const auto path = file.getFullPathName().replace ("\\", "\\\\").replace ("\"", "\\\"");
    const juce::String assembly = ".pushsection .rodata,\"a\",@progbits\n"
                                  ".balign 16\n"
                                  + label + ":\n"
                                  ".incbin \"" + path + "\"\n"
                                  + label + "_end:\n"
                                  ".byte 0\n"
                                  ".popsection\n";
    return "__asm__ (" + cppStringLiteral (assembly) + ");\n"
           + "extern \"C\" __attribute__ ((visibility (\"hidden\"))) const unsigned char " + label + "[], " + label
           + "_end[];\n";
}
} // namespace talvane::tools
