#pragma once

#include "formats/elevdump_reader.h"
#include "formats/text_file.h"
#include "model/cell_grid.h"

#include <gtest/gtest.h>
#include <string>

namespace elev::clitest {

// The map in an elevdump file; a file that does not read fails the test and gives an empty map.
inline CellGrid ReadMap(const std::string& path) {
    const auto text = ReadFileText(path);
    auto read = ReadElevdump(text.text);
    EXPECT_TRUE(read.grid) << path << ": " << read.error;
    return read.grid ? *read.grid : CellGrid{};
}

} // namespace elev::clitest
