#pragma once
// The folders the pipeline tests read (the authored content and what the build made of it) and a
// JSON file read whole, shared so every test file means the same by them.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace contentgen::test {

inline const std::filesystem::path kSource = QUILLARY_SOURCE_CONTENT;
inline const std::filesystem::path kBuilt = QUILLARY_BUILD_CONTENT;

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

}  // namespace contentgen::test
