/*
 * Finds and loads, at run time, the shared library that does the GeoTIFF and EXR work, and
 * forwards each read or write to its table of functions. Module() tries the candidate paths on the
 * first call and keeps the outcome, table or error text, for the rest of the process. The read and
 * write functions turn a failed load into a result carrying that text. Recognising EXR bytes and
 * computing the geotransform need no library and never load it.
 */
#include "formats/float_formats_module.h"

#include "model/work_threads.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace elev {

namespace {

// After the search either module is set and error is empty, or module is null and error says why.
struct Loaded {
    const FloatFormatsModule* module = nullptr;
    std::string error;
};

// The folder keeps its trailing slash, so a file name can be appended directly: "/opt/x/tool"
// gives "/opt/x/". It is empty when the link cannot be read.
std::string FolderOfExecutable() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return {};
    // readlink writes no terminating zero; its count is the only mark of where the path ends.
    path.resize(size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

// Beside the program (the build folder), in the installed library folder, then wherever the
// system looks for libraries.
const Loaded& Module() {
    static Loaded loaded;
    static std::once_flag once;
    // Threads arriving during the first search wait here for its result. A failure is kept too, so
    // later calls do not search again.
    std::call_once(once, [] {
        const std::string here = FolderOfExecutable();
        std::vector<std::string> candidates = {here + kFloatFormatsModuleFile};
#ifdef ELEV_MODULE_FROM_BINDIR
        candidates.push_back(here + ELEV_MODULE_FROM_BINDIR + "/" + kFloatFormatsModuleFile);
#endif
#ifdef ELEV_MODULE_BUILD_DIR
        candidates.push_back(std::string(ELEV_MODULE_BUILD_DIR) + "/" + kFloatFormatsModuleFile);
#endif
        candidates.push_back(kFloatFormatsModuleFile);
        std::string firstError;
        for (const std::string& path : candidates) {
            // A path that is not readable is passed over without an error, so it cannot hide the
            // message of a library that exists but fails to load. A bare name has no folder to
            // check and goes straight to dlopen.
            if (path.find('/') != std::string::npos && access(path.c_str(), R_OK) != 0)
                continue;
            // RTLD_NOW makes an unresolved function fail here, where the next candidate can still
            // be tried, not in the middle of an export.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                if (firstError.empty())
                    firstError = dlerror();
                continue;
            }
            using Entry = const FloatFormatsModule* (*)();
            const auto entry = reinterpret_cast<Entry>(dlsym(handle, kFloatFormatsModuleEntry));
            const FloatFormatsModule* module = entry ? entry() : nullptr;
            // The version is compared before any function pointer is used, since another version
            // may lay out the table differently.
            if (module && module->version == kFloatFormatsModuleVersion) {
                loaded.module = module;
                // The handle stays open on purpose: the table and its functions live inside the
                // library.
                return;
            }
            dlclose(handle);
        }
        loaded.error = std::string("GeoTIFF and EXR need ") + kFloatFormatsModuleFile +
                       ", which could not be loaded" +
                       (firstError.empty() ? std::string() : ": " + firstError);
    });
    return loaded;
}

} // namespace

RasterWriteResult WriteGeoTiff(const std::string& path, const FloatRows& picture,
                               const GeoTransform& transform, bool holesAsNodata,
                               const HeightmapProgress& progress) {
    const Loaded& m = Module();
    if (!m.module)
        return RasterWriteResult{false, false, m.error};
    return m.module->writeGeoTiff(path, picture, transform, holesAsNodata, progress);
}

RasterReadResult ReadRaster(const std::string& path, int64_t maxPixels,
                            const HeightmapProgress& progress) {
    const Loaded& m = Module();
    if (!m.module) {
        RasterReadResult r;
        r.error = m.error;
        return r;
    }
    return m.module->readRaster(path, maxPixels, progress);
}

// Without the module the answer is plain false, and the load error is not passed on.
bool IsRaster(const std::string& path) {
    const Loaded& m = Module();
    return m.module && m.module->isRaster(path);
}

ExrWriteResult WriteExr(const std::string& path, const FloatRows& picture,
                        const HeightmapProgress& progress) {
    const Loaded& m = Module();
    if (!m.module)
        return ExrWriteResult{false, false, m.error};
    return m.module->writeExr(path, picture, progress, WorkThreads());
}

ExrReadResult ReadExr(const std::string& path, int64_t maxPixels,
                      const HeightmapProgress& progress) {
    const Loaded& m = Module();
    if (!m.module) {
        ExrReadResult r;
        r.error = m.error;
        return r;
    }
    return m.module->readExr(path, maxPixels, progress, WorkThreads());
}

bool LooksLikeExr(std::string_view firstBytes) {
    return firstBytes.size() >= 4 && std::memcmp(firstBytes.data(), "\x76\x2f\x31\x01", 4) == 0;
}

// Picture x is the negated map x, so cell x covers -x-1 to -x. With minX 0 and maxX 9, the
// unflipped picture starts at -10 and steps +1; flipped in x it starts at 0 and steps -1.
// Converting to double before negating or adding 1 avoids integer overflow at the ends of the
// range.
GeoTransform GeoTransformOfMap(const GridBounds& map, const PictureLayout& layout) {
    GeoTransform t{};
    t[0] = layout.flipX ? -double(map.minX) : -double(map.maxX) - 1.0;
    t[1] = layout.flipX ? -1.0 : 1.0;
    t[3] = layout.flipY ? double(map.minY) : double(map.maxY) + 1.0;
    t[5] = layout.flipY ? 1.0 : -1.0;
    return t;
}

} // namespace elev
