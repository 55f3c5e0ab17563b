/*
 * Reads and writes one-band rasters through GDAL as 32-bit floats, a strip of rows at a time.
 * Writing has the picture fill one reused buffer per strip and passes it to GDAL; reading has GDAL
 * place each strip straight into the samples that are returned. The entry points run the once-only
 * GDAL setup before any other GDAL call, and datasets are closed by scope on early returns.
 */
#include "floatio/float_files.h"

#include <cmath>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <mutex>
#include <vector>

namespace elev::floatio {

namespace {

constexpr int kStripRows = 256;

void RegisterDrivers() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // Rasters are read and written in strips, in order: a small block cache does, and
        // keeps GDAL from holding a large map's blocks on top of the picture.
        GDALSetCacheMax64(int64_t(16) << 20);
        // Errors are told by what each call returns; GDAL prints nothing of its own.
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

// Copies GDAL's last message, or takes the given text when there is none. Callers reset the error
// state first, so that no earlier call's message is shown.
std::string LastGdalError(const char* otherwise) {
    const char* message = CPLGetLastErrorMsg();
    return message && *message ? std::string(message) : std::string(otherwise);
}

struct DatasetCloser {
    GDALDatasetH dataset;
    ~DatasetCloser() {
        if (dataset)
            GDALClose(dataset);
    }
};

// NaN and infinities fail. Under 1e15 a double holds every integer exactly, so the edge arithmetic
// in ReadRaster, one cell either way, and its casts to int64_t lose nothing.
bool Whole(double v) {
    return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15;
}

} // namespace

RasterWriteResult WriteGeoTiff(const std::string& path, const FloatRows& picture,
                               const GeoTransform& transform, bool holesAsNodata,
                               const HeightmapProgress& progress) {
    RegisterDrivers();
    RasterWriteResult result;
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) {
        result.error = "this GDAL has no GeoTIFF driver";
        return result;
    }
    CPLErrorReset();
    // Large maps need BigTIFF; GDAL picks it when the file would pass 4 GiB.
    const char* options[] = {"BIGTIFF=IF_SAFER", "INTERLEAVE=BAND", nullptr};
    DatasetCloser out{GDALCreate(driver, path.c_str(), picture.width, picture.height, 1,
                                 GDT_Float32, const_cast<char**>(options))};
    if (!out.dataset) {
        result.error = LastGdalError("GDAL could not create the file");
        return result;
    }
    GeoTransform t = transform;
    GDALSetGeoTransform(out.dataset, t.data());
    GDALRasterBandH band = GDALGetRasterBand(out.dataset, 1);
    if (holesAsNodata)
        GDALSetRasterNoDataValue(band, std::nan(""));
    // Holds the largest strip: a picture of 600 rows goes in strips of 256, 256 and 88, while one
    // of 100 rows needs room for just 100.
    std::vector<float> buffer(size_t(picture.width) * size_t(std::min(kStripRows, picture.height)));
    for (int32_t row = 0; row < picture.height; row += kStripRows) {
        if (progress && !progress(double(row) / picture.height)) {
            result.cancelled = true;
            return result;
        }
        const int rows = std::min<int32_t>(kStripRows, picture.height - row);
        float* strip = buffer.data();
        picture.fill(row, rows, strip);
        if (GDALRasterIO(band, GF_Write, 0, row, picture.width, rows, strip, picture.width,
                         rows, GDT_Float32, 0, 0) != CE_None) {
            result.error = LastGdalError("GDAL could not write the heights");
            return result;
        }
    }
    // GDAL may hold blocks back until the flush or the close, so a full disk can show up only
    // here; the error state, cleared before the create, is therefore checked after both.
    GDALFlushCache(out.dataset);
    GDALClose(out.dataset);
    // Keeps the closer from closing the dataset a second time.
    out.dataset = nullptr;
    if (CPLGetLastErrorType() >= CE_Failure) {
        result.error = LastGdalError("GDAL could not write the file");
        return result;
    }
    result.ok = true;
    return result;
}

bool IsRaster(const std::string& path) {
    RegisterDrivers();
    DatasetCloser in{GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                                nullptr, nullptr)};
    return in.dataset != nullptr;
}

RasterReadResult ReadRaster(const std::string& path, int64_t maxPixels,
                            const HeightmapProgress& progress) {
    RegisterDrivers();
    RasterReadResult result;
    CPLErrorReset();
    DatasetCloser in{GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                                nullptr, nullptr)};
    if (!in.dataset) {
        result.error = LastGdalError("not a raster GDAL reads");
        return result;
    }
    const int bands = GDALGetRasterCount(in.dataset);
    if (bands != 1) {
        result.error = "the raster has " + std::to_string(bands) +
                       " bands; a heightmap has one";
        return result;
    }
    const int64_t width = GDALGetRasterXSize(in.dataset);
    const int64_t height = GDALGetRasterYSize(in.dataset);
    // Checked before the samples are allocated; the 64-bit sides keep the product of two int sizes
    // from overflowing.
    if (width * height > maxPixels) {
        result.error = "the raster is " + std::to_string(width) + " x " +
                       std::to_string(height) + ", more cells than a map can hold";
        return result;
    }
    GDALRasterBandH band = GDALGetRasterBand(in.dataset, 1);
    int hasNodata = 0;
    // Rounded to float like the samples, so that the two can compare equal: a nodata of 0.1
    // becomes about 0.10000000149. A NaN nodata is not recorded.
    const double nodata = GDALGetRasterNoDataValue(band, &hasNodata);
    if (hasNodata && !std::isnan(nodata))
        result.nodata = double(float(nodata));

    GeoTransform t{};
    // A place on the map is given only for an unrotated raster with cells of one unit and
    // whole-number corners; other rasters are still read, without layout or cell.
    if (GDALGetGeoTransform(in.dataset, t.data()) == CE_None && t[2] == 0 && t[4] == 0 &&
        std::fabs(t[1]) == 1 && std::fabs(t[5]) == 1 && Whole(t[0]) && Whole(t[3])) {
        PictureLayout layout{t[1] < 0, t[5] > 0};
        // The top-left pixel's cell: easting -x - 1 .. -x, northing y .. y + 1.
        const double east0 = t[1] > 0 ? t[0] : t[0] - 1;   // its west (lower) easting edge
        const double south0 = t[5] < 0 ? t[3] - 1 : t[3];  // its lower northing edge
        // Cell x grows to the west. With t[0] = 100, t[1] = 1, t[3] = 50 and t[5] = -1, the pixel
        // spans eastings 100 to 101 and northings 49 to 50, which gives cell (-101, 49).
        result.topLeftCell = std::pair<int64_t, int64_t>{int64_t(-east0 - 1), int64_t(south0)};
        result.layout = layout;
    }

    // Filled apart from the result, so that a cancel or a failed read returns no half-read
    // picture.
    FloatPicture p;
    p.width = int32_t(width);
    p.height = int32_t(height);
    p.samples.resize(size_t(width) * size_t(height));
    for (int32_t row = 0; row < p.height; row += kStripRows) {
        if (progress && !progress(double(row) / p.height)) {
            result.cancelled = true;
            return result;
        }
        const int rows = std::min<int32_t>(kStripRows, p.height - row);
        if (GDALRasterIO(band, GF_Read, 0, row, p.width, rows,
                         p.samples.data() + size_t(row) * size_t(p.width), p.width, rows,
                         GDT_Float32, 0, 0) != CE_None) {
            result.error = LastGdalError("GDAL could not read the heights");
            return result;
        }
    }
    result.picture = std::move(p);
    return result;
}

} // namespace elev::floatio
