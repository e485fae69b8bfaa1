#pragma once
// Where a car's painted livery lives and how it is read back. The folder sits
// under the data folder; the write goes through a temporary file and a rename
// so an interrupted save leaves the previous livery whole.
#include <string>

#include "platform/image/Image.h"
#include "platform/render/Texture.h"
#include "platform/result/Result.h"

namespace paint {

// The SelectedLivery value that means "the car's painted file".
constexpr int kPaintedLivery = 99;

// The data folder's "Livery" folder.
std::string liveryFolder();
// "Livery_<car>.png" inside it; empty for a car index outside 0..9999.
std::string liveryPath(int car);
bool liveryFolderExists();
// Null when the folder or the file is missing or the file does not decode (logged).
eng::TexturePtr loadLiveryTexture(int car);
// Encodes as 24-bit RGB PNG and writes it atomically and durably, creating
// the folder; the failure says why (a full disk, a planted link).
eng::Status saveLiveryImage(int car, const eng::Image& image);

} // namespace paint
