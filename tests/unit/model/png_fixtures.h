#pragma once

#include <string_view>
#include <vector>

namespace vo::test {

// The files of tests/unit/model/png (made by its make_fixtures.py), built into the tests so that
// they run the same under Wine.
struct PngFixture {
    std::string_view name;  // the file's name without ".png"
    std::string_view bytes;
};

const std::vector<PngFixture>& png_fixtures();

}  // namespace vo::test
