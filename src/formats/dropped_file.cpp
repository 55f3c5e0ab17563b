/*
 * Turns a path, a stream or an open descriptor into one DroppedFile, with the first line deciding
 * which reader gets the bytes. Input with a known size goes through ReadSource, which can read at
 * offsets; the rest goes through ReadDroppedStream, which takes bytes in order. Both routes fill
 * the same fields, so callers need not know which one ran.
 */
#include "formats/dropped_file.h"

#include "formats/elevdump_stream_reader.h"
#include "formats/fragment_file_reader.h"
#include "formats/text_file.h"

#include <cerrno>
#include <sys/stat.h>

namespace elev {

namespace {

DroppedFile ReadSource(const FileByteSource& source, const ElevdumpFileReadOptions& options) {
    DroppedFile read;
    try {
        read.kind = DetectSourceKind(source);
    } catch (const SourceReadError& e) {
        // Only a failure while looking at the first line lands here, so kind is still Neither.
        read.error = e.what();
        read.readFailed = true;
        read.readError = e.errorNumber();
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
    // ReadElevdumpSource turns a SourceReadError into a plain message, so the source itself has to
    // be asked whether reading failed or the text was refused.
    read.readFailed = source.readFailed();
    read.readError = source.readError();
    return read;
}

// A file of the system whose size says nothing of its content.
bool TellsNoSize(int fd) {
    struct stat st {};
    // An empty ordinary file matches too and is then read as a stream; a failed fstat counts as
    // having a size.
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

} // namespace

DroppedFile ReadDroppedFile(const std::string& path, const ElevdumpFileReadOptions& options) {
    const FileByteSource source(path);
    if (!source.isOpen()) {
        DroppedFile read;
        read.openFailed = true;
        read.error = std::string(kCantOpenMessage);
        return read;
    }
    if (TellsNoSize(source.descriptor())) {
        // The stream reads through the descriptor of source, which therefore has to live until the
        // read returns.
        DescriptorByteStream stream(source.descriptor());
        return ReadDroppedStream(stream, options);
    }
    return ReadSource(source, options);
}

DroppedFile ReadDroppedStream(ByteStream& stream, const ElevdumpFileReadOptions& options) {
    DroppedFile read;
    try {
        StreamStart start = ReadStreamStart(stream);
        read.kind = start.kind;
        switch (read.kind) {
        case TextKind::Neither:
            read.error = kNotElevdumpMessage;
            break;
        case TextKind::Fragment: {
            FragmentReadResult result =
                ReadFragmentStream(stream, std::move(start.rest), start.ended);
            read.fragment = std::move(result.block);
            read.error = std::move(result.error);
            break;
        }
        case TextKind::Elevdump: {
            ElevdumpReadResult result = ReadElevdumpStream(stream, std::move(start), options);
            read.map = std::move(result.grid);
            read.error = std::move(result.error);
            break;
        }
        }
    } catch (const SourceReadError& e) {
        // A failed read never leaves a partial result beside its error; kind keeps what was
        // detected before the failure.
        read.map.reset();
        read.fragment.reset();
        read.error = e.what();
        read.readFailed = true;
        read.readError = e.errorNumber();
    }
    return read;
}

DroppedFile ReadDroppedDescriptor(int fd, const ElevdumpFileReadOptions& options) {
    const FileByteSource source(fd, FileByteSource::Borrowed{});
    // Unlike in ReadDroppedFile, a source that is not open is no error here but selects the stream
    // route.
    if (source.isOpen() && !TellsNoSize(fd))
        return ReadSource(source, options);
    DescriptorByteStream stream(fd);
    return ReadDroppedStream(stream, options);
}

} // namespace elev
