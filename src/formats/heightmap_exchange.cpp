/*
 * Moves heightmaps between a map and files in several formats. ExportHeightmap checks the options,
 * then makes the picture and writes it: raw formats go through the caller's save function band by
 * band, PNG goes through it once encoded, and GeoTIFF and EXR are written by their libraries to a
 * temporary file that WriteBeside renames into place. A sidecar with the layout and position may
 * follow. For the way back, KindOfHeightFile tells formats apart by their first bytes,
 * ReadFloatHeights loads float pictures, and MapFromHeightmap crops, turns and places pictures
 * before MapFromPictures builds the map. Progress callbacks can stop the work by returning false.
 */
#include "formats/heightmap_exchange.h"

#include "formats/exr_heightmap.h"
#include "formats/geotiff_heightmap.h"
#include "formats/png_writer.h"
#include "formats/save_target.h"
#include "formats/temp_files.h"
#include "model/grid_bounds.h"
#include "model/work_crew.h"
#include "model/work_threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

namespace {

// 8 MiB: progress is asked once per piece, so this also sets how much is written before a stop
// takes effect.
constexpr size_t kPieceBytes = size_t(8) << 20;
// The share of an export's progress that making the picture takes; writing takes the rest.
constexpr double kPictureShare = 0.3;

// Squeezes a step's own 0 to 1 into a part of the whole: from 0.3 to 1, a step half done reports
// 0.65. An empty callback stays empty, so callers can still test for it.
HeightmapProgress Part(const HeightmapProgress& progress, double from, double to) {
    if (!progress)
        return {};
    return [progress, from, to](double done) { return progress(from + (to - from) * done); };
}

// The bytes in pieces, with progress between them; stops when progress says so.
TextPieces PiecesOf(std::string_view bytes, const HeightmapProgress& progress, bool& stopped) {
    // The function returned holds only a view of the bytes and a reference to stopped, so both
    // must live until it has run.
    return [bytes, progress, &stopped](const TextPieceWriter& write) {
        // The test for at == 0 lets an empty text through once, so that write is still called; the
        // break below then ends the loop. A text of 20 MiB goes out as 8, 8 and 4.
        for (size_t at = 0; at < bytes.size() || at == 0; at += kPieceBytes) {
            if (progress && !progress(bytes.empty() ? 1.0 : double(at) / double(bytes.size()))) {
                // Both a stop and a failed write return false; this flag is how the caller tells
                // them apart.
                stopped = true;
                return false;
            }
            if (!write(bytes.substr(at, std::min(kPieceBytes, bytes.size() - at))))
                return false;
            if (bytes.empty())
                break;
        }
        return true;
    };
}

struct BesideResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Lets a library write a new file beside path, then puts it in path's place; a failure or a
// stop removes it and leaves path as it was.
template <typename Write>
BesideResult WriteBeside(const std::string& path, Write write) {
    BesideResult result;
    const SaveTarget target = ResolveSaveTarget(path);
    if (target.error != 0) {
        result.error = std::strerror(target.error);
        return result;
    }
    // The method relies on a rename replacing the target, which cannot be done for one that has to
    // be written in place.
    if (target.inPlace) {
        result.error = "this format is written to a plain file only";
        return result;
    }
    // The temporary file goes into the target's own folder because a rename works only within one
    // file system. A bare file name has no folder part and means the current one.
    std::string folder = FolderPartOf(target.path);
    if (folder.empty())
        folder = "./";
    // The name is listed for the signal handler before the file is made, so that a stop at
    // any moment removes it.
    std::string temporary;
    TempFileGuard listed;
    // Until its final mode is set below, only the owner can open the file.
    const int fd = OpenListedTempFile(folder + ".heightmap-", 0600, 0, listed, temporary);
    if (fd < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // The new file gets the old one's permissions, or those a new file would get.
    struct stat old{};
    mode_t mode = 0;
    if (stat(target.path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask
        // of 022 gives a new file mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    // The library opens the file by name, so this descriptor is no longer needed.
    close(fd);
    // The writer returns three values in exactly this order: success, stopped, error text.
    const auto [ok, cancelled, error] = write(temporary);
    if (!ok) {
        unlink(temporary.c_str());
        result.cancelled = cancelled;
        result.error = error;
        return result;
    }
    // The rename swaps the file in one step, so other programs see either the whole old file or
    // the whole new one.
    if (std::rename(temporary.c_str(), target.path.c_str()) != 0) {
        // The error is read before unlink, which may change errno.
        result.error = std::strerror(errno);
        unlink(temporary.c_str());
        return result;
    }
    result.ok = true;
    return result;
}

// The gray PNG of the rows; `clamped` gets the count of heights outside the range.
PngEncodeResult LayerPng(const LayerRows& rows, int64_t& clamped) {
    const size_t width = size_t(rows.width());
    // A row may be made more than once, and at the same time on two threads (one making it
    // for its band, one again before its own band), so its count is kept by row, not added
    // up, and stored atomically.
    std::vector<std::atomic<int64_t>> clampedInRow(size_t(rows.height()));
    PngEncodeResult png = WritePng(
        {rows.width(), rows.height(), rows.bitDepth(), 1, rows.layer() != MapLayer::Height},
        [&](int32_t y, uint8_t* row) {
            // Each thread keeps its own row buffer from call to call, so rows made at the same
            // time do not share one and memory is not allocated for every row.
            thread_local std::vector<uint16_t> samples;
            samples.resize(width);
            // A row made twice stores the same count twice, which leaves the total right. Relaxed
            // order is enough, as no other data depends on these values and they are summed only
            // after WritePng has returned.
            clampedInRow[size_t(y)].store(rows.fill(y, samples.data()), std::memory_order_relaxed);
            StoreGraySamples(samples.data(), width, rows.bitDepth(), row);
        });
    clamped = 0;
    for (const std::atomic<int64_t>& n : clampedInRow)
        clamped += n.load(std::memory_order_relaxed);
    return png;
}

// The raw 16-bit file of the rows, made a band of about kPieceBytes at a time on the core's
// threads while it is written, so that the picture never exists whole; `clamped` gets the
// count of the map's heights outside the range.
TextPieces RawRowPieces(const LayerRows& rows, ByteOrder order, const HeightmapProgress& progress,
                        bool& stopped, int64_t& clamped) {
    // Everything but the byte order is held by reference, so the rows, the callback and both
    // results must outlive the returned function.
    return [&rows, order, &progress, &stopped, &clamped](const TextPieceWriter& write) {
        const size_t width = size_t(std::max(rows.width(), 1));
        const int32_t height = rows.height();
        // At a width of 4096 a row takes 8192 bytes, so a band has 1024 rows. A row larger than a
        // whole piece still makes a band of one, and a band is never taller than the picture.
        const int32_t bandRows = int32_t(
            std::clamp<size_t>(kPieceBytes / (2 * width), 1, size_t(std::max(height, 1))));
        // A thread for every 1 MiB of the band at most: small pictures are made on this one.
        const size_t bandBytes = 2 * width * size_t(bandRows);
        // A full band of 8 MiB asks for 8 threads, but gets no more than it has rows or than
        // WorkThreads() allows.
        WorkCrew crew(unsigned(std::clamp<size_t>(
            std::min<size_t>(bandBytes >> 20, size_t(bandRows)), 1, WorkThreads())));
        GrayPicture band;
        band.width = rows.width();
        band.bitDepth = 16;
        std::vector<int64_t> clampedInRow(size_t(bandRows), 0);
        // Starts from zero on each run, so running the pieces again does not count heights twice.
        clamped = 0;
        for (int32_t first = 0; first < height; first += bandRows) {
            if (progress && !progress(double(first) / double(height))) {
                stopped = true;
                return false;
            }
            const int32_t count = std::min(bandRows, height - first);
            band.height = count;
            // The last band may be shorter; the samples shrink with it so that no rows of the band
            // before are written again.
            band.samples.resize(width * size_t(count));
            // Each task writes its own row and its own count, so the threads need no lock. The
            // counts are added up on this thread once the band is made.
            crew.Run(size_t(count), [&](size_t i) {
                clampedInRow[i] = rows.fill(first + int32_t(i), band.samples.data() + i * width);
            });
            for (int32_t i = 0; i < count; ++i)
                clamped += clampedInRow[size_t(i)];
            if (!write(RawSamplesIn(band, order)))
                return false;
        }
        return true;
    };
}

// The source must hold 16-bit samples; MapFromHeightmap checks that before it calls this.
GrayPicture& Layer(HeightSource& s) {
    return *s.samples;
}

} // namespace

// Compares with the names HeightmapFormatName gives, so the two cannot disagree; a new format must
// also join this list to be found. Upper and lower case count as different.
std::optional<HeightmapFormat> HeightmapFormatNamed(std::string_view name) {
    for (const HeightmapFormat f :
         {HeightmapFormat::Png16, HeightmapFormat::Png8, HeightmapFormat::Raw16,
          HeightmapFormat::Raw32, HeightmapFormat::GeoTiff, HeightmapFormat::Exr})
        if (name == HeightmapFormatName(f))
            return f;
    return std::nullopt;
}

const char* HeightmapFormatName(HeightmapFormat format) {
    switch (format) {
    case HeightmapFormat::Png16:
        return "png16";
    case HeightmapFormat::Png8:
        return "png8";
    case HeightmapFormat::Raw16:
        return "raw16";
    case HeightmapFormat::Raw32:
        return "raw32";
    case HeightmapFormat::GeoTiff:
        return "geotiff";
    case HeightmapFormat::Exr:
        return "exr";
    }
    return "";
}

std::optional<HeightmapFormat> HeightmapFormatOfPath(std::string_view path, MapLayer layer) {
    const size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder, as in "maps.v2/heights",
    // and the file has no suffix.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string suffix(path.substr(dot + 1));
    // The character is taken as unsigned because tolower is undefined for negative values, which a
    // plain char may have.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The suffix alone does not give the bit depth, so the layer decides: ExportOptionsClash
    // accepts only png8 for layers other than height.
    if (suffix == "png")
        return layer == MapLayer::Height ? HeightmapFormat::Png16 : HeightmapFormat::Png8;
    if (suffix == "raw" || suffix == "r16")
        return HeightmapFormat::Raw16;
    if (suffix == "r32")
        return HeightmapFormat::Raw32;
    if (suffix == "tif" || suffix == "tiff")
        return HeightmapFormat::GeoTiff;
    if (suffix == "exr")
        return HeightmapFormat::Exr;
    return std::nullopt;
}

// Judges the options on their own, so it can be asked before there is a map; ExportOptionsProblem
// adds the checks that need the map's size.
std::optional<std::string> ExportOptionsClash(const HeightmapExportOptions& o) {
    if (o.layer != MapLayer::Height && o.format != HeightmapFormat::Png8)
        return "the texture, rotation and hole layers are written as png8";
    if (o.holesAsNodata && !IsFloatFormat(o.format))
        return "holes are written as nodata in the float formats only (raw32, geotiff, exr)";
    return std::nullopt;
}

std::optional<std::string> ExportOptionsProblem(const HeightmapExportOptions& o,
                                                const CellGrid& map) {
    if (std::optional<std::string> clash = ExportOptionsClash(o))
        return clash;
    if (o.padTo && (o.padTo->width < map.width() || o.padTo->height < map.height()))
        return "the size to pad to, " + std::to_string(o.padTo->width) + " x " +
               std::to_string(o.padTo->height) + ", is smaller than the map, " +
               std::to_string(map.width()) + " x " + std::to_string(map.height());
    // Multiplied in 64 bits, as 65536 x 65536 already exceeds 32.
    if (o.padTo && int64_t(o.padTo->width) * o.padTo->height > kMaxGridCells)
        return "the size to pad to is larger than the largest map";
    return std::nullopt;
}

HeightmapExportResult ExportHeightmap(const CellGrid& map, const std::string& path,
                                      const HeightmapExportOptions& o, const HeightmapSave& save,
                                      const HeightmapProgress& progress) {
    HeightmapExportResult result;
    if (const auto problem = ExportOptionsProblem(o, map)) {
        result.error = *problem;
        return result;
    }
    // These two parts serve the PNG path, where the picture is encoded in full before it is saved.
    // Formats made while they are written report straight to progress.
    const HeightmapProgress making = Part(progress, 0, kPictureShare);
    const HeightmapProgress writing = Part(progress, kPictureShare, 1);
    PictureSize size{map.width(), map.height()};
    bool stopped = false;
    bool saved = false;

    if (IsFloatFormat(o.format)) {
        // Made a band of rows at a time while it is written, never whole.
        const FloatRows rows =
            FloatRowsOfHeights(map, o.layout, o.padTo.value_or(size), o.holesAsNodata);
        if (o.format == HeightmapFormat::Raw32) {
            const ByteOrder order = o.byteOrder;
            // Makes 256 rows, writes them and uses the same buffer for the next, so 1000 rows go
            // out as three bands of 256 and one of 232. The references it captures stay valid
            // because save is called while they are in scope.
            saved = save(path, [&rows, order, &progress, &stopped](const TextPieceWriter& write) {
                constexpr int32_t kBand = 256;
                FloatPicture band;
                band.width = rows.width;
                band.samples.resize(size_t(rows.width) * size_t(std::min(kBand, rows.height)));
                for (int32_t row = 0; row < rows.height; row += kBand) {
                    if (progress && !progress(double(row) / rows.height)) {
                        stopped = true;
                        return false;
                    }
                    const int32_t count = std::min(kBand, rows.height - row);
                    band.height = count;
                    band.samples.resize(size_t(rows.width) * size_t(count));
                    rows.fill(row, count, band.samples.data());
                    if (!write(RawFloatBytes(band, order)))
                        return false;
                }
                return true;
            });
        } else {
            // These libraries write to a path of their own, not in pieces, so the caller's save
            // function is not used here and errors come back as text.
            const BesideResult written = WriteBeside(path, [&](const std::string& to) {
                if (o.format == HeightmapFormat::GeoTiff) {
                    const RasterWriteResult w =
                        WriteGeoTiff(to, rows, GeoTransformOfMap(map.bounds(), o.layout),
                                     o.holesAsNodata, progress);
                    return std::tuple{w.ok, w.cancelled, w.error};
                }
                const ExrWriteResult w = WriteExr(to, rows, progress);
                return std::tuple{w.ok, w.cancelled, w.error};
            });
            if (!written.ok) {
                result.cancelled = written.cancelled;
                result.error = written.error;
                return result;
            }
            saved = true;
        }
    } else {
        if (making && !making(0)) {
            result.cancelled = true;
            return result;
        }
        // The range really used is kept in the result, because the sidecar must record it for the
        // heights to be read back.
        result.range = o.autoRange ? RangeOfHeights(map) : o.range;
        const int bitDepth = o.format == HeightmapFormat::Png8 ? 8 : 16;
        if (o.format == HeightmapFormat::Raw16) {
            const LayerRows rows(map, o.layer, result.range, bitDepth, o.layout,
                                 o.padTo.value_or(size));
            saved = save(path, RawRowPieces(rows, o.byteOrder, progress, stopped, result.clamped));
        } else {
            // The rows are made from the map by the writer's threads as they compress them.
            const PngEncodeResult png = LayerPng(
                LayerRows(map, o.layer, result.range, bitDepth, o.layout, o.padTo.value_or(size)),
                result.clamped);
            if (!png.ok) {
                result.error = png.error;
                return result;
            }
            if (making && !making(1)) {
                result.cancelled = true;
                return result;
            }
            // The pieces are views into png.bytes, so png has to stay alive until save returns.
            saved = save(path, PiecesOf(png.bytes, writing, stopped));
        }
    }
    // A false from save means either that progress stopped it or that writing failed; exactly one
    // of the two flags is set.
    if (!saved) {
        result.cancelled = stopped;
        result.saveFailed = !stopped;
        return result;
    }
    // A GeoTIFF gets no sidecar, as its geotransform already holds the position and the mirroring.
    if (o.sidecar && o.layer == MapLayer::Height && o.format != HeightmapFormat::GeoTiff) {
        HeightmapSidecar s;
        s.format = HeightmapFormatName(o.format);
        s.map = size;
        s.picture = o.padTo.value_or(size);
        if (!IsFloatFormat(o.format))
            s.range = result.range.text();
        s.byteOrder = o.byteOrder;
        s.layout = o.layout;
        // X grows to the west, so the west edge is the highest X.
        s.west = map.maxX();
        s.north = map.maxY();
        const std::string json = SidecarJson(s);
        // With an empty progress callback nothing can stop this save, so a false here is always a
        // failure to write. The heightmap itself has been saved by then.
        bool never = false;
        if (!save(SidecarPathOf(path), PiecesOf(json, {}, never))) {
            result.saveFailed = true;
            return result;
        }
        result.sidecarWritten = true;
    }
    result.ok = true;
    return result;
}

// Works on the caller's pictures in place: they are cropped and turned, and must not be used as
// the original pictures afterwards.
HeightmapImportResult MapFromHeightmap(HeightSource& heights, GrayPicture* textures,
                                       GrayPicture* rotations, GrayPicture* holes,
                                       const HeightmapImportOptions& o) {
    HeightmapImportResult result;
    const int32_t width = heights.width(), height = heights.height();
    const PictureSize keep = o.mapSize.value_or(PictureSize{width, height});
    if (keep.width > width || keep.height > height) {
        result.error = "the picture is " + std::to_string(width) + " x " +
                       std::to_string(height) + ", smaller than the map size given (" +
                       std::to_string(keep.width) + " x " + std::to_string(keep.height) + ")";
        return result;
    }
    // The caller's layout wins over the one found in the file; with neither, the default applies.
    const PictureLayout layout = o.layout.value_or(heights.layout.value_or(PictureLayout{}));
    struct Named {
        MapLayer layer;
        const char* name;
        GrayPicture* picture;
    } layers[] = {{MapLayer::Texture, "texture", textures},
                  {MapLayer::Rotation, "rotation", rotations},
                  {MapLayer::Hole, "hole", holes}};
    // Sizes are compared before any cropping, since every picture is then cropped by the width of
    // the heights.
    for (const Named& l : layers)
        if (l.picture && (l.picture->width != width || l.picture->height != height)) {
            result.badLayer = l.layer;
            result.error = std::string("the ") + l.name + " picture is " +
                           std::to_string(l.picture->width) + " x " +
                           std::to_string(l.picture->height) + ", the heights " +
                           std::to_string(width) + " x " + std::to_string(height);
            return result;
        }
    // The map's part of each picture, turned back to the map's own way round.
    const auto place = [&](auto& samples) {
        CropSamples(samples, width, keep);
        FlipSamples(samples, keep.width, keep.height, layout);
    };
    // Stands in for the heights picture when they are floats: MapFromPictures then reads only its
    // size, and writeHeights supplies the values.
    GrayPicture sizeOnly;
    sizeOnly.width = keep.width;
    sizeOnly.height = keep.height;
    MapPictures pictures;
    std::function<void(CellGrid&)> writeHeights;
    if (heights.samples) {
        place(Layer(heights).samples);
        heights.samples->width = keep.width;
        heights.samples->height = keep.height;
        pictures.heights = &*heights.samples;
    } else {
        place(heights.floats->samples);
        heights.floats->width = keep.width;
        heights.floats->height = keep.height;
        // Counted after the crop, so that padding cannot cause a refusal.
        result.outside = CountHeightsOutside(*heights.floats, heights.nodata);
        if (result.outside > 0 && !o.clampOutside) {
            result.error = std::to_string(result.outside) +
                           " heights lie beyond the stored range, -21474836.48 to "
                           "21474836.47";
            return result;
        }
        pictures.heights = &sizeOnly;
        const FloatPicture& floats = *heights.floats;
        const std::optional<double> nodata = heights.nodata;
        // The floats are captured by reference, which holds because MapFromPictures calls this
        // before the present function returns.
        writeHeights = [&floats, nodata](CellGrid& map) {
            WriteFloatHeights(floats, nodata, map);
        };
    }
    for (const Named& l : layers)
        if (l.picture) {
            place(l.picture->samples);
            l.picture->width = keep.width;
            l.picture->height = keep.height;
        }
    pictures.textures = textures;
    pictures.rotations = rotations;
    pictures.holes = holes;

    // The north-west cell: as given, from the geotransform, or the map centred on (0, 0).
    const int64_t w = keep.width, h = keep.height;
    // A width of 1024 gives west 511 and so east -512; a width of 5 gives 2 and -2.
    int64_t west = w - 1 - w / 2, north = h - 1 - h / 2;
    if (heights.topLeftCell) {
        const PictureLayout& fileLayout = heights.layout.value_or(PictureLayout{});
        // In a picture mirrored in x the top-left sample is the east end, so west lies w - 1 cells
        // further: from x = 0 with a width of 1024 it is 1023. The file's own layout counts here,
        // not the caller's, because the geotransform describes the file. The next line does the
        // same for north.
        west = heights.topLeftCell->first + (fileLayout.flipX ? w - 1 : 0);
        north = heights.topLeftCell->second + (fileLayout.flipY ? h - 1 : 0);
    }
    // Each coordinate is replaced on its own, so a caller may give one and leave the other to the
    // file or the centring.
    west = o.west.value_or(west);
    north = o.north.value_or(north);
    MapFromPicturesResult made = MapFromPictures(pictures, o.range, west, north, writeHeights);
    result.map = std::move(made.map);
    result.badLayer = made.badLayer;
    result.error = std::move(made.error);
    return result;
}

HeightFileKind KindOfHeightFile(std::string_view b) {
    // The length is tested first so that the comparison never reads past the end of a short text.
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return HeightFileKind::Png;
    if (LooksLikeExr(b))
        return HeightFileKind::Exr;
    // "II" marks little-endian files and "MM" big-endian ones; the number 42 ('*') stands for
    // classic TIFF, 43 ('+') for BigTIFF.
    if (b.size() >= 4 && (std::memcmp(b.data(), "II*\0", 4) == 0 ||
                          std::memcmp(b.data(), "MM\0*", 4) == 0 ||
                          std::memcmp(b.data(), "II+\0", 4) == 0 ||
                          std::memcmp(b.data(), "MM\0+", 4) == 0))
        return HeightFileKind::Tiff;
    return HeightFileKind::Other;
}

// Any kind other than EXR goes to the raster reader, which may also supply a nodata value, a
// position and a layout. For an EXR these stay empty, so MapFromHeightmap falls back on the
// options or its defaults.
HeightReadResult ReadFloatHeights(const std::string& path, HeightFileKind kind,
                                  const HeightmapProgress& progress) {
    HeightReadResult result;
    HeightSource source;
    if (kind == HeightFileKind::Exr) {
        ExrReadResult read = ReadExr(path, kMaxGridCells, progress);
        result.cancelled = read.cancelled;
        result.error = std::move(read.error);
        if (!read.picture)
            return result;
        source.floats = std::move(read.picture);
    } else {
        RasterReadResult read = ReadRaster(path, kMaxGridCells, progress);
        result.cancelled = read.cancelled;
        result.error = std::move(read.error);
        if (!read.picture)
            return result;
        source.floats = std::move(read.picture);
        source.nodata = read.nodata;
        source.topLeftCell = read.topLeftCell;
        source.layout = read.layout;
    }
    // The source is set only once a picture was read; before that the result carries just the
    // error or the stop.
    result.source = std::move(source);
    return result;
}

} // namespace elev
