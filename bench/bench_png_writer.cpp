// The pictures the tool writes, on maps of 4 x 4, 16 x 16 and 64 x 64 pages (the first
// argument), on one thread and on every core (the second; 0 is every core), each made the way
// the tool makes it: the height layer exported as a 16-bit PNG beside the same samples as
// raw16, the texture layer as an 8-bit PNG, the three colourings rendered as RGB PNGs, and
// the import of raw16 samples back into a map. Each reports the file's size, so that a change
// of filters or level shows in both.
//
// The Before benchmarks write the same pictures as the tool did before its PNG writer: the
// picture made whole on every core, then written by libpng on one thread with the Up filter
// on every row at zlib level 3. They are the bar for the writer on one thread.
#include "big_map.h"
#include "formats/heightmap.h"
#include "formats/heightmap_exchange.h"
#include "formats/png_image.h"
#include "model/work_threads.h"
#include "render/map_image.h"
#include "render/map_png.h"

#include <benchmark/benchmark.h>
#include <csetjmp>
#include <png.h>
#include <string>
#include <vector>

namespace {

using namespace elev;

const CellGrid& MapOf(benchmark::State& state) { return bench::BigMapOf(int32_t(state.range(0))); }

unsigned ThreadsOf(benchmark::State& state) { return unsigned(state.range(1)); }

void Report(benchmark::State& state, const CellGrid& map, size_t fileBytes) {
    state.counters["cells_per_second"] = benchmark::Counter(
        double(map.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(fileBytes) / 1e6;
}

// The export as the tool runs it, with --threads as the second argument, into memory.
void Export(benchmark::State& state, MapLayer layer, HeightmapFormat format) {
    const CellGrid& map = MapOf(state);
    HeightmapExportOptions options;
    options.layer = layer;
    options.format = format;
    options.sidecar = false;
    size_t bytes = 0;
    SetWorkThreads(ThreadsOf(state));
    for (auto _ : state) {
        bytes = 0;
        const HeightmapExportResult r = ExportHeightmap(
            map, "out", options, [&](const std::string&, const TextPieces& pieces) {
                return pieces([&](std::string_view piece) {
                    bytes += piece.size();
                    benchmark::DoNotOptimize(piece.data());
                    return true;
                });
            });
        if (!r.ok)
            state.SkipWithError(r.error.c_str());
    }
    SetWorkThreads(0);
    Report(state, map, bytes);
}

void BM_ExportPng16(benchmark::State& state) {
    Export(state, MapLayer::Height, HeightmapFormat::Png16);
}
void BM_ExportRaw16(benchmark::State& state) {
    Export(state, MapLayer::Height, HeightmapFormat::Raw16);
}
void BM_ExportPng8Texture(benchmark::State& state) {
    Export(state, MapLayer::Texture, HeightmapFormat::Png8);
}

// `render` as the tool runs it, with --threads as the second argument.
void Render(benchmark::State& state, MapMode mode) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    SetWorkThreads(ThreadsOf(state));
    for (auto _ : state) {
        const PngEncodeResult png = MapColourPng(map, mode, 0, ReliefOptions{});
        bytes = png.bytes.size();
        benchmark::DoNotOptimize(png.bytes.data());
    }
    SetWorkThreads(0);
    Report(state, map, bytes);
}

void BM_RenderGray(benchmark::State& state) { Render(state, MapMode::GrayHeight); }
void BM_RenderColour(benchmark::State& state) { Render(state, MapMode::ColourHeight); }
void BM_RenderTexture(benchmark::State& state) { Render(state, MapMode::Texture); }

// From the raw bytes to the map's cells.
void BM_ImportRaw16(benchmark::State& state) {
    const CellGrid& map = MapOf(state);
    GrayPicture samples = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16).picture;
    const std::string raw(RawSamples(samples));
    SetWorkThreads(ThreadsOf(state));
    for (auto _ : state) {
        const GrayPicture p = PictureFromRaw(raw, map.width(), map.height());
        MapPictures pictures;
        pictures.heights = &p;
        const MapFromPicturesResult made =
            MapFromPictures(pictures, HeightRange{}, map.maxX(), map.maxY());
        benchmark::DoNotOptimize(made.map->data());
    }
    SetWorkThreads(0);
    Report(state, map, raw.size());
}

// The writer of before: libpng, the Up filter on every row, zlib level 3. Rows of 8-bit RGB
// or 8- or 16-bit gray, as PNG stores them.
std::string WriteWithLibpngUp(int32_t width, int32_t height, int bitDepth, bool rgb,
                              const std::vector<uint8_t>& rows) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        [](png_structp) {});
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * (rgb ? 3 : 1) * size_t(bitDepth / 8);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, rows.data() + size_t(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BeforeLayer(benchmark::State& state, MapLayer layer, int bits) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    for (auto _ : state) {
        const LayerPicture p = PictureOfLayer(map, layer, HeightRange{}, bits);
        std::vector<uint8_t> rows;
        rows.reserve(p.picture.samples.size() * size_t(bits / 8));
        for (const uint16_t s : p.picture.samples) {
            if (bits == 16)
                rows.push_back(uint8_t(s >> 8));
            rows.push_back(uint8_t(s));
        }
        bytes = WriteWithLibpngUp(map.width(), map.height(), bits, false, rows).size();
    }
    Report(state, map, bytes);
}

