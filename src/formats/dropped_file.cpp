#include "formats/dropped_file.h"

#include "formats/fragment_file_reader.h"
#include "formats/text_file.h"

namespace elev {

DroppedFile ReadDroppedFile(const std::string& path, const ElevdumpFileReadOptions& options) {
    DroppedFile read;
    const FileByteSource source(path);
    if (!source.isOpen()) {
        read.openFailed = true;
        read.error = std::string(kCantOpenMessage);
        return read;
    }
    try {
        read.kind = DetectSourceKind(source);
    } catch (const SourceReadError& e) {
        read.error = e.what();
        read.readFailed = true;
        return read;
    }
    switch (read.kind) {
    case TextKind::Neither:
        read.error = kNotElevdumpMessage;
        break;
    case TextKind::Fragment: {
        FragmentReadResult result = ReadFragmentSource(source);
        read.fragment = std::move(result.block);
        read.error = std::move(result.error);
        break;
    }
    case TextKind::Elevdump: {
        ElevdumpReadResult result = ReadElevdumpSource(source, options);
        read.map = std::move(result.grid);
        read.error = std::move(result.error);
        break;
    }
    }
    read.readFailed = source.readFailed();
    return read;
}

} // namespace elev
