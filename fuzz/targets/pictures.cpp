// The picture decoders (BMP, GIF, JPEG, PNG), as the skin pictures and icons are read.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "gfx/picture_files.hpp"
#include "text/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const cdmenu::gfx::Bitmap32 picture =
        cdmenu::gfx::decode_picture(cdmenu::fuzz::as_text(data, size), "cdmenu\\przycisk.bmp");
    (void)picture;
  } catch (const cdmenu::Error&) {
    // A damaged picture is a FileOpenError naming the file: what the program expects.
  }
  return 0;
}
