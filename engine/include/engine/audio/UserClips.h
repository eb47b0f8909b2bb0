#pragma once
// Clips the user made (a parent's own voice) that are played instead of the built-in clip of
// the same name: "<folder>/letters/baa.wav" replaces "letters/baa" wherever it is played, also
// by sources that resolved the built-in clip long before. A user clip's name() is
// "user:<name>", so the dump shows which voice was heard.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Recording.h"

namespace engine {

class AudioMixer;

class UserClips {
public:
    explicit UserClips(AudioMixer& mixer) : mixer_(mixer) {}

    // Where the user's clips live ("" = none: nothing is replaced). Lists the folder's clips.
    void SetFolder(std::string folder);
    const std::string& folder() const { return folder_; }

    // The user's clip for `name`, decoded on first use; nullptr when there is none.
    std::shared_ptr<AudioClip> Find(const std::string& name);
    bool Has(const std::string& name) const { return files_.count(name) != 0; }
    // Names with a user clip, sorted.
    std::vector<std::string> Names() const;

    // Keeps `take` as the user's clip for `name` (replacing one kept before). False and
    // `error` when it cannot be written; the previous clip then stays.
    bool Keep(const std::string& name, const Take& take, std::string& error);
    // Deletes the user's clip for `name`, or all of them; the built-in clip plays again.
    void Remove(const std::string& name);
    void RemoveAll();

private:
    std::string PathOf(const std::string& name) const;
    AudioMixer& mixer_;
    std::string folder_;
    std::map<std::string, std::shared_ptr<AudioClip>> files_;  // name -> decoded clip (nullptr until used)
};

}  // namespace engine