void BeforeRender(benchmark::State& state, MapMode mode) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint32_t> pixels(map.size());
        ColourGrid(map, mode, 0, pixels.data(), map.width());
        std::vector<uint8_t> rows(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            rows[3 * i] = uint8_t(pixels[i] >> 16);
            rows[3 * i + 1] = uint8_t(pixels[i] >> 8);
            rows[3 * i + 2] = uint8_t(pixels[i]);
        }
        bytes = WriteWithLibpngUp(map.width(), map.height(), 8, true, rows).size();
    }
    Report(state, map, bytes);
}

void BM_BeforeExportPng16(benchmark::State& state) { BeforeLayer(state, MapLayer::Height, 16); }
void BM_BeforeExportPng8Texture(benchmark::State& state) {
    BeforeLayer(state, MapLayer::Texture, 8);
}
void BM_BeforeRenderGray(benchmark::State& state) { BeforeRender(state, MapMode::GrayHeight); }
void BM_BeforeRenderColour(benchmark::State& state) {
    BeforeRender(state, MapMode::ColourHeight);
}
void BM_BeforeRenderTexture(benchmark::State& state) { BeforeRender(state, MapMode::Texture); }

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t pages : {4, 16, 64})
        for (int64_t threads : {1, 0})
            b->Args({pages, threads});
    b->ArgNames({"pages", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void PagesOnly(benchmark::internal::Benchmark* b) {
    for (int64_t pages : {4, 16, 64})
        b->Args({pages});
    b->ArgNames({"pages"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ExportPng16)->Apply(Sizes);
BENCHMARK(BM_ExportRaw16)->Apply(Sizes);
BENCHMARK(BM_ExportPng8Texture)->Apply(Sizes);
BENCHMARK(BM_RenderGray)->Apply(Sizes);
BENCHMARK(BM_RenderColour)->Apply(Sizes);
BENCHMARK(BM_RenderTexture)->Apply(Sizes);
BENCHMARK(BM_ImportRaw16)->Apply(Sizes);
BENCHMARK(BM_BeforeExportPng16)->Apply(PagesOnly);
BENCHMARK(BM_BeforeExportPng8Texture)->Apply(PagesOnly);
BENCHMARK(BM_BeforeRenderGray)->Apply(PagesOnly);
BENCHMARK(BM_BeforeRenderColour)->Apply(PagesOnly);
BENCHMARK(BM_BeforeRenderTexture)->Apply(PagesOnly);

} // namespace

BENCHMARK_MAIN();
