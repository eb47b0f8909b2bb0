#include "Compress.h"

#include <filesystem>

#include "Errors.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace contentgen {

bool ShipsCompressed(const std::string& name) {
    return name.rfind("sfx/", 0) != 0;
}

std::string ClipExtension(const std::string& name) {
    return ShipsCompressed(name) ? ".ogg" : ".wav";
}

int OggQuality(const std::string& name) {
    return name.rfind("music/", 0) == 0 ? -1 : 3;
}

void EncodeOgg(const std::string& sox, const std::string& wavPath, const std::string& oggPath, const std::string& what,
               int quality) {
    // Written beside the target and renamed, so an interrupted build leaves no half file.
    const std::string partial = oggPath + ".part.ogg";
    fs::create_directories(fs::path(oggPath).parent_path());  // a fresh build has no clip folders yet
    RunOrFail({sox, "-R", wavPath, "-t", "vorbis", "-C", std::to_string(quality), partial}, what);
    fs::rename(partial, oggPath);
}

WavInfo ReadClip(const std::string& sox, const std::string& path, const std::string& scratchWav) {
    if (fs::path(path).extension() != ".ogg") return ReadWav(path);
    RunOrFail({sox, "-R", path, "-b", "16", scratchWav}, path);
    WavInfo info = ReadWav(scratchWav);
    fs::remove(scratchWav);
    return info;
}

}  // namespace contentgen
