// Reading a picture file: the file read whole without waiting on it, the format told by its
// first bytes, the decoder of that format (bmp_decoder.cpp, gif_decoder.cpp, stb_guard.cpp)
// and the limits every decoder is held to. The writers are in writers/, a library of their
// own that the menu does not link.

#include "gfx/picture_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "gfx/picture_decoding.hpp"
#include "text/errors.hpp"

namespace cdmenu::gfx {

namespace decoding {

namespace {

// The bounds of the bounded load under way on this thread, if any.
thread_local const PictureBounds* g_bounds = nullptr;

constexpr long long kCompressedPixelsPerByte = 4096;
constexpr long long kCompressedPixelFloor = 4LL * 1024 * 1024;

}  // namespace

void check_picture_size(long long width, long long height, std::size_t file_bytes,
                        PixelStorage storage) {
  if (width < 0 || height < 0) throw BadPicture{};
  if (g_bounds != nullptr && (width > g_bounds->width || height > g_bounds->height))
    throw PictureBeyondBounds{width, height};
  if (width > kMaxPictureSide || height > kMaxPictureSide) throw BadPicture{};
  const long long pixels = width * height;
  if (pixels > kMaxPicturePixels) throw BadPicture{};
  if (storage == PixelStorage::Compressed &&
      pixels > std::max(kCompressedPixelFloor,
                        static_cast<long long>(file_bytes) * kCompressedPixelsPerByte))
    throw BadPicture{};
}

}  // namespace decoding

namespace {

constexpr std::size_t kMaxFileBytes = 512u * 1024 * 1024;

bool starts_with(std::string_view d, std::string_view magic) {
  return d.size() >= magic.size() && d.substr(0, magic.size()) == magic;
}

// The whole file, if it is a regular file of at most kMaxFileBytes. The open does not block,
// so that a FIFO cannot hang it.
std::string read_picture_file(const std::string& fs_path, const std::string& shown_name) {
  if (fs_path.empty() || fs_path.find('\0') != std::string::npos) throw FileOpenError(shown_name);
  const int fd = ::open(fs_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw FileOpenError(shown_name);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw FileOpenError(shown_name);
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) throw FileOpenError(shown_name);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileOpenError(shown_name);
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxFileBytes) throw FileOpenError(shown_name);
  }
  return bytes;
}

}  // namespace

Bitmap32 decode_picture(std::string_view bytes, const std::string& shown_name) {
  using namespace decoding;
  try {
    if (starts_with(bytes, "BM")) return decode_bmp(bytes);
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return decode_gif(bytes);
    if (starts_with(bytes, "\xFF\xD8\xFF")) return decode_jpeg(bytes);
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return decode_png(bytes);
  } catch (const BadPicture&) {
  } catch (const std::bad_alloc&) {
  }
  throw FileOpenError(shown_name);
}

Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name) {
  return decode_picture(read_picture_file(fs_path, shown_name), shown_name);
}

Bitmap32 load_picture(const std::string& fs_path, const std::string& shown_name,
                      PictureBounds bounds) {
  const std::string bytes = read_picture_file(fs_path, shown_name);
  struct BoundsInForce {
    explicit BoundsInForce(const PictureBounds& b) { decoding::g_bounds = &b; }
    ~BoundsInForce() { decoding::g_bounds = nullptr; }
  } in_force(bounds);
  try {
    return decode_picture(bytes, shown_name);
  } catch (const decoding::PictureBeyondBounds& beyond) {
    throw PictureTooLargeError(shown_name, beyond.width, beyond.height, bounds.width,
                               bounds.height);
  }
}

}  // namespace cdmenu::gfx
