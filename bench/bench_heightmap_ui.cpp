// Heightmap export and import of the 16 x 16-page map against drawing it as a colour PNG,
// with libpng (as the command-line tool does) and with Qt's PNG writer (as it used to).

#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "render/map_image.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace elev;

// Built by the first caller and shared by the whole process. Each benchmark asks for it before its
// timing loop, so building the map is not in any figure.
const CellGrid& Map() {
    static const CellGrid map = bench::MakeBigMap(16);
    return map;
}

// Call this after the loop, when state.iterations() holds the final count. kIsRate divides by the
// elapsed time: 4,194,304 cells over 10 iterations in 0.5 s give 83,886,080 cells per second, and
// 2 bytes per cell twice that in sample bytes. With bytesPerCell left at 0 the second counter is
// not reported.
void SetCells(benchmark::State& state, double bytesPerCell = 0) {
    const double cells = double(Map().size()) * double(state.iterations());
    state.counters["cells_per_second"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
    if (bytesPerCell > 0)
        state.counters["sample_bytes_per_second"] =
            benchmark::Counter(cells * bytesPerCell, benchmark::Counter::kIsRate);
}

void BM_RenderLibpng(benchmark::State& state) {
    const CellGrid& map = Map();
    std::vector<uint32_t> pixels(map.size());
    for (auto _ : state) {
        ColourGrid(map, MapMode::ColourHeight, 0, pixels.data(), map.width());
        const PngEncodeResult png = EncodeRgbPng(pixels.data(), map.width(), map.height(),
                                                 map.width());
        benchmark::DoNotOptimize(png.bytes.data());
    }
    SetCells(state);
}
// Wall time, because work done on other threads would not show in the main thread's CPU time.
BENCHMARK(BM_RenderLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderQt(benchmark::State& state) {
    const CellGrid& map = Map();
    for (auto _ : state) {
        QImage image(map.width(), map.height(), QImage::Format_RGB32);
        // bytesPerLine() counts bytes while the stride is in 32-bit pixels, hence the division: a
        // row of 2048 pixels takes 8192 bytes and gives 2048.
        ColourGrid(map, MapMode::ColourHeight, 0, reinterpret_cast<uint32_t*>(image.bits()),
                   image.bytesPerLine() / 4);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
    SetCells(state);
}
BENCHMARK(BM_RenderQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPng16(benchmark::State& state) {
    const CellGrid& map = Map();
    for (auto _ : state) {
        // Sampling the map is inside the loop, so the figure covers making the picture as well as
        // encoding it.
        const LayerPicture p = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16);
        const PngEncodeResult png = EncodeGrayPng(p.picture);
        benchmark::DoNotOptimize(png.bytes.data());
    }
    SetCells(state);
}
BENCHMARK(BM_ExportPng16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Import ends in the elevdump text, as the tool writes it.
void BM_ImportPng16(benchmark::State& state) {
    const CellGrid& map = Map();
    // Encoded once, before the timing. The same default HeightRange is used here and in the import
    // below, so samples turn back into heights over the range they were made with.
    const std::string png =
        EncodeGrayPng(PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16).picture).bytes;
    for (auto _ : state) {
        const PngDecodeResult read = DecodeGrayPng(png, kMaxGridCells);
        MapPictures pictures;
        // Only a pointer is stored, so the decoded picture must outlive the MapFromPictures call.
        pictures.heights = &read.picture;
        const MapFromPicturesResult made =
            MapFromPictures(pictures, HeightRange{}, map.maxX(), map.maxY());
        const std::string text = WriteElevdump(*made.map);
        benchmark::DoNotOptimize(text.data());
    }
    SetCells(state);
}
BENCHMARK(BM_ImportPng16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportRaw16(benchmark::State& state) {
    const CellGrid& map = Map();
    for (auto _ : state) {
        LayerPicture p = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16);
        // A view, not a copy: p has to stay alive for as long as raw is used.
        const std::string_view raw = RawSamples(p.picture);
        benchmark::DoNotOptimize(raw.data());
    }
    // A 16-bit sample is 2 bytes.
    SetCells(state, 2);
}
BENCHMARK(BM_ExportRaw16)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the raw bytes to the map's cells; the elevdump text is measured above.
void BM_ImportRaw16(benchmark::State& state) {
    const CellGrid& map = Map();
    GrayPicture samples = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16).picture;
    const std::string raw(RawSamples(samples));
    for (auto _ : state) {
        // Width and height come from the map, whereas a PNG carries its own in its header.
        const GrayPicture p = PictureFromRaw(raw, map.width(), map.height());
        MapPictures pictures;
        pictures.heights = &p;
        const MapFromPicturesResult made =
            MapFromPictures(pictures, HeightRange{}, map.maxX(), map.maxY());
        benchmark::DoNotOptimize(made.map->data());
    }
    SetCells(state, 2);
}
BENCHMARK(BM_ImportRaw16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
