#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace rp::test {

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // ARGB8888, rows top to bottom
    size_t DistinctColours() const;
};

// Decodes a PNG file; an empty picture when it does not decode.
Picture ReadPng(const std::filesystem::path& file);

} // namespace rp::test
