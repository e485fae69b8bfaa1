#pragma once
// The player's own pictures from the device storage's Plate folder, on the
// car's plates or on a UI image.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/render/Texture.h"

namespace paint {

// The folder as the device sees it: the "/mnt/sdcard/" prefix names the
// storage root, which the platform resolves (a folder under the data folder on desktop).
std::string resolveStoragePath(const std::string& path);
// Regular files of the folder, capped and size-checked; none when it is missing.
std::vector<std::string> listPlatePictures(const std::string& folder);
// Decodes one picture with the limits for untrusted files; null (logged) when it fails.
eng::TexturePtr loadPlatePicture(const std::string& file);

// Puts file `FileIndex` of the folder on both plates of a car.
class PlateLoader : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target1, target2;
    int FileIndex = 0;
    std::string path = "/mnt/sdcard/Quillmarsh/Plate/";

    void start() override;
    static void reflect(eng::TypeBuilder<PlateLoader>& b);

  private:
    eng::Sequence load();
};

// Shows the folder's first picture in a UI image, creating the folder if needed.
class ImageLoader : public eng::Component {
  public:
    eng::Ref<eng::GameObject> Plate;
    std::string path = "/mnt/sdcard/Quillmarsh/Plate/";

    void start() override;
    static void reflect(eng::TypeBuilder<ImageLoader>& b);

  private:
    eng::Sequence load();
};

} // namespace paint
