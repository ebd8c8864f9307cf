/*
 * Lists the symbols an ELF file defines for other modules, working on a copy of the file in
 * memory. The header leads to the section headers, which are walked until the first dynamic symbol
 * table; its linked section supplies the names. Every header and symbol is copied out through
 * `readAt`, so offsets taken from the file are checked before use.
 */
#include "tests/deliverables/DynamicSymbols.h"

#include <elf.h>

#include <cstring>

namespace talvane::test
{
namespace
{
// Copies a record out of the file, or fails when it lies outside it.
template <typename Record> bool readAt (const juce::MemoryBlock& data, uint64_t offset, Record& record)
{
    // The offset is compared first so that the unsigned subtraction can't wrap. In a 100-byte
    // file, a 64-byte record at offset 90 fails because only 10 bytes remain.
    if (offset > data.getSize() || data.getSize() - offset < sizeof (Record))
        return false;
    // Copying avoids reading through a pointer that may not be aligned for the record.
    std::memcpy (&record, static_cast<const char*> (data.getData()) + offset, sizeof (Record));
    return true;
}

bool readSection (const juce::MemoryBlock& data, const Elf64_Ehdr& header, unsigned index, Elf64_Shdr& section)
{
    return index < header.e_shnum && readAt (data, header.e_shoff + (uint64_t)index * header.e_shentsize, section);
}
} // namespace

bool readDefinedDynamicSymbols (const juce::File& file, std::vector<DynamicSymbol>& symbols, juce::String& error)
{
    symbols.clear();
    juce::MemoryBlock data;
    Elf64_Ehdr header{};
    if (!file.loadFileAsData (data) || !readAt (data, 0, header) ||
        std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof (Elf64_Shdr))
    {
        error = "Not a 64-bit ELF file: " + file.getFullPathName();
        return false;
    }

    for (unsigned s = 0; s < header.e_shnum; ++s)
    {
        Elf64_Shdr table{}, names{};
        if (!readSection (data, header, s, table))
            break;
        if (table.sh_type != SHT_DYNSYM)
            continue;
        // For a dynamic symbol table, `sh_link` is the index of its string table. The size test
        // subtracts instead of adding offset and size, as a sum of two 64-bit values from the file
        // could overflow.
        if (table.sh_entsize != sizeof (Elf64_Sym) || !readSection (data, header, table.sh_link, names) ||
            names.sh_offset > data.getSize() || data.getSize() - names.sh_offset < names.sh_size)
            break;

        const auto* text = static_cast<const char*> (data.getData()) + names.sh_offset;
        // Entry 0 is the null symbol.
        for (uint64_t i = 1; i < table.sh_size / sizeof (Elf64_Sym); ++i)
        {
            Elf64_Sym symbol{};
            // A name offset at or past the end of the string table counts as damage, which also
            // keeps the length passed to `strnlen` below above zero.
            if (!readAt (data, table.sh_offset + i * sizeof (Elf64_Sym), symbol) || symbol.st_name >= names.sh_size)
            {
                error = "Damaged dynamic symbol table in " + file.getFullPathName();
                return false;
            }
            const auto binding = ELF64_ST_BIND (symbol.st_info);
            const auto visibility = ELF64_ST_VISIBILITY (symbol.st_other);
            // Undefined entries are imports, and local, hidden or internal ones can't be bound
            // from another module.
            if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL || visibility == STV_HIDDEN ||
                visibility == STV_INTERNAL)
                continue;
            const auto* name = text + symbol.st_name;
            symbols.push_back (
                { std::string (name, ::strnlen (name, names.sh_size - symbol.st_name)), binding == STB_GNU_UNIQUE });
        }
        return true;
    }

    error = "No readable dynamic symbol table in " + file.getFullPathName();
    return false;
}
} // namespace talvane::test
