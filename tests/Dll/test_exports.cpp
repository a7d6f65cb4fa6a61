// The library as the program sees it: loaded by name, each export resolved by name, and
// nothing but the exports visible in its dynamic symbol table.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Quandrell.h"
#include "TestSupport.h"

namespace {

std::string libraryPath()
{
    return testsupport::binDir() + "/libQuandrell.so";
}

const std::set<std::string>& exportNames()
{
    static const std::set<std::string> names = {
        "QuandrellFileVersion", "FFT", "AccountSpectr", "AccountSignalMax", "CopyData",
        "AccountVolumeField", "AccountFilter", "AccountProbe", "FormaRotorAccount", "Otmetchick",
        "AccountDataBuildSignal", "AccountDataBuildSpectr", "StartPotok", "StopPotok", "PotokThreadCode",
        "ReadDataChannels", "MainInfoE140", "ControlClearance", "LiveFramesChanged", "LiveControlClearance",
        "LiveAccountChannelConnect", "LiveAccountSignalMax", "LiveOtmetchick", "LiveAccountSpectrFull",
        "LiveAccountVolumeField", "FillBpfWindow", "DigitalLinesEnableTtlOut", "DigitalLinesTtlIn",
        "DigitalLinesTtlOut", "AccountSpectrFull",
        "FilterSensorBienie", "CutSignal", "CopySignalData", "CopySignalRing", "ShiftSignal", "ReadDataToFile",
        "StopRDTF", "EndRDTF", "InformationFileData", "ReadSolidBlock", "CopySignalDataDllRDTF",
        "AccountSignalValue", "ReadRevisionADC", "Vertuschka", "ReadDataVibro",
        "AccountChannelConnect", "ConvertSignal"};
    return names;
}

// Names of the symbols that the shared object itself defines and makes visible, read from its
// dynamic symbol table (dlsym cannot tell: it also searches the object's dependencies).
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file too short for the header, or one that is not 64-bit ELF, gives an empty set, which
    // the comparison with the export list then reports as a failure.
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Copies the section header out because a byte buffer promises no alignment for the struct.
    // The step between headers is the size stated in the file, not sizeof.
    auto section = [&](size_t index) {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + index * header.e_shentsize, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        // For a dynamic symbol section, sh_link is the index of the string table that holds its
        // names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // Entry 0 of an ELF symbol table is the reserved null symbol, so the walk starts at 1.
        for (size_t k = 1; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, image.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
            const int binding = ELF64_ST_BIND(sym.st_info);
            // An undefined section index marks an import, and local symbols cannot be linked
            // against from outside. Weak symbols count, so an inline function or template instance
            // that leaks out of the library is caught too.
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            // st_name is a byte offset into the string table, where the name ends with a zero
            // byte.
            names.insert(image.data() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}

}  // namespace

TEST(LibraryExports, LoadsByNameAndResolvesEveryExport)
{
    // RTLD_NOW binds every undefined function at load time, so an unresolved dependency fails here
    // with a dlerror text and not at some later call.
    void* handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // EXPECT, not ASSERT: one run lists every missing name.
    for (const std::string& name : exportNames())
        EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;
    using VersionFn = const char* (*)();
    auto version = reinterpret_cast<VersionFn>(dlsym(handle, "QuandrellFileVersion"));
    ASSERT_NE(version, nullptr);
    // The returned text lives in the library, so it must be compared before dlclose may unmap it.
    EXPECT_STREQ(version(), "3.4.20.630");
    dlclose(handle);
}

TEST(LibraryExports, ExportsNothingElse)
{
    // Set equality works both ways: a missing export fails as well as an extra one.
    EXPECT_EQ(definedDynamicSymbols(libraryPath()), exportNames());
}
