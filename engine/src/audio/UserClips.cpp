/*
 * Manages the user's own recordings, WAV files in one folder that can stand in for built-in clips
 * of the same name. files_ is the index: a null clip means the file is known but not decoded yet.
 * SetFolder fills it, Find decodes on first use, and Keep and Remove change file and index
 * together.
 */
#include "engine/audio/UserClips.h"

#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

std::string UserClips::PathOf(const std::string& name) const {
    return (fs::path(folder_) / (name + ".wav")).string();
}

void UserClips::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    files_.clear();
    std::error_code ec;
    // The old index is already cleared, so an empty or absent folder leaves no user clips.
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return;
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".wav") continue;
        // The name is the path below the folder without its extension, with forward slashes on
        // every platform: sfx/jump.wav becomes "sfx/jump", which PathOf turns back into the file.
        files_[fs::relative(it->path(), folder_, ec).replace_extension().generic_string()] = nullptr;
    }
}

std::shared_ptr<AudioClip> UserClips::Find(const std::string& name) {
    auto it = files_.find(name);
    if (it == files_.end()) return nullptr;
    if (!it->second) {
        std::string error;
        it->second = mixer_.LoadClip(PathOf(name), "user:" + name, error);
        if (!it->second) {
            // A damaged recording: the built-in clip plays, and the file is left for the parent.
            Log::Warning("Audio: " + error + "; playing the built-in clip");
            // Dropped from the index so that later calls return null at once instead of decoding
            // and warning again.
            files_.erase(it);
            return nullptr;
        }
    }
    return it->second;
}

std::vector<std::string> UserClips::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : files_) out.push_back(name);
    return out;
}

bool UserClips::Keep(const std::string& name, const Take& take, std::string& error) {
    if (folder_.empty()) {
        error = "there is no folder for recordings";
        return false;
    }
    // PathOf would lead such names out of the folder; the test is broad, so "a..b" is refused too.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        error = "\"" + name + "\" is no clip name";
        return false;
    }
    // A failed write returns before the index changes, so the earlier clip stays usable.
    if (!WriteWavFile(PathOf(name), take, error)) return false;
    files_[name] = nullptr;  // decoded again on its next play
    return true;
}

void UserClips::Remove(const std::string& name) {
    auto it = files_.find(name);
    if (it == files_.end()) return;
    const std::string path = PathOf(name);  // before the erase: `name` may be the map's own key
    files_.erase(it);
    std::error_code ec;
    fs::remove(path, ec);
}

// Ends even if a file cannot be deleted, since Remove erases the entry before it touches the disk.
void UserClips::RemoveAll() {
    while (!files_.empty()) Remove(files_.begin()->first);
}

}  // namespace engine
