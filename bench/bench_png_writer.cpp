// The pictures the tool writes, on maps of 4 x 4, 16 x 16 and 64 x 64 pages (the first
// argument), on one thread and on every core (the second; 0 is every core): the height layer
// as a 16-bit PNG beside the same samples as raw16, the texture layer as an 8-bit PNG, the
// three colourings as RGB PNGs, and the import of raw16 samples back into a map. Each
// reports the file's size, so that a change of filters or level shows in both.
#include "big_map.h"
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "formats/png_writer.h"
#include "render/map_image.h"

#include <benchmark/benchmark.h>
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

// The layer's picture of the given depth made and encoded as a gray PNG.
void ExportPng(benchmark::State& state, MapLayer layer, int bits) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    for (auto _ : state) {
        const LayerPicture p = PictureOfLayer(map, layer, HeightRange{}, bits);
        const PngEncodeResult png = EncodeGrayPng(p.picture, ThreadsOf(state));
        bytes = png.bytes.size();
        benchmark::DoNotOptimize(png.bytes.data());
    }
    Report(state, map, bytes);
}

void BM_ExportPng16(benchmark::State& state) { ExportPng(state, MapLayer::Height, 16); }

void BM_ExportRaw16(benchmark::State& state) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    for (auto _ : state) {
        LayerPicture p = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16);
        const std::string_view raw = RawSamples(p.picture);
        bytes = raw.size();
        benchmark::DoNotOptimize(raw.data());
    }
    Report(state, map, bytes);
}

void BM_ExportPng8Texture(benchmark::State& state) { ExportPng(state, MapLayer::Texture, 8); }

void Render(benchmark::State& state, MapMode mode) {
    const CellGrid& map = MapOf(state);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint32_t> pixels(map.size());
        ColourGrid(map, mode, 0, pixels.data(), map.width());
        const PngEncodeResult png =
            EncodeRgbPng(pixels.data(), map.width(), map.height(), map.width(), ThreadsOf(state));
        bytes = png.bytes.size();
        benchmark::DoNotOptimize(png.bytes.data());
    }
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
    for (auto _ : state) {
        const GrayPicture p = PictureFromRaw(raw, map.width(), map.height());
        MapPictures pictures;
        pictures.heights = &p;
        const MapFromPicturesResult made =
            MapFromPictures(pictures, HeightRange{}, map.maxX(), map.maxY());
        benchmark::DoNotOptimize(made.map->data());
    }
    Report(state, map, raw.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t pages : {4, 16, 64})
        for (int64_t threads : {1, 0})
            b->Args({pages, threads});
    b->ArgNames({"pages", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ExportPng16)->Apply(Sizes);
BENCHMARK(BM_ExportRaw16)->Apply(Sizes);
BENCHMARK(BM_ExportPng8Texture)->Apply(Sizes);
BENCHMARK(BM_RenderGray)->Apply(Sizes);
BENCHMARK(BM_RenderColour)->Apply(Sizes);
BENCHMARK(BM_RenderTexture)->Apply(Sizes);
BENCHMARK(BM_ImportRaw16)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
