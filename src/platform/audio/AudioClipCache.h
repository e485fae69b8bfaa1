#pragma once
#include <map>
#include <memory>
#include <string>

namespace eng {

class AudioClip;

// Clips by asset path ("audio/horn.ogg"), decoded once. A path that fails is
// remembered too, so a broken asset logs once instead of on every play.
class AudioClipCache {
  public:
    // Null for an empty path or a clip that cannot be loaded.
    std::shared_ptr<const AudioClip> get(const std::string& path);
    // Makes a generated clip reachable by a name.
    void put(const std::string& path, std::shared_ptr<const AudioClip> clip);
    // Drops clips nothing else holds.
    void trim();
    size_t size() const { return clips_.size(); }

  private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

} // namespace eng
