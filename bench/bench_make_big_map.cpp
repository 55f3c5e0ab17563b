// Writes the format benchmarks' map as an elevdump file, so that whole-program figures (for
// example the peak memory of reading it) can be taken on the same data:
//     bench_make_big_map <file> [pages per side, default 16]
#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <file> [pages per side, 1 to 128, default 16]\n", argv[0]);
        return 2;
    }
    const int pages = argc == 3 ? std::atoi(argv[2]) : 16;
    if (pages < 1 || pages > 128) {
        std::fprintf(stderr, "pages per side must be 1 to 128\n");
        return 2;
    }
    const std::string text = elev::WriteElevdump(elev::bench::MakeBigMap(pages));
    const elev::SaveOutcome saved =
        elev::SaveTextFile(std::filesystem::absolute(argv[1]).string(), text);
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", elev::SaveFailureMessage(saved).c_str());
        return 1;
    }
    std::printf("%s: %d x %d pages, %zu bytes\n", argv[1], pages, pages, text.size());
    return 0;
}
