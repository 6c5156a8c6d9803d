// Writes a C++ source that holds the given files as byte arrays, looked up by
// their path relative to the assets folder.
//
// usage: embed_assets OUTPUT.cpp ASSETS_DIR FILE...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp ASSETS_DIR FILE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path base = argv[2];
    std::string out = "// Generated from the files in assets/; do not edit.\n"
                      "#include \"built_in_pictures.h\"\n\n#include <array>\n\nnamespace {\n";
    std::string table;
    int count = 0;
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        const std::string name = std::filesystem::relative(file, base).generic_string();
        out += "alignas(16) const std::uint8_t data" + std::to_string(count) + "[] = {";
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k % 24 == 0) out += "\n";
            out += std::to_string(bytes[k]) + ",";
        }
        if (bytes.empty()) out += "0";
        out += "\n};\n";
        table += "    {\"" + name + "\", {data" + std::to_string(count) + ", " + std::to_string(bytes.size()) + "}},\n";
        ++count;
    }
    out += "\nconst std::array<BuiltInPictureEntry, " + std::to_string(count) + "> kEntries = {{\n" + table +
           "}};\n\n}  // namespace\n\n";
    out += "std::span<const BuiltInPictureEntry> BuiltInPictures() { return kEntries; }\n";
    std::ofstream o(argv[1], std::ios::binary);
    o << out;
    return o ? 0 : 1;
}
